// The storm's model of the window: which screen shows, the board, the banner, the timer, the
// error boxes and the entry field's text, kept from the handlers' rules and the keys alone and
// compared with the live window.
#include "StormModel.h"

#include "Art.h"
#include "BoardRows.h"
#include "IntegerText.h"
#include "Layout.h"

#include <QApplication>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <sstream>
#include <string_view>
#include <utility>

namespace zelp::test {

const char* ScreenName(Screen s) {
    return s == Screen::Start ? "start" : s == Screen::Instructions ? "instructions" : "game";
}

namespace {

unsigned ScreenBit(Screen s) {
    return s == Screen::Start          ? kStartScreen
           : s == Screen::Instructions ? kInstructionsScreen
                                       : kGameScreen;
}

// What a click on the control does, by the handler it has.
Role RoleOf(const ControlRow& row) {
    if (row.field > 0)
        return row.name == "FeldX" ? Role::Cell : Role::None;
    static constexpr std::pair<std::string_view, Role> kRoles[] = {
        {"Label7", Role::First}, {"Label8", Role::Second}, {"Label9", Role::Third},
        {"Label18", Role::Back}, {"Edit1", Role::Edit},
    };
    for (const auto& [name, role] : kRoles) {
        if (row.name == name)
            return role;
    }
    return Role::None;
}

} // namespace

void StormModel::beginRun(TForm1& form, std::size_t errorsSoFar, std::uint64_t seed) {
    form_ = &form;
    screen = Screen::Start;
    textsUnderCells = false;
    banner = false;
    timer = false;
    quitPending = false;
    errorBoxes = errorsSoFar;
    lastError.clear();
    board = {};
    entry = QStringLiteral("4");
    entries_ = {entry};
    random_.seed(seed);

    // Top first; the first visible control whose box holds the point takes the pointer.
    layers_.clear();
    for (auto row = kControlTable.rbegin(); row != kControlTable.rend(); ++row) {
        auto* widget = form.findChild<QWidget*>(QString::fromStdString(row->fullName()),
                                                Qt::FindDirectChildrenOnly);
        layers_.push_back({widget, RoleOf(*row), row->field, row->shownOn});
    }
    // The scratch picture never shows, so it takes no pointer wherever it is listed. It is
    // listed below the cells, where the storm's moves pick it by its place in this list, so that
    // a seed reported by an earlier failure still replays the same storm.
    const auto isScratch = [&](const Layer& l) { return l.widget == form.Image6; };
    const auto lowestCell = [&](const Layer& l) { return l.widget == form.Feld[1]; };
    const auto scratch = std::find_if(layers_.begin(), layers_.end(), isScratch);
    std::rotate(scratch, scratch + 1, std::find_if(layers_.begin(), layers_.end(), lowestCell) + 1);
}

// Which controls the screen the model is on shows, as the table says: the game screen shows
// beneath its cells what the screen it was entered from showed there.
bool StormModel::shows(const Layer& layer) const {
    if (layer.shownOn & kWithBanner)
        return banner;
    const Screen from = textsUnderCells ? Screen::Instructions : Screen::Start;
    return (layer.shownOn & ScreenBit(screen)) ||
           (screen == Screen::Game && (layer.shownOn & kUnderCells) &&
            (layer.shownOn & ScreenBit(from)));
}

Layer StormModel::route(QPoint p) const {
    for (const Layer& layer : layers_) {
        if (shows(layer) && layer.widget->geometry().contains(p))
            return layer;
    }
    return {};
}

void StormModel::firstButton(bool fromTick) {
    if (fromTick)
        timer = false;
    const QString text = entry;
    const auto count = ParseInteger(text.toStdString());
    if (!count) {
        ++errorBoxes;
        lastError = QStringLiteral("'%1' is not a valid integer value.").arg(text);
        return;
    }
    MakeLevel(board, *count, random_);
    if (screen != Screen::Game)
        textsUnderCells = screen == Screen::Instructions;
    screen = Screen::Game;
    banner = false;
    timer = false;
}

void StormModel::click(const Layer& layer) {
    switch (layer.role) {
    case Role::First:
        firstButton(false);
        break;
    case Role::Second:
        banner = false;
        timer = false;
        screen = screen == Screen::Game ? Screen::Start : Screen::Instructions;
        textsUnderCells = false;
        break;
    case Role::Back:
        screen = Screen::Start;
        break;
    case Role::Cell:
        FeldSwitch(board, layer.field);
        if (IsUniform(board)) {
            banner = true;
            timer = true;
        }
        break;
    case Role::Third:
        quitPending = true;
        break;
    case Role::None:
    case Role::Edit:
        break;
    }
}

namespace {

// The field's limit, as the window sets it.
constexpr int kEntryLimit = 2;

// text with its selection taken out, and the cursor moved back by what went before it. Qt's redo
// can leave a selection that starts before the text; it is taken out as Qt takes it.
void RemoveSelection(QString& text, int& cursor, const Caret& caret) {
    const int start = caret.selectionStart;
    const int end = start + caret.selectionLength;
    if (caret.selectionLength <= 0 || end > text.size())
        return;
    text.remove(start, end - start);
    if (cursor > start)
        cursor -= std::min(cursor, end) - start;
}

// piece goes in at cursor, cut to the room the limit leaves; a character the cut splits in two
// is no character.
void InsertAt(QString& text, int cursor, const QString& piece) {
    const qsizetype room = std::max<qsizetype>(0, kEntryLimit - text.size());
    text.insert(cursor, piece.left(room));
    text = TEdit::printablePart(text);
}

} // namespace

void StormModel::key(Edit edit, const QString& text, const Caret& caret, const QString& clipboard) {
    if (!fieldHasKeys())
        return;
    QString next = entry;
    int cursor = caret.cursor;
    const bool selected = caret.selectionLength > 0;
    switch (edit) {
    case Edit::Insert:
    case Edit::Commit:
        // Text with nothing printable in it is no input at all; a selection stays.
        if (const QString piece = TEdit::printablePart(text); !piece.isEmpty()) {
            RemoveSelection(next, cursor, caret);
            // Taking out a selection that starts before the text leaves the cursor before it
            // too. A typed text is put there, which is no place, and is lost; an input method's
            // commit is put at the start of the text, as QLineEdit keeps its cursor in the text
            // for it.
            if (edit == Edit::Commit)
                cursor = std::max(cursor, 0);
            InsertAt(next, cursor, piece);
        }
        break;
    case Edit::Paste: {
        const QString piece = TEdit::printablePart(clipboard);
        // An empty clipboard still pastes over a selection; one of nothing printable does not.
        if (piece.isEmpty() && (!clipboard.isEmpty() || !selected))
            break;
        RemoveSelection(next, cursor, caret);
        InsertAt(next, cursor, piece);
        break;
    }
    case Edit::Backspace:
        if (selected) {
            RemoveSelection(next, cursor, caret);
        } else if (cursor > 0) {
            const bool pair = cursor > 1 && next.at(cursor - 1).isLowSurrogate() &&
                              next.at(cursor - 2).isHighSurrogate();
            next.remove(cursor - (pair ? 2 : 1), pair ? 2 : 1);
        }
        break;
    case Edit::Delete:
        if (selected) {
            RemoveSelection(next, cursor, caret);
        } else {
            // Delete takes the whole character a player sees, with its combining marks.
            QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, next);
            characters.setPosition(cursor);
            const qsizetype end = characters.toNextBoundary();
            if (end > cursor)
                next.remove(cursor, end - cursor);
        }
        break;
    case Edit::Cut:
        RemoveSelection(next, cursor, caret);
        break;
    case Edit::Undo:
    case Edit::None:
        break;
    }
    entry = next;
    if (std::find(entries_.begin(), entries_.end(), entry) == entries_.end())
        entries_.push_back(entry);
}

void StormModel::undo(const QString& shown) {
    if (fieldHasKeys() && std::find(entries_.begin(), entries_.end(), shown) != entries_.end())
        entry = shown;
}

std::string StormModel::violations(const std::vector<ShownError>& errors) const {
    std::ostringstream out;
    if (quitPending) {
        if (form_->isVisible())
            out << "Beenden left the window open; ";
        return out.str();
    }
    for (int k = 1; k <= kFields; ++k) {
        if (FeldState[k] > 1)
            out << "flag " << k << " holds " << int{FeldState[k]} << "; ";
    }
    if (!IsReachable(FeldState))
        out << "board " << RowsOf(FeldState) << " cannot be switched back to gold; ";
    if (FeldState != board)
        out << "board " << RowsOf(FeldState) << ", expected " << RowsOf(board) << "; ";

    const bool game = screen == Screen::Game;
    for (const Layer& layer : layers_) {
        const bool shown = shows(layer);
        if (layer.widget->isHidden() == shown)
            out << layer.widget->objectName().toStdString() << (shown ? " hidden" : " shown")
                << "; ";
    }

    if (form_->Image2->picture().cacheKey() !=
        art::Picture(game ? kShufflePicture : kStartPicture).cacheKey())
        out << "wrong first button face; ";
    if (form_->Image3->picture().cacheKey() !=
        art::Picture(game ? kMainMenuPicture : kInstructionsPicture).cacheKey())
        out << "wrong second button face; ";
    if (form_->Image4->picture().cacheKey() != art::Picture(kQuitPicture).cacheKey())
        out << "wrong third button face; ";

    const bool bannerShown = !form_->Label21->isHidden();
    if (form_->Timer1->isEnabled() && !bannerShown)
        out << "timer runs without the banner; ";
    if (form_->Timer1->isEnabled() != timer)
        out << "timer " << (timer ? "stopped" : "running") << "; ";
    const bool keys = QApplication::focusWidget() == form_->Edit1;
    if (keys != fieldHasKeys())
        out << (keys ? "the hidden entry has the keys; " : "the entry has lost the keys; ");
    if (form_->Edit1->text() != entry)
        out << "entry holds '" << form_->Edit1->text().toStdString() << "', expected '"
            << entry.toStdString() << "'; ";
    for (QChar c : form_->Edit1->text()) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            out << "entry holds U+" << std::hex << static_cast<unsigned>(c.unicode()) << std::dec
                << "; ";
    }
    if (form_->Edit1->text().size() > 2) {
        out << "entry holds " << form_->Edit1->text().size() << " characters:" << std::hex;
        for (QChar c : form_->Edit1->text())
            out << " U+" << static_cast<unsigned>(c.unicode());
        out << std::dec << "; ";
    }
    if (errors.size() != errorBoxes)
        out << errors.size() << " error boxes, expected " << errorBoxes << "; ";
    else if (!lastError.isEmpty() && errors.back().text != lastError)
        out << "error box says '" << errors.back().text.toStdString() << "'; ";
    return out.str();
}

} // namespace zelp::test
