// Every text of the window, as the window holds it, fits the box it was laid out for.
#include "WindowFixture.h"

#include <QFontMetrics>

#include <string>

namespace zelp::test {
namespace {

class WindowText : public WindowFixture, public testing::WithParamInterface<const char*> {
protected:
    // The room the control's text takes in its own font, laid out as the label lays it out,
    // checked against the box the table gives it. The entry field is checked with the widest
    // number it takes, on its one line.
    QRect usedInBox(const QFontMetrics& metrics) const {
        const char* name = GetParam();
        const Box b = Control(name).box;
        const int flags = label() ? label()->textFlags() : Qt::AlignLeft | Qt::AlignTop;
        const QRect used = metrics.boundingRect(QRect(0, 0, b.w, b.h), flags, text());
        EXPECT_LE(used.width(), b.w) << name;
        EXPECT_LE(used.height(), b.h) << name;
        return used;
    }

    // The control as a label; none for the entry field.
    const TLabel* label() const { return form->findChild<TLabel*>(QString::fromUtf8(GetParam())); }

    QFont textFont() const { return label() ? label()->font() : form->Edit1->textFont(); }

    QString text() const { return label() ? label()->caption() : QStringLiteral("25"); }
};

std::string controlName(const testing::TestParamInfo<const char*>& p) {
    return p.param;
}

// The window lays these out word-wrapped in their fixed boxes; none may need more lines than
// its box holds, and no line may be wider than the box.
class InstructionParagraph : public WindowText {};

TEST_P(InstructionParagraph, WrapsInsideItsBox) {
    const QFontMetrics metrics(textFont());
    EXPECT_GE(usedInBox(metrics).height(), 2 * metrics.height()) << "it does wrap";
}

INSTANTIATE_TEST_SUITE_P(Instructions, InstructionParagraph,
                         testing::Values("Label14", "Label15", "Label16", "Label17"), controlName);

// Single-line texts: they must stay on one line within their box's width and height.
class OneLineText : public WindowText {};

TEST_P(OneLineText, FitsOnOneLineInItsBox) {
    const QFontMetrics metrics(textFont());
    EXPECT_LT(usedInBox(metrics).height(), 2 * metrics.lineSpacing()) << "one line";
}

INSTANTIATE_TEST_SUITE_P(Labels, OneLineText,
                         testing::Values("Label6", "Label18", "Label13", "Label3", "Label19",
                                         "Label2", "Label21", "Label1", "Label4", "Label5",
                                         "Label12", "Label11", "Label10", "Edit1"),
                         controlName);

} // namespace
} // namespace zelp::test
