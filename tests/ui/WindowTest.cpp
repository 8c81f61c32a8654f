// The window at start: every control's place, size, text and visibility, the stacking order, the
// pointer routing, and the colour-keyed shape.
#include "BoardRows.h"
#include "WindowFixture.h"

#include <QImage>

namespace zelp::test {
namespace {

// One expected control: its object name, its box in window pixels, whether only its top-left
// corner is fixed, and whether it shows when the window opens.
struct PinnedRow {
    std::string name;
    QRect box;
    bool autoSized; // then only the top-left corner is fixed
    bool visible;
};

// Bottom to top, as they are stacked; the cells and their targets come between the two, at the
// boxes their field numbers give.
const std::vector<PinnedRow> kControls = {
    {"Image5", {0, 24, 96, 112}, false, true},      {"Image1", {104, 0, 256, 256}, false, true},
    {"Label1", {164, 80, 50, 81}, true, true},      {"Label3", {141, 93, 94, 18}, true, true},
    {"Label4", {200, 96, 41, 61}, true, true},      {"Label5", {228, 80, 85, 81}, true, true},
    {"Label2", {174, 137, 32, 23}, true, true},     {"Label6", {109, 237, 246, 18}, false, true},
    {"Image2", {8, 48, 80, 24}, false, true},       {"Label7", {8, 48, 80, 24}, false, true},
    {"Image3", {8, 76, 80, 24}, false, true},       {"Label8", {8, 76, 80, 24}, false, true},
    {"Image4", {8, 104, 80, 24}, false, true},      {"Label9", {8, 104, 80, 24}, false, true},
    {"Label10", {10, 24, 9, 24}, true, true},       {"Label11", {20, 30, 10, 16}, true, true},
    {"Label12", {30, 24, 20, 24}, true, true},      {"Label13", {120, 16, 135, 15}, true, false},
    {"Label14", {120, 34, 224, 39}, false, false},  {"Label15", {120, 75, 224, 26}, false, false},
    {"Label16", {120, 103, 224, 52}, false, false}, {"Label17", {120, 157, 224, 65}, false, false},
};

// Stacked above the cells. The first row goes between the cells and the targets, and the rest go
// above every target, so the entry field ends up topmost.
const std::vector<PinnedRow> kTopControls = {
    {"Image6", {32, 0, 17, 17}, false, false},      {"Label19", {140, 173, 160, 18}, true, true},
    {"Label18", {120, 224, 224, 13}, false, false}, {"Label20", {145, 107, 177, 40}, false, false},
    {"Label21", {143, 105, 177, 40}, false, false}, {"Edit1", {305, 170, 17, 22}, false, true},
};

// Every control of the window, one row per cell and per target, bottom to top.
std::vector<PinnedRow> AllPinned() {
    // Built bottom to top: kControls, then the hidden cells Feld1 to FeldN, then the first top
    // row, then the shown targets FeldX1 to FeldXN, then the remaining top rows. Two tests compare
    // this order with the window's stacking and with kControlTable.
    std::vector<PinnedRow> all = kControls;
    for (int k = 1; k <= kFields; ++k)
        all.push_back({"Feld" + std::to_string(k), AsQRect(CellBox(k)), false, false});
    // The first top row lies above every cell but below every target.
    all.push_back(kTopControls.front());
    for (int k = 1; k <= kFields; ++k)
        all.push_back({"FeldX" + std::to_string(k), AsQRect(TargetBox(k)), false, true});
    // Starting at begin() + 1 skips the row already placed between the cells and the targets.
    all.insert(all.end(), kTopControls.begin() + 1, kTopControls.end());
    return all;
}

// What the pointer reaches at a window point.
struct RouteCase {
    QPoint at;
    // The expected object name; "Form1" where no control lies at that point.
    const char* control;
};

class StartWindow : public WindowFixture {
protected:
    // Each case is its own EXPECT, so one wrong route does not hide the rest, and the message
    // names the point.
    void expectRoutes(const std::vector<RouteCase>& cases) const {
        for (const RouteCase& c : cases)
            EXPECT_EQ(controlAt(c.at), QString::fromUtf8(c.control)) << c.at.x() << "," << c.at.y();
    }
};

TEST_F(StartWindow, EveryControlHasItsPlaceAndVisibility) {
    for (const PinnedRow& row : AllPinned()) {
        auto* control = form->findChild<QWidget*>(QString::fromStdString(row.name));
        ASSERT_NE(control, nullptr) << row.name;
        // isHidden reads the control's own shown or hidden state, which is what the record pins.
        EXPECT_EQ(!control->isHidden(), row.visible) << row.name;
        // An auto-sized control's size follows its text and font, so only its corner and a nonzero
        // width are checked.
        if (row.autoSized) {
            EXPECT_EQ(control->pos(), row.box.topLeft()) << row.name;
            EXPECT_GT(control->width(), 0) << row.name;
        } else {
            EXPECT_EQ(control->geometry(), row.box) << row.name;
        }
    }
    for (int k = 1; k <= kFields; ++k) {
        // The arrays are read at 1 to kFields, and each entry must be the widget named after its
        // field number.
        EXPECT_EQ(form->Feld[k]->objectName(), QStringLiteral("Feld%1").arg(k));
        EXPECT_EQ(form->FeldX[k]->objectName(), QStringLiteral("FeldX%1").arg(k));
    }
}

// Every control the window has, whether made from its list of controls or not, is in this
// record, and in the record's order.
TEST_F(StartWindow, ControlsAreStackedInTheirOrderWithTheEntryFieldOnTop) {
    QStringList expected;
    for (const PinnedRow& row : AllPinned())
        expected << QString::fromStdString(row.name);
    QStringList actual;
    // Qt keeps a widget's children in stacking order, with a raised widget moved to the end, so
    // this list runs bottom to top like the record.
    for (QObject* child : form->children()) {
        // Children that are not widgets are left out, since the record lists only controls.
        if (child->isWidgetType())
            actual << child->objectName();
    }
    EXPECT_EQ(actual, expected);
}

// The window and the other tests read the controls from one list; it must say what this record
// says, in the same stacking order, and hold the texts the window shows.
TEST_F(StartWindow, ControlTableAgreesWithThisRecordAndTheWindowsTexts) {
    const std::vector<PinnedRow> pinned = AllPinned();
    // The sizes are asserted equal first, so the loop below indexes both lists only within range.
    ASSERT_EQ(kControlTable.size(), pinned.size());
    for (std::size_t i = 0; i < pinned.size(); ++i) {
        const ControlRow& row = kControlTable[i];
        const PinnedRow& pin = pinned[i];
        // Comparing names index by index also checks that the table keeps the stacking order.
        EXPECT_EQ(row.fullName(), pin.name) << i;
        EXPECT_EQ(AsQRect(row.box), pin.box) << pin.name;
        EXPECT_EQ(row.autoSized, pin.autoSized) << pin.name;
        EXPECT_EQ(row.visible, pin.visible) << pin.name;
        const QString name = QString::fromStdString(row.fullName());
        // Looked up as widgets: Qt 6.8 finds children only by classes with a meta-object of
        // their own, which the entry field and the picture have not.
        QWidget* control = form->findChild<QWidget*>(name);
        ASSERT_NE(control, nullptr) << pin.name;
        QString shown;
        // A label shows its caption and the entry field its text. Anything else must be a picture,
        // whose shown text stays empty and must match the table's text.
        if (auto* label = qobject_cast<TLabel*>(control))
            shown = label->caption();
        else if (auto* edit = dynamic_cast<TEdit*>(control))
            shown = edit->text();
        else
            ASSERT_NE(dynamic_cast<TImage*>(control), nullptr) << pin.name;
        // Built from data and size, so exactly the table's bytes are used and no terminating null
        // is needed.
        EXPECT_EQ(QString::fromUtf8(row.text.data(), static_cast<qsizetype>(row.text.size())),
                  shown)
            << pin.name;
    }
}

TEST_F(StartWindow, TextsFontsAndTheWindowItself) {
    EXPECT_EQ(form->Label3->caption(), QStringLiteral("willkommen bei"));
    EXPECT_EQ(form->Label1->caption() + form->Label4->caption() + form->Label5->caption(),
              QStringLiteral("z E lp "));
    EXPECT_EQ(form->Label10->caption() + form->Label11->caption() + form->Label12->caption(),
              QStringLiteral("zElp"));
    EXPECT_EQ(form->Label2->caption(), QStringLiteral("v1.0"));
    EXPECT_EQ(form->Label19->caption(), QStringLiteral("Schwierigkeitsgrad (2 bis 25):"));
    EXPECT_EQ(form->Label18->caption(), QStringLiteral("<< zurück zum Startbildschirm"));
    EXPECT_EQ(form->Label21->caption(), QStringLiteral("GEWONNEN!"));
    EXPECT_TRUE(form->Label6->caption().contains(QStringLiteral("2026")));
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("4"));
    EXPECT_EQ(form->Edit1->maxLength(), 2);
    EXPECT_EQ(form->Label1->font().pixelSize(), 64);
    EXPECT_TRUE(form->Label1->font().italic());
    EXPECT_TRUE(form->Label13->font().bold());
    EXPECT_EQ(form->Label14->font().pixelSize(), 11);
    EXPECT_EQ(form->Label21->font().pixelSize(), 32);
    // The board's box ends at x 104 + 256 = 360 and y 256, so the window is just wide and tall
    // enough to hold it.
    EXPECT_EQ(form->size(), QSize(360, 256));
    EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(form->Timer1->isEnabled());
    EXPECT_EQ(form->Timer1->interval(), 3000);
    EXPECT_EQ(form->ImageList1.count(), 50);
    EXPECT_FALSE(form->windowIcon().isNull());
}

// The point (50, 40) lies just right of Label12, which covers x 30 to 49, so it falls to Image5.
// (20, 140) lies below Image5, which ends at y 135. (100, 100) lies in the gap between x 96 and
// 103. The last two reach the form.
TEST_F(StartWindow, PointerReachesTheTopmostVisibleControl) {
    const std::vector<RouteCase> cases = {
        {{48, 60}, "Label7"},    {{48, 88}, "Label8"},   {{48, 116}, "Label9"},
        {{12, 30}, "Label10"},   {{50, 40}, "Image5"},   {{190, 120}, "FeldX12"},
        {{136, 32}, "FeldX1"},   {{113, 9}, "Image1"},   {{150, 182}, "Label19"},
        {{310, 180}, "Edit1"},   {{230, 245}, "Label6"}, {{340, 245}, "Label6"},
        {{200, 232}, "FeldX22"}, {{20, 140}, "Form1"},   {{100, 100}, "Form1"},
    };
    expectRoutes(cases);
}

TEST_F(StartWindow, PointerRoutingFollowsEachScreen) {
    // On the instructions screen the text labels and the back link take the points the board's
    // controls held at start.
    clickAt(kSecondButton);
    const std::vector<RouteCase> instructions = {
        {{232, 230}, "Label18"}, {{160, 56}, "Label14"},  {{150, 40}, "FeldX1"},
        {{230, 245}, "Image1"},  {{310, 180}, "FeldX20"}, {{48, 88}, "Label8"},
    };
    expectRoutes(instructions);

    // On the game screen the cells show, so points inside them route to cells or to the targets
    // over them.
    clickAt(kFirstButton);
    const std::vector<RouteCase> game = {
        {{232, 230}, "FeldX23"}, {{160, 56}, "Feld7"},   {{113, 9}, "Feld1"},
        {{310, 180}, "FeldX20"}, {{230, 245}, "Feld23"}, {{108, 128}, "Image1"},
    };
    expectRoutes(game);

    // The banner lies over the cells while it shows.
    form->Label20->show();
    form->Label21->show();
    // (230, 125) lies inside Label21's box, 143 to 319 by 105 to 144, which is above the cells.
    EXPECT_EQ(controlAt({230, 125}), QStringLiteral("Label21"));
    // The shadow sticks out 2 px below and right of the text.
    EXPECT_EQ(controlAt(form->Label20->geometry().bottomRight()), QStringLiteral("Label20"));
}

TEST_F(StartWindow, BannerTakesThePointerOverBothOfItsBoxesWhateverTheFont) {
    clickAt(kFirstButton);
    // The board is cleared to its start state, and then CheckForEnd is called; the assertion below
    // requires that this shows the banner.
    FeldState = {};
    form->CheckForEnd();
    ASSERT_FALSE(form->Label21->isHidden());
    // The text's box is 143..319 x 105..144, its shadow's 145..321 x 107..146.
    const std::vector<RouteCase> cases = {
        {{143, 105}, "Label21"}, {{319, 105}, "Label21"}, {{143, 144}, "Label21"},
        {{230, 105}, "Label21"}, {{143, 125}, "Label21"}, {{319, 144}, "Label21"},
        {{321, 107}, "Label20"}, {{321, 146}, "Label20"}, {{145, 146}, "Label20"},
        {{320, 130}, "Label20"}, {{200, 146}, "Label20"}, {{321, 125}, "Label20"},
        {{142, 125}, "FeldX11"}, {{322, 125}, "FeldX15"}, {{230, 147}, "FeldX13"},
        {{230, 104}, "Feld13"},
    };
    // The last four points sit one pixel outside both banner boxes, for example x 142 just left of
    // the text or y 104 just above it, so the targets or cells beneath get them.
    expectRoutes(cases);
    // Clicks on the banner must not reach the board: the points are two shadow-only pixels and one
    // text-only pixel, and the board must stay as it was.
    const Board before = FeldState;
    for (QPoint p : {QPoint(320, 130), QPoint(200, 146), QPoint(143, 144)})
        clickAt(p);
    EXPECT_EQ(FeldState, before);
}

TEST_F(StartWindow, ShapeLeavesOutTheCornersTheGapAndAroundThePanel) {
    const QRegion shape = form->mask();
    const std::vector<QPoint> outside = {
        {104, 0}, {359, 0},   {104, 255}, {359, 255}, {106, 1}, // board corners
        {0, 24},  {95, 24},   {0, 135},   {95, 135},            // panel corners
        {96, 0},  {100, 128}, {103, 255},                       // the gap
        {50, 10}, {0, 0},     {50, 140},  {95, 255},            // above and below the panel
    };
    const std::vector<QPoint> inside = {{230, 128}, {104, 128}, {359, 128}, {230, 0},
                                        {48, 60},   {0, 80},    {95, 80},   {48, 24}};
    // Converted to RGB32 so each pixel compares directly with kColourKey.
    QImage frame = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (QPoint p : outside) {
        // Each point outside the shape must be both missing from the mask and painted in the key,
        // so the mask and the painting agree.
        EXPECT_FALSE(shape.contains(p)) << p.x() << "," << p.y();
        EXPECT_EQ(frame.pixel(p), kColourKey) << p.x() << "," << p.y();
    }
    for (QPoint p : inside) {
        EXPECT_TRUE(shape.contains(p)) << p.x() << "," << p.y();
        EXPECT_NE(frame.pixel(p), kColourKey) << p.x() << "," << p.y();
    }
    // The shape is exactly the pixels that are not fuchsia, nothing more and nothing less.
    EXPECT_EQ(shape, form->opaqueRegion(frame));
}

// The mask is rebuilt on each screen change: after the instructions, and again in a game after a
// target is clicked, it must equal the non-key pixels of the frame then shown.
TEST_F(StartWindow, ShapeStaysTrueAfterEveryScreen) {
    clickAt(kSecondButton);
    QImage frame = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(form->mask(), form->opaqueRegion(frame));
    clickAt(kFirstButton);
    clickField(13);
    frame = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(form->mask(), form->opaqueRegion(frame));
}

TEST_F(StartWindow, KeyedByAlphaTheKeyIsClearAndEveryOtherPixelAsShaped) {
    // At ratio 1, one device pixel per window pixel, the alpha-keyed frame and the plain grab have
    // the same size, as expectSameAsShaped asserts.
    expectSameAsShaped(framedByAlpha(1),
                       form->grab().toImage().convertToFormat(QImage::Format_RGB32));
    clickAt(kFirstButton);
    expectSameAsShaped(framedByAlpha(1),
                       form->grab().toImage().convertToFormat(QImage::Format_RGB32));
}

// Only the key counts as see-through, so black (1,0) and (2,0) join (1,1) and (2,1) into one 2×2
// rectangle at (1, 0), and the white and green pixels each add a 1×1 rectangle.
TEST(OpaqueRegion, IsThePixelsThatAreNotTheKey) {
    const TForm keyed(6, 4, kColourKey);
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(kColourKey);
    image.setPixel(1, 0, 0xFF000000);
    image.setPixel(2, 0, 0xFF000000);
    image.setPixel(1, 1, 0xFF102030);
    image.setPixel(2, 1, 0xFF102030);
    image.setPixel(4, 1, 0xFFFFFFFF);
    image.setPixel(0, 3, 0xFF00FF00);
    QRegion expected;
    expected += QRect(1, 0, 2, 2);
    expected += QRect(4, 1, 1, 1);
    expected += QRect(0, 3, 1, 1);
    EXPECT_EQ(keyed.opaqueRegion(image), expected);
    // The second argument shifts the region by that offset, here by 10 right and 20 down.
    EXPECT_EQ(keyed.opaqueRegion(image, {10, 20}), expected.translated(10, 20));
}

TEST(OpaqueRegion, AllKeyIsEmptyAndNoKeyIsWhole) {
    const TForm keyed(5, 3, kColourKey);
    QImage image(5, 3, QImage::Format_RGB32);
    image.fill(kColourKey);
    // A frame that is all key gives an empty region, and a frame with no key pixel gives the whole
    // 5×3 rectangle.
    EXPECT_TRUE(keyed.opaqueRegion(image).isEmpty());
    image.fill(0xFF123456);
    EXPECT_EQ(keyed.opaqueRegion(image), QRegion(0, 0, 5, 3));
}

} // namespace
} // namespace zelp::test
