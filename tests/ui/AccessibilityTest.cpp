// What a screen reader learns of the window: names and roles that follow the pictures and the
// board, a press on every button, and the banner read out when it appears.
#include "WindowFixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>

namespace zelp::test {
namespace {

class Accessibility : public WindowFixture {
protected:
    static QAccessibleInterface* of(QWidget* w) { return QAccessible::queryAccessibleInterface(w); }
    static QString nameOf(QWidget* w) { return of(w)->text(QAccessible::Name); }

    void press(QWidget* w) {
        of(w)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCoreApplication::processEvents();
    }

    static QString wordOf(int picture) {
        const std::string_view word = ButtonWord(picture);
        return QString::fromUtf8(word.data(), static_cast<qsizetype>(word.size()));
    }

    void expectButtons(int first, int second) {
        EXPECT_EQ(nameOf(form->Label7), wordOf(first));
        EXPECT_EQ(nameOf(form->Label8), wordOf(second));
        EXPECT_EQ(nameOf(form->Label9), wordOf(kQuitPicture));
    }

    void expectCellsFollowTheBoard() {
        for (int k = 1; k <= kFields; ++k) {
            EXPECT_EQ(nameOf(form->FeldX[k]),
                      QStringLiteral("Feld %1, %2").arg(k).arg(FeldState[k] ? "grün" : "gold"));
        }
    }
};

TEST_F(Accessibility, ButtonsAreNamedAfterTheWordTheyShow) {
    for (QWidget* w : {form->Label7, form->Label8, form->Label9, form->Label18})
        EXPECT_EQ(of(w)->role(), QAccessible::Button) << w->objectName().toStdString();
    expectButtons(kStartPicture, kInstructionsPicture);
    press(form->Label7);
    EXPECT_FALSE(form->Feld[1]->isHidden());
    expectButtons(kShufflePicture, kMainMenuPicture);
    press(form->Label8);
    EXPECT_TRUE(form->Feld[1]->isHidden());
    expectButtons(kStartPicture, kInstructionsPicture);
    EXPECT_EQ(nameOf(form->Label18), QStringLiteral("Zurück zum Startbildschirm"));
}

TEST_F(Accessibility, CellsSayTheirNumberAndColourAsTheBoardChanges) {
    EXPECT_EQ(of(form->FeldX[7])->role(), QAccessible::Button);
    expectCellsFollowTheBoard();
    press(form->Label7);
    expectCellsFollowTheBoard();
    press(form->FeldX[13]);
    expectCellsFollowTheBoard();
}

TEST_F(Accessibility, EntryFieldIsNamedAndAHiddenButtonTakesNoPress) {
    EXPECT_EQ(nameOf(form->Edit1), QStringLiteral("Schwierigkeitsgrad"));
    EXPECT_EQ(of(form->Edit1)->role(), QAccessible::EditableText);
    press(form->Label18);
    EXPECT_FALSE(form->Label1->isHidden());
    EXPECT_EQ(FeldState, Board{});
}

TEST_F(Accessibility, TheBannerIsAnAlertAndItsShadowIsNothing) {
    press(form->FeldX[1]);
    press(form->FeldX[1]);
    ASSERT_FALSE(form->Label21->isHidden());
    EXPECT_EQ(of(form->Label21)->role(), QAccessible::AlertMessage);
    EXPECT_EQ(nameOf(form->Label21), QStringLiteral("GEWONNEN!"));
    EXPECT_EQ(of(form->Label20)->role(), QAccessible::NoRole);
}

// The window offers what a player sees: the cells only while their pictures show, no text that
// lies under them, and the banner once.
TEST_F(Accessibility, TheWindowIsAFrameOfWhatAPlayerSees) {
    QAccessibleInterface* window = of(form.get());
    EXPECT_EQ(window->role(), QAccessible::Window);
    const QString paragraph =
        QStringLiteral("Dazu musst du einfach ein Feld anklicken. Das wechselt dann seine Farbe.");
    struct Step {
        QWidget* press; // nullptr: as the window opens
        int cells;
        QStringList shown;
        QStringList notShown;
    };
    const std::vector<Step> steps{
        {nullptr, 0, {"willkommen bei", "v1.0", "Starten"}, {paragraph}},
        {form->Label7, 25, {"Mischen"}, {"willkommen bei", "v1.0", paragraph}},
        {form->Label8, 0, {"willkommen bei", "Anleitung"}, {"Mischen"}},
        {form->Label8, 0, {paragraph}, {"willkommen bei"}},
        {form->Label7, 25, {}, {"willkommen bei", paragraph}},
    };
    for (const Step& step : steps) {
        if (step.press)
            press(step.press);
        SCOPED_TRACE(nameOf(form->Label7).toStdString());
        QStringList shown;
        QSet<QAccessible::Role> roles;
        int cells = 0, banners = 0;
        for (int i = 0; i < window->childCount(); ++i) {
            QAccessibleInterface* child = window->child(i);
            EXPECT_EQ(window->indexOfChild(child), i);
            roles.insert(child->role());
            banners += child->text(QAccessible::Name) == QStringLiteral("GEWONNEN!");
            if (child->state().invisible)
                continue;
            shown << child->text(QAccessible::Name);
            cells += child->text(QAccessible::Name).startsWith(QStringLiteral("Feld "));
        }
        // Pictures speak through the targets above them, and decoration says nothing.
        EXPECT_EQ(roles,
                  (QSet<QAccessible::Role>{QAccessible::StaticText, QAccessible::Button,
                                           QAccessible::EditableText, QAccessible::AlertMessage}));
        EXPECT_EQ(cells, step.cells);
        EXPECT_EQ(banners, 1);
        for (const QString& name : step.shown)
            EXPECT_TRUE(shown.contains(name)) << name.toStdString();
        for (const QString& name : step.notShown)
            EXPECT_FALSE(shown.contains(name)) << name.toStdString();
    }
}

} // namespace
} // namespace zelp::test
