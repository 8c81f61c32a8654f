// Every text of the window, as the window holds it, fits the box it was laid out for.
#include "WindowFixture.h"

#include <QFontMetrics>

#include <string>

namespace zelp::test {
namespace {

struct TextBox {
    const char* control;
    int width;
    int height;
};

constexpr int labelFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

class WindowText : public WindowFixture, public testing::WithParamInterface<TextBox> {
protected:
    // The room the control's text takes in its own font, laid out as the label lays it out,
    // checked against the box. The entry field is checked with the widest number it takes.
    QRect usedInBox(const QFontMetrics& metrics) const {
        const TextBox& b = GetParam();
        const QRect used = metrics.boundingRect(QRect(0, 0, b.width, b.height), labelFlags, text());
        EXPECT_LE(used.width(), b.width) << b.control;
        EXPECT_LE(used.height(), b.height) << b.control;
        return used;
    }

    QFont textFont() const {
        if (auto* label = form->findChild<TLabel*>(QString::fromUtf8(GetParam().control)))
            return label->font();
        return form->Edit1->textFont();
    }

    QString text() const {
        if (auto* label = form->findChild<TLabel*>(QString::fromUtf8(GetParam().control)))
            return label->Caption();
        return QStringLiteral("25");
    }
};

std::string controlName(const testing::TestParamInfo<TextBox>& p) {
    return p.param.control;
}

// The window lays these out word-wrapped in their fixed boxes; none may need more lines than
// its box holds, and no line may be wider than the box.
class InstructionParagraph : public WindowText {};

TEST_P(InstructionParagraph, WrapsInsideItsBox) {
    const QFontMetrics metrics(textFont());
    EXPECT_GE(usedInBox(metrics).height(), 2 * metrics.height()) << "it does wrap";
}

INSTANTIATE_TEST_SUITE_P(Instructions, InstructionParagraph,
                         testing::Values(TextBox{"Label14", 224, 39}, TextBox{"Label15", 224, 26},
                                         TextBox{"Label16", 224, 52}, TextBox{"Label17", 224, 65}),
                         controlName);

// Single-line texts: they must stay on one line within their box's width and height.
class OneLineText : public WindowText {};

TEST_P(OneLineText, FitsOnOneLineInItsBox) {
    const QFontMetrics metrics(textFont());
    EXPECT_LT(usedInBox(metrics).height(), 2 * metrics.lineSpacing()) << "one line";
}

INSTANTIATE_TEST_SUITE_P(Labels, OneLineText,
                         testing::Values(TextBox{"Label6", 246, 18}, TextBox{"Label18", 224, 13},
                                         TextBox{"Label13", 135, 15}, TextBox{"Label3", 94, 18},
                                         TextBox{"Label19", 160, 18}, TextBox{"Label2", 32, 23},
                                         TextBox{"Label21", 177, 40}, TextBox{"Label1", 50, 81},
                                         TextBox{"Label4", 41, 61}, TextBox{"Label5", 85, 81},
                                         TextBox{"Label12", 20, 24}, TextBox{"Label11", 10, 16},
                                         TextBox{"Label10", 9, 24}, TextBox{"Edit1", 17, 22}),
                         controlName);

} // namespace
} // namespace zelp::test
