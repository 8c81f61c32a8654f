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

    void expectButtons(const char* first, const char* second) {
        EXPECT_EQ(nameOf(form->Label7), QString::fromUtf8(first));
        EXPECT_EQ(nameOf(form->Label8), QString::fromUtf8(second));
        EXPECT_EQ(nameOf(form->Label9), QStringLiteral("Beenden"));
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
    expectButtons("Starten", "Anleitung");
    press(form->Label7);
    EXPECT_FALSE(form->Feld[1]->isHidden());
    expectButtons("Mischen", "Hauptmenü");
    press(form->Label8);
    EXPECT_TRUE(form->Feld[1]->isHidden());
    expectButtons("Starten", "Anleitung");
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

} // namespace
} // namespace zelp::test
