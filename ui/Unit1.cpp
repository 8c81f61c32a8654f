// The game window TForm1: its fixed controls, their handlers and the routines they share.
#include "Unit1.h"

#include "Art.h"
#include "Exception.h"
#include "FontConfig.h"
#include "IntegerText.h"
#include "Layout.h"
#include "TApplication.h"

#include <QApplication>

#include <map>
#include <utility>
#include <variant>

TForm1* Form1 = nullptr;
zelp::Board FeldState;
zelp::SeededRandom Random;

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kBorder = zelp::kBorderColour;

QFont trebuchet(int pixels, bool italic) {
    return art::TrebuchetFont(pixels, italic);
}

QFont sans(int pixels, bool bold) {
    return art::SansFont(pixels, bold);
}

enum class Fit { Auto, Fixed, Wrap, Centre };

QRect toRect(zelp::Box box) {
    return {box.x, box.y, box.w, box.h};
}

// The word each button picture carries is also the button's name for assistive technology.
QString buttonWord(int picture) {
    const std::string_view word = zelp::ButtonWord(picture);
    return QString::fromUtf8(word.data(), static_cast<qsizetype>(word.size()));
}

// A control's font: the face, its pixel size, and whether it is the italic (Trebuchet) or the
// bold (the sans faces). The window's own font is the sans at 11 px.
enum class Face { Window, Trebuchet, Sans };

struct FontChoice {
    Face face;
    int pixels;
    bool styled;
};

QFont fontOf(FontChoice choice) {
    switch (choice.face) {
    case Face::Trebuchet:
        return trebuchet(choice.pixels, choice.styled);
    case Face::Sans:
    case Face::Window:
        break;
    }
    return sans(choice.pixels, choice.styled);
}

using Cells = decltype(TForm1::Feld);
using Targets = decltype(TForm1::FeldX);

// The member a control is kept in, which also says what kind of control it is. The two arrays
// take the 25 cells and the 25 targets over them, named by the row's name and the field number.
using ImageMember = TImage* TForm1::*;
using LabelMember = TLabel* TForm1::*;
using EditMember = TEdit* TForm1::*;
using CellsMember = Cells TForm1::*;
using TargetsMember = Targets TForm1::*;
using Member = std::variant<ImageMember, LabelMember, EditMember, CellsMember, TargetsMember>;

// One visitor from several lambdas, each taking its own kind of member.
template <class... Ts> struct Overloaded : Ts... {
    // Every lambda's call beside the others, for std::visit to choose from.
    using Ts::operator()...;
};

struct Control {
    Member member;
    const char* name;
    zelp::Box box; // unused by the cells and targets, which take theirs from the field number
    const char* text;
    FontChoice font;
    QRgb colour;
    Fit fit;
    bool visible;
};

constexpr FontChoice kWindowFont{Face::Window, 11, false};
constexpr char kBlanks[] = "   ";

// Every control of the window, in stacking order from the bottom up.
const Control kControls[] = {
    {&TForm1::Image5, "Image5", zelp::kPanelBox, "", kWindowFont, kBlack, Fit::Fixed, true},
    {&TForm1::Image1, "Image1", zelp::kBoardBox, "", kWindowFont, kBlack, Fit::Fixed, true},
    {&TForm1::Label1,
     "Label1",
     {164, 80, 50, 81},
     "z ",
     {Face::Trebuchet, 64, true},
     kWhite,
     Fit::Auto,
     true},
    {&TForm1::Label3,
     "Label3",
     {141, 93, 94, 18},
     "willkommen bei",
     {Face::Trebuchet, 13, true},
     kWhite,
     Fit::Auto,
     true},
    {&TForm1::Label4,
     "Label4",
     {200, 96, 41, 61},
     "E ",
     {Face::Trebuchet, 48, true},
     kWhite,
     Fit::Auto,
     true},
    {&TForm1::Label5,
     "Label5",
     {228, 80, 85, 81},
     "lp ",
     {Face::Trebuchet, 64, true},
     kWhite,
     Fit::Auto,
     true},
    {&TForm1::Label2,
     "Label2",
     {174, 137, 32, 23},
     "v1.0",
     {Face::Trebuchet, 17, true},
     kWhite,
     Fit::Auto,
     true},
    {&TForm1::Label6,
     "Label6",
     {109, 237, 246, 18},
     "zElp \u2013 ein Knobelspiel, 2026",
     {Face::Trebuchet, 11, true},
     kWhite,
     Fit::Centre,
     true},
    {&TForm1::Image2, "Image2", zelp::kUpperButtonBox, "", kWindowFont, kBlack, Fit::Fixed, true},
    {&TForm1::Label7, "Label7", zelp::kUpperButtonBox, kBlanks, kWindowFont, kBlack, Fit::Fixed,
     true},
    {&TForm1::Image3, "Image3", zelp::kMiddleButtonBox, "", kWindowFont, kBlack, Fit::Fixed, true},
    {&TForm1::Label8, "Label8", zelp::kMiddleButtonBox, kBlanks, kWindowFont, kBlack, Fit::Fixed,
     true},
    {&TForm1::Image4, "Image4", zelp::kLowerButtonBox, "", kWindowFont, kBlack, Fit::Fixed, true},
    {&TForm1::Label9, "Label9", zelp::kLowerButtonBox, kBlanks, kWindowFont, kBlack, Fit::Fixed,
     true},
    {&TForm1::Label10,
     "Label10",
     {10, 24, 9, 24},
     "z",
     {Face::Sans, 19, false},
     kWhite,
     Fit::Auto,
     true},
    {&TForm1::Label11,
     "Label11",
     {20, 30, 10, 16},
     "E",
     {Face::Sans, 13, true},
     kWhite,
     Fit::Auto,
     true},
    {&TForm1::Label12,
     "Label12",
     {30, 24, 20, 24},
     "lp",
     {Face::Sans, 19, false},
     kWhite,
     Fit::Auto,
     true},
    {&TForm1::Label13,
     "Label13",
     {120, 16, 135, 15},
     "Wie spielt man zElp?",
     {Face::Sans, 12, true},
     kWhite,
     Fit::Auto,
     false},
    {&TForm1::Label14,
     "Label14",
     {120, 34, 224, 39},
     "Deine Aufgabe in zElp ist es, das fünf mal fünf Felder große Spielfeld komplett in einer "
     "Farbe zu bekommen.",
     {Face::Sans, 11, false},
     kWhite,
     Fit::Wrap,
     false},
    {&TForm1::Label15,
     "Label15",
     {120, 75, 224, 26},
     "Dazu musst du einfach ein Feld anklicken. Das wechselt dann seine Farbe.",
     {Face::Sans, 11, false},
     kWhite,
     Fit::Wrap,
     false},
    {&TForm1::Label16,
     "Label16",
     {120, 103, 224, 52},
     "Allerdings gibt es ein Problem: Alle Felder, die dem angeklickten Feld umliegen (also "
     "maximal 8 Stück), wechseln ebenfalls ihre Farbe, was die ganze Sache erschwert.",
     {Face::Sans, 11, false},
     kWhite,
     Fit::Wrap,
     false},
    {&TForm1::Label17,
     "Label17",
     {120, 157, 224, 65},
     "Du musst also genau nachdenken, welches Feld du wechselst. Das Spiel wird, je weiter du im "
     "Spielverlauf voran schreitest, allmählich schwerer. Die Rätsel werden vom Computer "
     "generiert, wiederholen sich also nur sehr selten.",
     {Face::Sans, 11, false},
     kWhite,
     Fit::Wrap,
     false},
    {&TForm1::Feld, "Feld", {}, "", kWindowFont, kBlack, Fit::Fixed, false},
    // A scratch picture, never shown: the strips pass through it on their way into ImageList1.
    {&TForm1::Image6, "Image6", {32, 0, 17, 17}, "", kWindowFont, kBlack, Fit::Fixed, false},
    {&TForm1::FeldX, "FeldX", {}, kBlanks, kWindowFont, kBlack, Fit::Fixed, true},
    {&TForm1::Label19,
     "Label19",
     {140, 173, 160, 18},
     "Schwierigkeitsgrad (2 bis 25):",
     {Face::Trebuchet, 12, false},
     kWhite,
     Fit::Auto,
     true},
    {&TForm1::Label18,
     "Label18",
     {120, 224, 224, 13},
     "<< zurück zum Startbildschirm",
     {Face::Sans, 11, true},
     kWhite,
     Fit::Centre,
     false},
    {&TForm1::Label20,
     "Label20",
     {145, 107, 177, 40},
     "GEWONNEN!",
     {Face::Trebuchet, 32, true},
     kBlack,
     Fit::Fixed,
     false},
    {&TForm1::Label21,
     "Label21",
     {143, 105, 177, 40},
     "GEWONNEN!",
     {Face::Trebuchet, 32, true},
     kWhite,
     Fit::Fixed,
     false},
    {&TForm1::Edit1,
     "Edit1",
     {305, 170, 17, 22},
     "4",
     {Face::Trebuchet, 12, false},
     kBlack,
     Fit::Fixed,
     true},
};

// Where each strip's tiles begin in ImageList1: the gold ones at 0, the green ones after them.
constexpr int kGoldEntries = 0;
constexpr int kGreenEntries = zelp::kFields;

// Picture n as the controls draw it: at one device pixel per window pixel, and finer on a
// screen that asks for it. Each picture is one bitmap, however often it is loaded.
TBitmap pictureBitmap(int number) {
    static std::map<int, TBitmap> bitmaps;
    auto it = bitmaps.find(number);
    if (it == bitmaps.end()) {
        const QSize size = art::Picture(number).size();
        it =
            bitmaps
                .emplace(number,
                         TBitmap(size, [number](int scale) { return art::Picture(number, scale); }))
                .first;
    }
    return it->second;
}

// Every rename reaches assistive technology as a change, so a name that stays is not set again.
void rename(QWidget* control, const QString& name) {
    if (control->accessibleName() != name)
        control->setAccessibleName(name);
}

} // namespace

TForm1::~TForm1() {
    if (Form1 == this)
        Form1 = nullptr;
}

TForm1::TForm1() : TForm(zelp::kWindowWidth, zelp::kWindowHeight, zelp::kColourKey) {
    Form1 = this;
    TApplication::SetTextCoverer(art::CoverText);
    art::RegisterFonts();
    TApplication::UseGermanToolkitTexts();
    setObjectName(QStringLiteral("Form1"));
    setFont(sans(11, false));
    // The window's font is the program's: it also keeps the toolkit from loading a system font
    // that no text of the game uses.
    QApplication::setFont(font());
    setWindowIcon(art::Icon());
    createControls();
    FormCreate(this);
}

void TForm1::createControls() {
    auto image = [this](const QString& name, QRect box, bool visible) {
        auto* control = new TImage(this);
        control->setObjectName(name);
        control->setGeometry(box);
        control->setVisible(visible);
        return control;
    };
    auto label = [this](const QString& name, QRect box, const QString& text, const QFont& font,
                        QRgb colour, Fit fit, bool visible) {
        auto* control = new TLabel(this);
        control->setObjectName(name);
        control->setGeometry(box);
        control->setVisible(visible);
        control->setTextFont(font);
        control->setColour(QColor::fromRgb(colour));
        control->setWordWrap(fit == Fit::Wrap);
        control->setCentred(fit == Fit::Centre);
        control->setAutoSize(fit == Fit::Auto);
        control->setCaption(text);
        return control;
    };
    for (const Control& row : kControls) {
        const QRect box = toRect(row.box);
        const QString name = QString::fromUtf8(row.name);
        const QString text = QString::fromUtf8(row.text);
        const QFont textFont = row.font.face == Face::Window ? font() : fontOf(row.font);
        std::visit(Overloaded{
                       [&](ImageMember member) { this->*member = image(name, box, row.visible); },
                       [&](LabelMember member) {
                           this->*member =
                               label(name, box, text, textFont, row.colour, row.fit, row.visible);
                       },
                       [&](EditMember member) {
                           auto* control = new TEdit(this);
                           control->setObjectName(name);
                           control->setGeometry(box);
                           control->setTextFont(textFont);
                           control->setColours(QColor::fromRgb(row.colour), QColor::fromRgb(kWhite),
                                               QColor::fromRgb(kBorder));
                           control->setMaxLength(2);
                           control->setText(text);
                           this->*member = control;
                       },
                       [&](CellsMember member) {
                           for (int k = 1; k <= zelp::kFields; ++k)
                               (this->*member)[k] = image(name + QString::number(k),
                                                          toRect(zelp::CellBox(k)), row.visible);
                       },
                       [&](TargetsMember member) {
                           for (int k = 1; k <= zelp::kFields; ++k) {
                               TLabel* target =
                                   label(name + QString::number(k), toRect(zelp::TargetBox(k)),
                                         text, textFont, row.colour, row.fit, row.visible);
                               (this->*member)[k] = target;
                               target->setAccessibleRole(QAccessible::Button);
                               target->setSeenWith(Feld[k]);
                               nameCell(k);
                               target->OnClick = [this](QObject* s) { FeldXClick(s); };
                               target->OnMouseEnter = [this](QObject* s) { FeldXMouseEnter(s); };
                               target->OnMouseLeave = [this](QObject* s) { FeldXMouseLeave(s); };
                           }
                       },
                   },
                   row.member);
    }
    // The panels' black corners are see-through; the desktop shows there.
    Image5->setTransparent(true);
    Image1->setTransparent(true);
    // The stand-in italic's z reaches lower than the described face's; the version number under
    // its foot keeps a clear row between them.
    Label2->setTopInset(3);
    Edit1->setAccessibleName(QStringLiteral("Schwierigkeitsgrad"));
    Edit1->setLabel(Label19);
    // The title word is set in three labels, and the small logo repeats it; each is heard as
    // the one word it is.
    for (auto [word, parts] : {std::pair{Label1, std::pair{Label4, Label5}},
                               std::pair{Label10, std::pair{Label11, Label12}}}) {
        word->setAccessibleName(QStringLiteral("zElp"));
        word->speakFor({parts.first, parts.second});
    }

    // Assistive technology hears the buttons and the back link as buttons, and the banner the
    // moment it shows; its shadow is decoration.
    for (TLabel* button : {Label7, Label8, Label9, Label18})
        button->setAccessibleRole(QAccessible::Button);
    Label18->setAccessibleName(QStringLiteral("Zurück zum Startbildschirm"));
    Label20->setAccessibleRole(QAccessible::NoRole);
    Label21->setAnnounced(true);

    Timer1 = new TTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(3000);

    Label7->OnClick = [this](QObject* s) { Label7Click(s); };
    Label7->OnMouseEnter = [this](QObject* s) { Label7MouseEnter(s); };
    Label7->OnMouseLeave = [this](QObject* s) { Label7MouseLeave(s); };
    Label8->OnClick = [this](QObject* s) { Label8Click(s); };
    Label8->OnMouseEnter = [this](QObject* s) { Label8MouseEnter(s); };
    Label8->OnMouseLeave = [this](QObject* s) { Label8MouseLeave(s); };
    Label9->OnClick = [this](QObject* s) { Label9Click(s); };
    Label9->OnMouseEnter = [this](QObject* s) { Label9MouseEnter(s); };
    Label9->OnMouseLeave = [this](QObject* s) { Label9MouseLeave(s); };
    Label18->OnClick = [this](QObject* s) { Label18Click(s); };
    Timer1->OnTimer = [this](QObject* s) { Timer1Timer(s); };
}

void TForm1::FormCreate(QObject*) {
    const QColor mask = QColor::fromRgb(colourKey());
    // The gold strip goes in first and the green one after it, so field k's tile in colour
    // FeldState[k] is entry (k - 1) + 25 * FeldState[k], the rule LoadImages draws by.
    // The entries read the strips' pixels only when a cell first shows them.
    Image6->setPicture(pictureBitmap(zelp::kGoldStripPicture));
    const int gold = ImageList1.AddMasked(Image6->bitmap(), mask);
    Image6->setPicture(pictureBitmap(zelp::kGreenStripPicture));
    const int green = ImageList1.AddMasked(Image6->bitmap(), mask);
    Q_ASSERT(gold == kGoldEntries && green == kGreenEntries);
    Image1->setPicture(pictureBitmap(zelp::kBoardPicture));
    Image5->setPicture(pictureBitmap(zelp::kPanelPicture));
    loadButton(Image2, Label7, zelp::kStartPicture);
    loadButton(Image3, Label8, zelp::kInstructionsPicture);
    loadButton(Image4, Label9, zelp::kQuitPicture);
    Random.seed(zelp::TimeOfDaySeed());
}

void TForm1::Label7Click(QObject*) {
    const QString text = Edit1->text();
    const auto count = zelp::ParseInteger(text.toStdString());
    if (!count)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    MakeLevel(*count);
    LoadImages();
    loadButton(Image2, Label7, zelp::kShufflePicture);
    loadButton(Image3, Label8, zelp::kMainMenuPicture);
    for (int k = 1; k <= zelp::kFields; ++k)
        Feld[k]->show();
    Label6->hide();
    Label18->hide();
    Label19->hide();
    Edit1->hide();
    // The new board is painted while the banner still shows, and only then is the banner taken
    // away, as a second step the player sees.
    Repaint();
    Label20->hide();
    Label21->hide();
    Timer1->setEnabled(false);
}

void TForm1::Label8Click(QObject*) {
    Label20->hide();
    Label21->hide();
    Timer1->setEnabled(false);
    if (!Feld[1]->isHidden()) {
        for (int k = 1; k <= zelp::kFields; ++k)
            Feld[k]->hide();
        Label6->show();
        Label18Click(this);
        loadButton(Image2, Label7, zelp::kStartPicture);
        loadButton(Image3, Label8, zelp::kInstructionsPicture);
        return;
    }
    // The screen changes step by step, each step painted before the next.
    Label19->hide();
    Repaint();
    Edit1->hide();
    Repaint();
    for (TLabel* title : {Label1, Label2, Label3, Label4, Label5, Label6}) {
        title->hide();
        Repaint();
    }
    for (TLabel* text : {Label13, Label14, Label15, Label16, Label17}) {
        text->show();
        Repaint();
    }
    Label18->show();
}

void TForm1::Label9Click(QObject*) {
    Close();
}

void TForm1::Label18Click(QObject*) {
    for (TLabel* text : {Label13, Label14, Label15, Label16, Label17, Label18}) {
        text->hide();
        Repaint();
    }
    for (TLabel* title : {Label1, Label2, Label3, Label4, Label5}) {
        title->show();
        Repaint();
    }
    Label6->show();
    Label19->show();
    Repaint();
    Edit1->show();
    Repaint();
}

void TForm1::FeldXClick(QObject* sender) {
    TImage* cell = ObjectToImg(sender);
    if (!cell)
        return;
    // The cell's name, "Feld" and the number, is what tells the fields apart, as the handler has
    // always told them; the names are given once, from the field number, in createControls.
    FeldSwitch(cell->objectName().mid(4).toInt());
    LoadImages();
    Repaint();
    CheckForEnd();
}

void TForm1::Timer1Timer(QObject* sender) {
    Timer1->setEnabled(false);
    Label7Click(sender);
}

// Hover is drawn by centring: a cell or button picture holds three frames stacked downwards,
// and centred in a box one frame high it shows the middle one, the lit look.
void TForm1::FeldXMouseEnter(QObject* sender) {
    if (TImage* cell = ObjectToImg(sender))
        cell->setCenter(true);
}

void TForm1::FeldXMouseLeave(QObject* sender) {
    if (TImage* cell = ObjectToImg(sender))
        cell->setCenter(false);
}

void TForm1::Label7MouseEnter(QObject*) {
    Image2->setCenter(true);
}
void TForm1::Label7MouseLeave(QObject*) {
    Image2->setCenter(false);
}
void TForm1::Label8MouseEnter(QObject*) {
    Image3->setCenter(true);
}
void TForm1::Label8MouseLeave(QObject*) {
    Image3->setCenter(false);
}
void TForm1::Label9MouseEnter(QObject*) {
    Image4->setCenter(true);
}
void TForm1::Label9MouseLeave(QObject*) {
    Image4->setCenter(false);
}

void TForm1::LoadImages() {
    for (int k = 1; k <= zelp::kFields; ++k) {
        Feld[k]->setPicture(ImageList1.bitmap((k - 1) + kGreenEntries * FeldState[k]));
        nameCell(k);
    }
}

void TForm1::loadButton(TImage* face, TLabel* target, int picture) {
    face->setPicture(pictureBitmap(picture));
    rename(target, buttonWord(picture));
}

void TForm1::nameCell(int k) {
    rename(FeldX[k], FeldState[k] ? QStringLiteral("Feld %1, grün").arg(k)
                                  : QStringLiteral("Feld %1, gold").arg(k));
    // What a press changed, in brief: a reader that speaks the pressed cell again also says how
    // the board now stands.
    int green = 0;
    for (int n = 1; n <= zelp::kFields; ++n)
        green += FeldState[n];
    const QString count = QStringLiteral("%1 grün, %2 gold").arg(green).arg(zelp::kFields - green);
    if (FeldX[k]->accessibleDescription() != count)
        FeldX[k]->setAccessibleDescription(count);
}

TImage* TForm1::ObjectToImg(QObject* sender) const {
    for (int k = 1; k <= zelp::kFields; ++k) {
        if (sender == FeldX[k])
            return Feld[k];
    }
    return nullptr;
}

void TForm1::FeldSwitch(int n) {
    zelp::FeldSwitch(FeldState, n);
}

void TForm1::MakeLevel(int count) {
    zelp::MakeLevel(FeldState, count, Random);
}

void TForm1::CheckForEnd() {
    if (!zelp::IsUniform(FeldState))
        return;
    Label20->show();
    Label21->show();
    Timer1->setEnabled(true);
}
