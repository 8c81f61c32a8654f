// The blank columns a word-wrapped label shows between its letters and between its words, read
// from the label drawn on its own, line by line.
#pragma once

#include "TLabel.h"

#include <QImage>

#include <utility>
#include <vector>

namespace zelp::test {

// Covered to half or more, a pixel reads as part of a letter, as it does to a reader; one who
// reads the screen as ink where it is white enough on the blue (every channel 150 or more) takes
// no less than this.
inline constexpr int kLetterInk = 128;
inline constexpr int kWhiteOnTheBlue = 150;

// The label's text drawn alone, at ratio device pixels per window pixel, as the screen shows it:
// at its place in the window, on the device pixels it takes there, which between whole scales
// need not start on a whole device pixel.
inline QImage DrawnAlone(const TLabel& label, qreal ratio) {
    const QWidget* window = label.window();
    const QPoint at = window == &label ? QPoint() : label.pos();
    QImage image((window->size() * ratio).grownBy({0, 0, 1, 1}),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    const_cast<TLabel&>(label).render(&image, at, QRegion(), QWidget::DrawChildren);
    const auto edge = [ratio](int pixel) { return qRound(pixel * ratio); };
    const QRect box = label.geometry().translated(at - label.pos());
    return image.copy(QRect(QPoint(edge(box.left()), edge(box.top())),
                            QPoint(edge(box.right() + 1) - 1, edge(box.bottom() + 1) - 1)));
}

inline bool Inked(const QImage& image, int x, int y, int seen = kLetterInk) {
    return qAlpha(image.pixel(x, y)) >= seen;
}

// The rows of an image that hold ink, in runs: one run for each line of text.
inline std::vector<std::pair<int, int>> InkedRowRuns(const QImage& image, int seen = kLetterInk) {
    std::vector<std::pair<int, int>> runs;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < image.width() && !ink; ++x)
            ink = Inked(image, x, y, seen);
        if (ink && (runs.empty() || runs.back().second != y - 1))
            runs.push_back({y, y});
        else if (ink)
            runs.back().second = y;
    }
    return runs;
}

// The widths of the blank runs between the first and the last inked column of some rows.
inline std::vector<int> BlankRuns(const QImage& image, std::pair<int, int> rows,
                                  int seen = kLetterInk) {
    std::vector<int> runs;
    int blank = -1; // before the first ink
    for (int x = 0; x < image.width(); ++x) {
        bool ink = false;
        for (int y = rows.first; y <= rows.second && !ink; ++y)
            ink = Inked(image, x, y, seen);
        if (ink) {
            if (blank > 0)
                runs.push_back(blank);
            blank = 0;
        } else if (blank >= 0) {
            ++blank;
        }
    }
    return runs;
}

struct SpacedLine {
    QStringList words;
    std::vector<std::vector<int>> gaps; // inside each word
    std::vector<int> spaces;            // after each word but the last
    int right = 0;                      // the last inked column
};

struct Spacing {
    std::vector<SpacedLine> lines;
    // What could not be read: a line whose blank runs its words do not account for.
    QString unread;
};

// Each word of the caption is drawn alone by the label too, in place of its text; its blank
// runs are the gaps inside it. A line's runs are then its words' gaps in turn, with one word
// space between two words, which tells the spaces from the gaps wherever the words fall.
inline Spacing SpacingOf(TLabel& label, qreal ratio, int seen = kLetterInk) {
    const QString caption = label.caption();
    const QStringList words = caption.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    std::vector<std::vector<int>> alone;
    for (const QString& word : words) {
        label.setCaption(word);
        const QImage drawn = DrawnAlone(label, ratio);
        const auto rows = InkedRowRuns(drawn, seen);
        alone.push_back(rows.empty()
                            ? std::vector<int>{}
                            : BlankRuns(drawn, {rows.front().first, rows.back().second}, seen));
    }
    label.setCaption(caption);

    const QImage drawn = DrawnAlone(label, ratio);
    Spacing spacing;
    qsizetype next = 0;
    for (const auto& rows : InkedRowRuns(drawn, seen)) {
        const std::vector<int> runs = BlankRuns(drawn, rows, seen);
        SpacedLine line;
        for (int x = 0; x < drawn.width(); ++x) {
            for (int y = rows.first; y <= rows.second; ++y)
                line.right = Inked(drawn, x, y, seen) ? x : line.right;
        }
        size_t run = 0;
        while (next < words.size()) {
            const std::vector<int>& own = alone[size_t(next)];
            const size_t needed = own.size() + (line.words.isEmpty() ? 0 : 1);
            if (run + needed > runs.size())
                break;
            if (!line.words.isEmpty())
                line.spaces.push_back(runs[run++]);
            line.gaps.emplace_back(runs.begin() + qsizetype(run),
                                   runs.begin() + qsizetype(run + own.size()));
            line.words.append(words[next++]);
            run += own.size();
        }
        if (run != runs.size() && spacing.unread.isEmpty())
            spacing.unread = line.words.join(QLatin1Char(' '));
        spacing.lines.push_back(line);
    }
    if (next != words.size() && spacing.unread.isEmpty())
        spacing.unread = words.mid(next).join(QLatin1Char(' '));
    return spacing;
}

} // namespace zelp::test
