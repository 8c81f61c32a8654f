// What a screen reader learns of the window: names and roles that follow the pictures and the
// board, a press on every button, and the banner read out when it appears.
#include "BoardRows.h"
#include "WindowFixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLocale>
#include <QMouseEvent>
#include <QPointingDevice>

#include <climits>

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

TEST_F(Accessibility, TheBannerIsANotificationAndItsShadowIsNothing) {
    press(form->FeldX[1]);
    press(form->FeldX[1]);
    ASSERT_FALSE(form->Label21->isHidden());
    EXPECT_EQ(of(form->Label21)->role(), QAccessible::Notification);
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
        {form->Label7, kFields, {"Mischen"}, {"willkommen bei", "v1.0", paragraph}},
        {form->Label8, 0, {"willkommen bei", "Anleitung"}, {"Mischen"}},
        {form->Label8, 0, {paragraph}, {"willkommen bei"}},
        {form->Label7, kFields, {}, {"willkommen bei", paragraph}},
    };
    QSet<QString> named;
    for (const Step& step : steps) {
        if (step.press)
            press(step.press);
        for (QWidget* control : form->findChildren<QWidget*>()) {
            if (QAccessibleInterface* face = of(control))
                named << face->text(QAccessible::Name);
        }
        SCOPED_TRACE(nameOf(form->Label7).toStdString());
        QStringList shown;
        QSet<QAccessible::Role> roles;
        int cells = 0, banners = 0;
        for (int i = 0; i < window->childCount(); ++i) {
            QAccessibleInterface* child = window->child(i);
            EXPECT_EQ(window->indexOfChild(child), i);
            roles.insert(child->role());
            banners += child->text(QAccessible::Name) == QStringLiteral("GEWONNEN!");
            // The window holds only what a player sees.
            EXPECT_FALSE(child->state().invisible) << child->text(QAccessible::Name).toStdString();
            shown << child->text(QAccessible::Name);
            cells += child->text(QAccessible::Name).startsWith(QStringLiteral("Feld "));
        }
        // Pictures speak through the targets above them, and decoration says nothing.
        EXPECT_TRUE(roles.contains(QAccessible::StaticText) && roles.contains(QAccessible::Button));
        roles -= {QAccessible::StaticText, QAccessible::Button, QAccessible::EditableText};
        EXPECT_TRUE(roles.isEmpty());
        EXPECT_EQ(cells, step.cells);
        // The banner shows only on a won board.
        EXPECT_EQ(banners, 0);
        for (const QString& name : step.shown)
            EXPECT_TRUE(shown.contains(name)) << name.toStdString();
        for (const QString& name : step.notShown)
            EXPECT_FALSE(shown.contains(name)) << name.toStdString();
    }
    // A text missed on a screen is some control's name on one of them, or its absence there
    // proves nothing.
    for (const Step& step : steps) {
        for (const QString& name : step.notShown)
            EXPECT_TRUE(named.contains(name)) << name.toStdString() << " names no control";
    }
}

// The field is read as a reader reads a line of text: all of it in one run of attributes, in
// German, with the prompt as its label.
TEST_F(Accessibility, TheFieldOffersItsTextInOneRunAndItsLabel) {
    QAccessibleTextInterface* text = of(form->Edit1)->textInterface();
    ASSERT_NE(text, nullptr);
    struct Case {
        QString content;
        int offset;
        int start, end;
    };
    for (const Case& c : std::vector<Case>{
             {"4", 0, 0, 1}, {"12", 1, 0, 2}, {"12", 2, 0, 2}, {"", 0, 0, 0}, {"12", 5, 0, 0}}) {
        form->Edit1->setText(c.content);
        int start = -1, end = -1;
        const QString attributes = text->attributes(c.offset, &start, &end);
        EXPECT_EQ(std::pair(start, end), std::pair(c.start, c.end))
            << c.content.toStdString() << " at " << c.offset;
        EXPECT_EQ(text->text(0, text->characterCount()), c.content);
        if (c.end > 0) {
            EXPECT_TRUE(attributes.contains(QStringLiteral("language:de")))
                << attributes.toStdString();
        }
    }
    form->Edit1->setText(QStringLiteral("4"));
    EXPECT_EQ(of(form->Edit1)->text(QAccessible::Value), QStringLiteral("4"));
    const QRect glyph = text->characterRect(0);
    EXPECT_TRUE(QRect(form->Edit1->mapToGlobal(QPoint(0, 0)), form->Edit1->size()).contains(glyph))
        << "the character lies outside the field";

    const auto labels = of(form->Edit1)->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0].first->object(), form->Label19);
    const auto labelled = of(form->Label19)->relations(QAccessible::Labelled);
    ASSERT_EQ(labelled.size(), 1);
    EXPECT_EQ(labelled[0].first->object(), form->Edit1);
    EXPECT_EQ(QLocale().name(), QStringLiteral("de_DE"));
}

// A reader asks the field for the character, word, sentence or line at, before and after an
// offset, at the caret after each key and wherever its review goes; each query is answered, and
// at the end of the text the last word is the one just typed.
TEST_F(Accessibility, TheFieldAnswersEveryTextQuery) {
    QAccessibleTextInterface* text = of(form->Edit1)->textInterface();
    ASSERT_NE(text, nullptr);
    using Query =
        QString (QAccessibleTextInterface::*)(int, QAccessible::TextBoundaryType, int*, int*) const;
    struct Kind {
        const char* name;
        Query query;
    };
    const Kind kinds[] = {{"at", &QAccessibleTextInterface::textAtOffset},
                          {"before", &QAccessibleTextInterface::textBeforeOffset},
                          {"after", &QAccessibleTextInterface::textAfterOffset}};
    const QAccessible::TextBoundaryType boundaries[] = {
        QAccessible::CharBoundary,      QAccessible::WordBoundary, QAccessible::SentenceBoundary,
        QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary};
    // Every query gives a piece of the text and where it lies, or no place at all.
    for (const char* content : {"", "4", "12", "1 ", "ab"}) {
        form->Edit1->setText(QString::fromLatin1(content));
        const int length = text->characterCount();
        for (const Kind& kind : kinds) {
            for (QAccessible::TextBoundaryType boundary : boundaries) {
                for (int offset : {INT_MIN, -3, -2, -1, 0, 1, 2, 3, INT_MAX}) {
                    SCOPED_TRACE(std::string(content) + " " + kind.name + " " +
                                 std::to_string(offset) + " boundary " + std::to_string(boundary));
                    int start = -5, end = -5;
                    const QString piece = (text->*kind.query)(offset, boundary, &start, &end);
                    if (start == -1) {
                        EXPECT_EQ(end, -1);
                        EXPECT_EQ(piece, QString());
                        continue;
                    }
                    EXPECT_LE(0, start);
                    EXPECT_LE(start, end);
                    EXPECT_LE(end, length);
                    EXPECT_EQ(piece, form->Edit1->text().mid(start, end - start));
                }
            }
        }
    }
    // What readers rely on: the word and sentence at the caret after typing, and review by
    // character.
    struct Case {
        const char* content;
        int kind; // 0 at, 1 before, 2 after
        QAccessible::TextBoundaryType boundary;
        int offset;
        const char* piece;
        int start, end;
    };
    const Case cases[] = {
        {"12", 0, QAccessible::WordBoundary, 2, "12", 0, 2},
        {"12", 0, QAccessible::SentenceBoundary, 2, "12", 0, 2},
        {"12", 0, QAccessible::WordBoundary, -1, "12", 0, 2},
        {"12", 0, QAccessible::WordBoundary, 0, "12", 0, 2},
        {"12", 0, QAccessible::CharBoundary, 2, "", 2, 2},
        {"12", 0, QAccessible::CharBoundary, 1, "2", 1, 2},
        {"12", 0, QAccessible::LineBoundary, 2, "12", 0, 2},
        {"12", 1, QAccessible::CharBoundary, 2, "2", 1, 2},
        {"12", 1, QAccessible::WordBoundary, 2, "", 0, 0},
        {"12", 2, QAccessible::CharBoundary, 0, "2", 1, 2},
        {"12", 2, QAccessible::WordBoundary, 0, "", 2, 2},
        {"1 ", 0, QAccessible::WordBoundary, 0, "1", 0, 1},
        {"1 ", 2, QAccessible::WordBoundary, 0, " ", 1, 2},
        {"12", 0, QAccessible::WordBoundary, 3, "", -1, -1},
        {"12", 0, QAccessible::WordBoundary, INT_MAX, "", -1, -1},
        {"", 0, QAccessible::WordBoundary, 0, "", 0, 0},
    };
    for (const Case& c : cases) {
        form->Edit1->setText(QString::fromLatin1(c.content));
        int start = -5, end = -5;
        const QString piece = (text->*kinds[c.kind].query)(c.offset, c.boundary, &start, &end);
        EXPECT_EQ(piece.toStdString(), c.piece)
            << c.content << " " << kinds[c.kind].name << " " << c.offset << " " << c.boundary;
        EXPECT_EQ(std::pair(start, end), std::pair(c.start, c.end))
            << c.content << " " << kinds[c.kind].name << " " << c.offset << " " << c.boundary;
    }
}

// A reader's selection and edits are held to the text and the field's limit, however far out of
// range their offsets and lengths are.
TEST_F(Accessibility, TheFieldTakesEditsAndSelectionsOfAnyRange) {
    QAccessibleInterface* field = of(form->Edit1);
    QAccessibleTextInterface* text = field->textInterface();
    QAccessibleEditableTextInterface* editable = field->editableTextInterface();
    ASSERT_NE(editable, nullptr);
    struct Selection {
        int start, end;
        int selectedStart, selectedEnd; // 0, 0: nothing selected
    };
    for (const Selection& c : std::vector<Selection>{{0, INT_MAX, 0, 2},
                                                     {INT_MAX, -INT_MAX, 0, 2},
                                                     {0, -INT_MAX, 0, 0},
                                                     {INT_MIN, INT_MAX, 0, 2},
                                                     {1, 2, 1, 2}}) {
        form->Edit1->setText(QStringLiteral("12"));
        text->setSelection(0, c.start, c.end);
        int start = -5, end = -5;
        text->selection(0, &start, &end);
        EXPECT_EQ(std::pair(start, end), std::pair(c.selectedStart, c.selectedEnd))
            << c.start << ", " << c.end;
        text->addSelection(c.start, c.end);
        text->selection(0, &start, &end);
        EXPECT_EQ(std::pair(start, end), std::pair(c.selectedStart, c.selectedEnd))
            << "added " << c.start << ", " << c.end;
    }
    struct Edit {
        const char* name;
        std::function<void()> edit;
        const char* held;
    };
    const QString many(1 << 20, QLatin1Char('7'));
    const std::vector<Edit> edits{
        {"delete to the lowest end", [&] { editable->deleteText(0, INT_MIN); }, "4"},
        {"delete from the highest start", [&] { editable->deleteText(INT_MAX, 0); }, "4"},
        {"delete all", [&] { editable->deleteText(INT_MIN, INT_MAX); }, ""},
        {"insert far out", [&] { editable->insertText(INT_MAX, QStringLiteral("5")); }, "45"},
        {"insert a million", [&] { editable->insertText(0, many); }, "77"},
        {"replace all", [&] { editable->replaceText(INT_MIN, INT_MAX, many); }, "77"},
    };
    for (const Edit& e : edits) {
        form->Edit1->setText(QStringLiteral("4"));
        e.edit();
        EXPECT_EQ(form->Edit1->text().toStdString(), e.held) << e.name;
    }
}

// The title and the small logo are each one word, and a reader that takes the first node whose
// box holds a point finds there what a pointer would reach.
TEST_F(Accessibility, TheTitleIsOneWordAndWhatLiesOnItCanBeFound) {
    QAccessibleInterface* window = of(form.get());
    QStringList names;
    for (int i = 0; i < window->childCount(); ++i)
        names << window->child(i)->text(QAccessible::Name);
    EXPECT_EQ(names.count(QStringLiteral("zElp")), 2);
    for (const char* letters : {"z", "E", "lp"})
        EXPECT_FALSE(names.contains(QString::fromLatin1(letters))) << letters;
    const QRect word = of(form->Label1)->rect();
    for (QWidget* part : {form->Label1, form->Label4, form->Label5})
        EXPECT_TRUE(word.contains(QRect(part->mapToGlobal(QPoint(0, 0)), part->size())));

    const auto firstHolding = [&](QPoint p) -> QString {
        for (int i = 0; i < window->childCount(); ++i) {
            QAccessibleInterface* child = window->child(i);
            if (!child->state().invisible && child->rect().contains(p))
                return child->text(QAccessible::Name);
        }
        return {};
    };
    for (QWidget* text : {form->Label2, form->Label3}) {
        const QPoint middle = text->mapToGlobal(text->rect().center());
        EXPECT_EQ(firstHolding(middle), text->accessibleName().isEmpty()
                                            ? static_cast<TLabel*>(text)->caption().trimmed()
                                            : text->accessibleName());
        QAccessibleInterface* at = window->childAt(middle.x(), middle.y());
        ASSERT_NE(at, nullptr);
        EXPECT_EQ(at->object(), text);
    }
}

TEST_F(Accessibility, APressedCellTellsHowTheBoardStands) {
    // Row 1, column 1: the first field with eight around it; the corner's block then lies
    // inside its block.
    const int inner = kSide + 2;
    press(form->FeldX[inner]);
    EXPECT_EQ(of(form->FeldX[inner])->text(QAccessible::Description),
              QStringLiteral("9 grün, %1 gold").arg(kFields - 9));
    press(form->FeldX[1]);
    EXPECT_EQ(of(form->FeldX[1])->text(QAccessible::Description),
              QStringLiteral("5 grün, %1 gold").arg(kFields - 5));
}

// c: a click of the reader's at the middle, r: one a pixel beside it 1 ms later (R: 60 ms
// later, as on a busy machine), a: the press action, d: a click at the middle 150 ms after the
// last, as a hand double-clicks, o: a click 8 px off the middle 300 ms after the last, as a
// player's hand makes it, p: the player's own click at the middle 20 ms after the last. Each row
// presses a cell of its own, so that no row's press runs on into the next.
struct PressCase {
    const char* events;
    int switches;
};

// What a screen reader's press brings, in the orders it arrives in: the clicks it makes at the
// control and the press action; and the player's own clicks beside them. Each row is one press
// or more.
class ScreenReaderPress : public Accessibility {
protected:
    // The reader's clicks come from XTest's device, as the accessibility registry makes them on
    // X11; the player's from a mouse of its own.
    void click(TLabel* target, QPoint offset, quint64 time, bool player = false) {
        const QPointF local = QPointF(target->rect().center() + offset);
        const QPointF global = QPointF(target->mapToGlobal(local.toPoint()));
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, local, global, Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {},
                          player ? &mouse : &xtest);
            e.setTimestamp(time);
            QCoreApplication::sendEvent(target, &e);
        }
    }

    void expectSwitches(const std::vector<PressCase>& cases);

    const QPointingDevice xtest{QStringLiteral("Virtual core XTEST pointer"),
                                4,
                                QInputDevice::DeviceType::Mouse,
                                QPointingDevice::PointerType::Generic,
                                QInputDevice::Capability::Position,
                                1,
                                3};
    const QPointingDevice mouse{QStringLiteral("Logitech USB Optical Mouse"),
                                9,
                                QInputDevice::DeviceType::Mouse,
                                QPointingDevice::PointerType::Generic,
                                QInputDevice::Capability::Position,
                                1,
                                3};
};

void ScreenReaderPress::expectSwitches(const std::vector<PressCase>& cases) {
    quint64 time = 1000000;
    int k = 0;
    // The start screen's difficulty label and field lie over some cells and take their clicks.
    const auto covered = [&](int field) {
        const QPoint middle = form->FeldX[field]->geometry().center();
        return form->Label19->geometry().contains(middle) ||
               form->Edit1->geometry().contains(middle);
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.events);
        do
            ++k;
        while (covered(k));
        ASSERT_LE(k, kFields) << "more rows than cells";
        TLabel* cell = form->FeldX[k];
        int switches = 0;
        const TNotifyEvent handler = cell->onClick;
        cell->onClick = [&](QObject* sender) {
            ++switches;
            handler(sender);
        };
        for (const char* e = c.events; *e; ++e) {
            if (*e == 'a') {
                press(cell);
                continue;
            }
            time += *e == 'r'   ? 1
                    : *e == 'R' ? 60
                    : *e == 'd' ? 150
                    : *e == 'o' ? 300
                    : *e == 'p' ? 20
                                : 5000;
            const bool beside = *e == 'r' || *e == 'R';
            click(cell,
                  beside      ? QPoint(1, 0)
                  : *e == 'o' ? QPoint(8, 8)
                              : QPoint(),
                  time, *e == 'p');
        }
        EXPECT_EQ(switches, c.switches);
        cell->onClick = handler;
    }
}

// A press and one of the reader's clicks at the middle are one press, and nothing else pairs.
// No reader listens here, so a fast pair of clicks is a double click (the Orca tests see a
// reader's retry).
TEST_F(ScreenReaderPress, EachPressSwitchesOnceAndADoubleClickTwice) {
    expectSwitches({{"c", 1},
                    {"a", 1},
                    {"ac", 1},
                    {"ca", 1},
                    {"car", 1},
                    {"acr", 1},
                    {"cd", 2},
                    {"cr", 2},
                    {"cra", 2},
                    {"aa", 2},
                    {"aca", 2},
                    {"ao", 2},
                    {"aoo", 3},
                    {"oa", 2},
                    {"acd", 2},
                    {"oca", 2},
                    {"aoc", 2},
                    {"acR", 1},
                    {"caR", 1}});
}

// The player's own clicks pair with nothing: not with a press, nor with a click before them,
// however near the middle and however fast.
TEST_F(ScreenReaderPress, EveryClickOfThePlayersOwnCounts) {
    expectSwitches({{"ap", 2},
                    {"pa", 2},
                    {"pp", 2},
                    {"ppp", 3},
                    {"acp", 2},
                    {"app", 3},
                    {"cp", 2},
                    {"pc", 2},
                    {"pr", 2}});
}

// A reader waits for its press to be answered, and would wait on an error box the press brings
// up: the handler runs only after the press has returned.
TEST_F(ScreenReaderPress, AReaderPressReturnsBeforeItsHandlerRuns) {
    form->Edit1->setText(QStringLiteral("ab"));
    of(form->Label7)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(errors.size(), 0U) << "the handler ran within the press";
    QCoreApplication::processEvents();
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].text, QStringLiteral("'ab' is not a valid integer value."));
}

// Where a click at a cell's middle reaches the banner above it, a reader's press of that cell
// does nothing either, and the cell is not offered as shown; cells beside the banner are.
TEST_F(ScreenReaderPress, TheBannerCoversTheCellsUnderItForReadersToo) {
    form->Edit1->setText(QStringLiteral("0"));
    press(form->Label7);
    ASSERT_FALSE(form->Feld[1]->isHidden());
    press(form->FeldX[1]);
    press(form->FeldX[1]);
    ASSERT_FALSE(form->Label21->isHidden()) << "no banner";
    const QRect banner = AsQRect(kBannerBox);
    int covered = 0;
    for (int k = 1; k <= kFields; ++k) {
        SCOPED_TRACE(k);
        const bool under = banner.contains(targetCentre(k));
        covered += under;
        EXPECT_EQ(of(form->FeldX[k])->state().invisible, under);
        const Board before = FeldState;
        press(form->FeldX[k]);
        EXPECT_EQ(FeldState == before, under) << "pressed";
        // A player's click beside the middle, which undoes the press where it switched, so that
        // the banner stays for the next cell.
        clickAt(targetCentre(k) + QPoint(6, 6));
        EXPECT_EQ(RowsOf(FeldState), RowsOf(before)) << "pressed and clicked";
    }
    EXPECT_GT(covered, 0);
}

// Starten pressed by a reader with a difficulty that is no number: one error, not one for the
// click and another for the action.
TEST_F(ScreenReaderPress, OnePressBringsOneErrorBox) {
    form->Edit1->setText(QStringLiteral("x"));
    click(form->Label7, {}, 1000000);
    press(form->Label7);
    EXPECT_EQ(errors.size(), 1U);
}

} // namespace
} // namespace zelp::test
