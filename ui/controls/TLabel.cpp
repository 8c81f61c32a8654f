// The text control: laying its caption out in its box, and telling clicks and the pointer.
#include "TLabel.h"

#include "PointerSource.h"
#include "TApplication.h"
#include "TForm.h"
#include "TLabelAccessible.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QTextOption>

#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace {

// A screen reader presses a control by clicking at its middle. Orca then reads back where the
// pointer is to see whether the click arrived, but the registry that makes the click sends it
// to the X server only after answering, so Orca mostly reads the old place: it clicks once more,
// a pixel beside, and, reading the old place again, asks for the press action too. All of that
// is one press, and it reaches the game in any order, the last part up to a few seconds after the
// first when the registry is slow. So a press action and one click at the middle pair up as one
// press; any other click, and any further action, is a press of its own. The registry clicks
// with XTest, and a click of the player's own pointer is never part of a reader's press.
struct Press {
    QPointer<TLabel> label;
    QElapsedTimer since;
    bool click = false;      // the press's click at the middle came
    bool action = false;     // the press action came
    quint64 lastRelease = 0; // the X server's time of the last click's release
};

Press lastPress;

// Longer than the registry has been seen to hold a click back, shorter than a player takes to
// press the same control again through a screen reader.
constexpr qint64 kPressSpan = 3000;
// A finger lifts and presses again in no less than this, as the fastest players click about a
// dozen times a second; the screen reader's second click follows its first within it, also on a
// busy machine, where the two have been seen 25 ms apart.
constexpr quint64 kRetryGap = 80;
// The screen reader's clicks land this close to the middle of a control, in each direction.
constexpr int kMiddleReach = 1;

bool pressInFlight(const TLabel* label) {
    return lastPress.label == label && lastPress.since.isValid() &&
           lastPress.since.elapsed() < kPressSpan;
}

void startPress(TLabel* label, bool click, bool action) {
    lastPress.label = label;
    lastPress.since.start();
    lastPress.click = click;
    lastPress.action = action;
}

// A letter's ink where it is drawn at a scale, row by row: the first solid column and the one
// after the last, in device pixels from the pen; a row without solid ink holds none. Its faint
// edges reach from faintLeft to faintRight.
struct Ink {
    std::vector<std::optional<std::pair<int, int>>> rows;
    int left = 0;
    int right = 0;
    int faintLeft = 0;
    int faintRight = 0;
    bool any = false;
};

// Covered to half or more, a pixel reads as part of a letter; what is white enough on the blue
// to read as ink to every reader is covered further. Letters are set by their solid ink, so that
// no reader sees more blank between them than the gap, and words by their faint ink, so that
// none sees less between them than the word space.
constexpr int kFaintInk = 128;
constexpr int kSolidInk = 160;
// Between the letters of a word one pixel of the window, between words three: at 11 px the
// blank a reader sees between letters, rather than their advances, is what makes the words.
// Between whole scales a word space is never narrower than two and a half window pixels, which
// no gap inside a word comes near.
constexpr int kLetterGap = 1;
constexpr int kWordGap = 3;
constexpr qreal kNarrowestWordGap = 2.5;
// Ink a device row above or below counts as beside a letter too: letters meeting only at a
// corner touch.
constexpr int kBesideRows = 1;
// The scales a word-wrapped label's lines must fit at: those a desktop offers, from one device
// pixel per pixel to two.
constexpr qreal kScales[] = {1, 1.25, 1.5, 1.75, 2};

// Whole device pixels for pixels of the window; between two whole scales the fewer, so that a
// line that fits at both fits between them too.
int onDevice(int pixels, qreal ratio) {
    return std::max(pixels, int(std::floor(pixels * ratio)));
}

// Where to draw for a letter to land on a device column: a quarter of a device pixel into it, so
// that no scale rounds it back into the column before.
qreal logicalAt(int column, qreal ratio) {
    return (column + 0.25) / ratio;
}

// Found by drawing the letter alone, as it is drawn in its word: with the hinting that places
// letters on whole pixels, it comes out the same wherever it stands.
const Ink& inkOf(const QFont& font, const QString& letter, qreal ratio) {
    // A map keeps each letter's ink in place while more are added.
    static std::map<QString, Ink> known;
    const QString key = QStringLiteral("%1|%2|%3").arg(font.key()).arg(ratio).arg(letter);
    if (const auto it = known.find(key); it != known.end())
        return it->second;
    const QFontMetrics metrics(font);
    const int pad = metrics.height();
    const QSize logical(metrics.horizontalAdvance(letter) + 2 * pad, metrics.height() + pad);
    QImage image(int(std::ceil(logical.width() * ratio)), int(std::ceil(logical.height() * ratio)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    const int origin = onDevice(pad, ratio);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QPointF(logicalAt(origin, ratio), metrics.ascent()), letter);
    }
    // A letter too faint to hold solid ink anywhere is set by its faint ink throughout.
    const auto read = [&](int seen) {
        Ink ink;
        ink.rows.resize(size_t(image.height()));
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(image.pixel(x, y)) < seen)
                    continue;
                auto& row = ink.rows[size_t(y)];
                row = std::pair(row ? row->first : x - origin, x + 1 - origin);
                ink.left = ink.any ? std::min(ink.left, x - origin) : x - origin;
                ink.right = ink.any ? std::max(ink.right, x + 1 - origin) : x + 1 - origin;
                ink.any = true;
            }
        }
        return ink;
    };
    const Ink faint = read(kFaintInk);
    Ink ink = read(kSolidInk);
    if (!ink.any)
        ink = faint;
    ink.faintLeft = faint.left;
    ink.faintRight = faint.right;
    return known.emplace(key, std::move(ink)).first->second;
}

QStringList lettersOf(const QString& word) {
    QStringList letters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, word);
    for (qsizetype from = 0, to = finder.toNextBoundary(); to > 0;
         from = to, to = finder.toNextBoundary())
        letters.append(word.mid(from, to - from));
    return letters;
}

// Words set letter by letter at a scale: where each letter's pen stands, in device pixels from
// the first letter's, and where the last ink ends, faint and solid.
struct SetLine {
    std::vector<std::pair<int, QString>> letters;
    int width = 0;
    int solidWidth = 0;
};

// A letter follows the word so far at the letter gap from its nearest ink beside it, row by row,
// so that it tucks under an arm or a bar as a kerned pair does. A word starts the word
// gap after everything before it, as a reader sees the blank between words.
SetLine setWords(const QFont& font, const QStringList& words, qreal ratio) {
    SetLine line;
    const int letterGap = onDevice(kLetterGap, ratio);
    const int wordGap =
        std::max(onDevice(kWordGap, ratio), int(std::ceil(kNarrowestWordGap * ratio)));
    std::vector<std::optional<int>> ends; // the word's ink so far, row by row
    for (const QString& word : words) {
        ends.assign(ends.size(), std::nullopt);
        bool firstOfWord = true;
        for (const QString& letter : lettersOf(word)) {
            const Ink& ink = inkOf(font, letter, ratio);
            if (!ink.any)
                continue;
            ends.resize(std::max(ends.size(), ink.rows.size()));
            int pen = line.letters.empty() ? 0 : line.width + wordGap - ink.faintLeft;
            if (!firstOfWord) {
                std::optional<int> nearest;
                for (int y = 0; y < int(ink.rows.size()); ++y) {
                    if (!ink.rows[size_t(y)])
                        continue;
                    const int from = std::max(0, y - kBesideRows);
                    const int to = std::min(int(ends.size()) - 1, y + kBesideRows);
                    for (int near = from; near <= to; ++near) {
                        if (const auto end = ends[size_t(near)]) {
                            const int at = *end + letterGap - ink.rows[size_t(y)]->first;
                            nearest = std::max(nearest.value_or(at), at);
                        }
                    }
                }
                pen = nearest.value_or(line.solidWidth + letterGap - ink.left);
            }
            line.letters.emplace_back(pen, letter);
            for (size_t y = 0; y < ink.rows.size(); ++y) {
                if (const auto& row = ink.rows[y])
                    ends[y] = std::max(ends[y].value_or(pen + row->second), pen + row->second);
            }
            line.width = std::max(line.width, pen + ink.faintRight);
            line.solidWidth = std::max(line.solidWidth, pen + ink.right);
            firstOfWord = false;
        }
    }
    return line;
}

} // namespace

TLabel::TLabel(QWidget* parent) : QWidget(parent) {
    TLabelAccessible::install();
}

void TLabel::setCaption(const QString& text) {
    if (text == caption_)
        return;
    caption_ = text;
    fitAndRepaint();
}

void TLabel::setTextFont(const QFont& font) {
    setFont(font);
    fitAndRepaint();
}

void TLabel::setColour(QColor colour) {
    colour_ = colour;
    fitAndRepaint();
}

void TLabel::setAutoSize(bool on) {
    autoSize_ = on;
    fitAndRepaint();
}

void TLabel::setWordWrap(bool on) {
    wordWrap_ = on;
    fitAndRepaint();
}

void TLabel::setCentred(bool on) {
    centred_ = on;
    fitAndRepaint();
}

void TLabel::setTopInset(int pixels) {
    topInset_ = pixels;
    fitAndRepaint();
}

void TLabel::setLeftInset(int pixels) {
    leftInset_ = pixels;
    fitAndRepaint();
}

void TLabel::setEvenSpacing(bool on) {
    evenSpacing_ = on;
    fitAndRepaint();
}

void TLabel::setVisible(bool visible) {
    // Qt (6.4 and 6.8) calls this too when the window first shows its children, so it must
    // always pass on.
    const bool wasHidden = isHidden();
    if (visible && !fitted_)
        fit();
    QWidget::setVisible(visible);
    if (wasHidden == isHidden())
        return;
    NoteKeyChange(*this);
    if (visible && announced_) {
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
}

int TLabel::textFlags() const {
    return Qt::AlignTop | (centred_ ? Qt::AlignHCenter : Qt::AlignLeft) |
           (wordWrap_ ? Qt::TextWordWrap : 0);
}

void TLabel::fitAndRepaint() {
    // A hidden label is fitted when it is shown: measuring text loads its font, which the
    // window's first frame should not wait for.
    if (isHidden()) {
        fitted_ = !autoSize_;
        return;
    }
    // Both the old and the new box may hold text over the key colour.
    NoteKeyChange(*this);
    fit();
    NoteKeyChange(*this);
    update();
}

void TLabel::fit() {
    if (autoSize_) {
        const QFontMetrics metrics(font());
        resize(leftInset_ + metrics.horizontalAdvance(caption_), topInset_ + metrics.height());
    }
    fitted_ = true;
}

void TLabel::paintEvent(QPaintEvent*) {
    if (caption_.trimmed().isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(colour_);
    if (evenSpacing_) {
        paintEvenly(painter);
        return;
    }
    // A fully hinted face is placed by its hinted advances, the whole pixels its hinting set the
    // letters apart by: its fractional advances, rounded glyph by glyph, would put some a pixel
    // further from their neighbours than others. Any other face keeps its designed spacing.
    QTextOption option(Qt::Alignment(textFlags() & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
    option.setWrapMode(wordWrap_ ? QTextOption::WordWrap : QTextOption::NoWrap);
    option.setUseDesignMetrics(font().hintingPreference() != QFont::PreferFullHinting);
    painter.drawText(QRectF(rect().adjusted(leftInset_, topInset_, 0, 0)), caption_, option);
}

const std::vector<QStringList>& TLabel::brokenLines(int room) const {
    // Setting a line at every scale takes long enough to be done once for each text and box,
    // not at every paint.
    const QString key =
        QStringLiteral("%1|%2|%3|%4").arg(font().key()).arg(room).arg(wordWrap_).arg(caption_);
    if (key == brokenFor_)
        return lines_;
    brokenFor_ = key;
    lines_.clear();
    const QStringList words = caption_.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The lines are broken where the words fit at every scale, so that every scale shows the
    // same lines.
    const auto fits = [&](const QStringList& line) {
        for (const qreal scale : kScales) {
            if (setWords(font(), line, scale).width >= room * scale)
                return false;
        }
        return true;
    };
    for (const QString& word : words) {
        if (!lines_.empty() && (!wordWrap_ || fits(lines_.back() + QStringList{word}))) {
            lines_.back().append(word);
            continue;
        }
        lines_.push_back({word});
    }
    return lines_;
}

void TLabel::paintEvenly(QPainter& painter) const {
    const int room = width() - leftInset_;
    const std::vector<QStringList>& lines = brokenLines(room);
    const qreal ratio = painter.device()->devicePixelRatioF();
    // Lines a whole number of pixels apart, as a hinted face's are: Qt 6.4 gives the face's
    // unrounded height where later versions give whole pixels, and rounding each line's place
    // would set a lower line a pixel apart between them.
    const QFontMetrics metrics(font());
    painter.setFont(font());
    for (size_t i = 0; i < lines.size(); ++i) {
        const SetLine line = setWords(font(), lines[i], ratio);
        int left = int(std::lround(leftInset_ * ratio));
        if (centred_)
            left += int(std::lround((room * ratio - line.width) / 2));
        const qreal baseline =
            std::round((topInset_ + metrics.ascent() + int(i) * metrics.lineSpacing()) * ratio);
        for (const auto& [pen, letter] : line.letters)
            painter.drawText(QPointF(logicalAt(left + pen, ratio), baseline / ratio), letter);
    }
}

void TLabel::mousePressEvent(QMouseEvent* e) {
    pressed_ = e->button() == Qt::LeftButton;
    e->accept();
}

void TLabel::mouseReleaseEvent(QMouseEvent* e) {
    const bool click =
        pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    pressed_ = false;
    e->accept();
    if (click && !partOfLastPress(e))
        TApplication::fire(onClick, this);
}

bool TLabel::partOfLastPress(const QMouseEvent* release) {
    // The player's own pointer clicks for itself, however fast and wherever it lands.
    if (!ClickMayBeReaders(release))
        return false;
    const QPoint offMiddle = release->globalPosition().toPoint() - mapToGlobal(rect().center());
    const bool middle =
        std::abs(offMiddle.x()) <= kMiddleReach && std::abs(offMiddle.y()) <= kMiddleReach;
    const quint64 time = release->timestamp();
    const bool inFlight = pressInFlight(this);
    // A second click sooner than a finger could click again is the screen reader's retry where
    // one listens or has pressed; otherwise a player's double click, two clicks.
    const bool retry = inFlight && middle && lastPress.click && time >= lastPress.lastRelease &&
                       time - lastPress.lastRelease < kRetryGap &&
                       (QAccessible::isActive() || lastPress.action);
    // The click of a press whose action came first.
    const bool pressClick = inFlight && middle && lastPress.action && !lastPress.click;
    lastPress.lastRelease = time;
    if (retry)
        return true;
    if (pressClick) {
        lastPress.click = true;
        return true;
    }
    // A click elsewhere is a player's own and leaves a reader's press as it was.
    if (middle)
        startPress(this, true, false);
    return false;
}

void TLabel::press() {
    if (!onClick || !isVisible() || !takesPointerAtMiddle())
        return;
    // A pointer's click cannot reach the window while a modal box is open, and neither does
    // this.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window())
        return;
    if (pressInFlight(this) && lastPress.click && !lastPress.action) {
        lastPress.action = true;
        return;
    }
    startPress(this, false, true);
    // The reader waits for the press to be answered; the handler runs once it has been, so that
    // an error box it brings up can be read.
    // Two presses sent at once both come before the first one's box opens: the second then
    // finds it open, as a click would.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (QWidget* modal = QApplication::activeModalWidget(); !modal || modal == window())
                TApplication::fire(onClick, this);
        },
        Qt::QueuedConnection);
}

bool TLabel::takesPointerAtMiddle() const {
    const QWidget* parent = parentWidget();
    if (!parent)
        return true;
    const QPoint middle = geometry().center();
    const QObjectList& siblings = parent->children();
    for (qsizetype i = siblings.indexOf(const_cast<TLabel*>(this)) + 1; i < siblings.size(); ++i) {
        const auto* above = qobject_cast<const QWidget*>(siblings.at(i));
        if (above && !above->isWindow() && !above->isHidden() && above->geometry().contains(middle))
            return false;
    }
    return true;
}

void TLabel::speakFor(std::initializer_list<TLabel*> parts) {
    for (TLabel* part : parts) {
        part->setAccessibleRole(QAccessible::NoRole);
        spokenFor_.append(part);
    }
}

void TLabel::mouseDoubleClickEvent(QMouseEvent* e) {
    // The second press of a quick pair is a click of its own: a fast player means both.
    mousePressEvent(e);
}

void TLabel::enterEvent(QEnterEvent*) {
    TApplication::fire(onMouseEnter, this);
}

void TLabel::leaveEvent(QEvent*) {
    TApplication::fire(onMouseLeave, this);
}
