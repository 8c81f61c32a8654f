// The game window TForm1: its fixed controls, their handlers and the routines they share.
#include "Unit1.h"

#include "Art.h"
#include "Exception.h"
#include "FontConfig.h"
#include "IntegerText.h"
#include "Layout.h"
#include "TApplication.h"

#include <QApplication>

#include <functional>
#include <map>
#include <tuple>

TForm1* Form1 = nullptr;
zelp::Board FeldState;
zelp::SeededRandom Random;

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;

// The difficulty is typed in two digits at most: it runs up to 25.
constexpr int kDifficultyDigits = 2;
// A won board shows the banner this long before the next puzzle comes by itself.
constexpr int kNextPuzzleDelay = 3000; // ms
// The win banner's word, which its shadow carries too.
constexpr char kBanner[] = "GEWONNEN!";
// The caption of the labels laid over pictures: blank, so that the picture alone shows.
constexpr char kBlanks[] = "   ";

enum class Fit { Auto, Fixed, Wrap, Centre };

// The word each button picture carries is also the button's name for assistive technology.
QString buttonWord(int picture) {
    const std::string_view word = zelp::ButtonWord(picture);
    return QString::fromUtf8(word.data(), static_cast<qsizetype>(word.size()));
}

// Where the green strip's tiles begin in ImageList1: after the gold ones, which begin at 0.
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

// Field k's target is named after its cell's colour.
void nameCell(TLabel* target, int k) {
    rename(target, FeldState[k] ? QStringLiteral("Feld %1, grün").arg(k)
                                : QStringLiteral("Feld %1, gold").arg(k));
    // What a press changed, in brief: a reader that speaks the pressed cell again also says how
    // the board now stands.
    int green = 0;
    for (int n = 1; n <= zelp::kFields; ++n)
        green += FeldState[n];
    const QString count = QStringLiteral("%1 grün, %2 gold").arg(green).arg(zelp::kFields - green);
    if (target->accessibleDescription() != count)
        target->setAccessibleDescription(count);
}

// A control's font: the window's own (the sans at 11 px), or a face at a pixel size, the italic
// of the Trebuchet or the bold of the sans where styled.
enum class Face { Window, Trebuchet, Sans };

struct Font {
    Face face = Face::Window;
    int pixels = 0;
    bool styled = false;
};

QFont fontOf(const QWidget& window, Font choice) {
    if (choice.face == Face::Window)
        return window.font();
    return choice.face == Face::Trebuchet ? art::TrebuchetFont(choice.pixels, choice.styled)
                                          : art::SansFont(choice.pixels, choice.styled);
}

using zelp::Box;
using Handler = void (TForm1::*)(QObject*);
// The members the controls are kept in, written as aliases: clang-format 14 and 19 lay out a
// pointer-to-member declarator differently, and an alias alike.
using ImageMember = TImage* TForm1::*;
using LabelMember = TLabel* TForm1::*;
using EntryMember = TEdit* TForm1::*;
using CellsMember = decltype(TForm1::Feld) TForm1::*;
using TargetsMember = decltype(TForm1::FeldX) TForm1::*;

// What sets some pictures apart; left out, a picture is shown and opaque.
struct PictureOptions {
    bool visible = true;
    bool transparent = false;
};

// How a label's text looks; left out, it is in the window's font, black, in the box as given.
struct Look {
    const char* text;
    Font font = {};
    QRgb colour = kBlack;
    Fit fit = Fit::Fixed;
};

// What sets some labels apart; left out, a label is shown, heard as its text, and answers
// nothing.
struct LabelOptions {
    bool visible = true;
    // Blank rows above the text and blank columns before it; an autosized label grows by them.
    int topInset = 0;
    int leftInset = 0;
    QAccessible::Role role = QAccessible::StaticText;
    bool announced = false;
    const char* accessibleName = nullptr;
    // The handlers of TForm1 the label calls.
    Handler onClick = nullptr;
    Handler onMouseEnter = nullptr;
    Handler onMouseLeave = nullptr;
};

// A label that assistive technology hears as a button, and that answers a click and the
// pointer's coming and going.
constexpr LabelOptions button(Handler onClick, Handler onMouseEnter, Handler onMouseLeave) {
    return {.role = QAccessible::Button,
            .onClick = onClick,
            .onMouseEnter = onMouseEnter,
            .onMouseLeave = onMouseLeave};
}

// The rows of the table of controls, one type for each kind. Each row names the member the
// control is kept in and the control's name; the cells and targets are named by that name and
// the field number, and placed by the field number.
struct Picture {
    ImageMember member;
    const char* name;
    Box box;
    PictureOptions options = {};
};

struct Label {
    LabelMember member;
    const char* name;
    Box box;
    Look look;
    LabelOptions options = {};
};

struct Entry {
    EntryMember member;
    const char* name;
    Box box;
    const char* text;
    Font font;
    const char* accessibleName;
};

struct Cells {
    CellsMember member;
    const char* name;
    PictureOptions options;
};

// A target lies over its cell and is seen, for assistive technology, only while the cell shows.
struct Targets {
    TargetsMember member;
    const char* name;
    CellsMember over;
    Look look;
    LabelOptions options;
};

// Every control of the window, in stacking order from the bottom up.
constexpr std::tuple kControls{
    // The panels' black corners are see-through; the desktop shows there.
    Picture{&TForm1::Image5, "Image5", zelp::kPanelBox, PictureOptions{.transparent = true}},
    Picture{&TForm1::Image1, "Image1", zelp::kBoardBox, PictureOptions{.transparent = true}},
    Label{&TForm1::Label1, "Label1", Box{164, 80, 50, 81},
          Look{"z ", Font{Face::Trebuchet, 64, true}, kWhite, Fit::Auto},
          LabelOptions{.accessibleName = "zElp"}},
    Label{&TForm1::Label3, "Label3", Box{141, 93, 94, 18},
          Look{"willkommen bei", Font{Face::Trebuchet, 13, true}, kWhite, Fit::Auto}},
    Label{&TForm1::Label4, "Label4", Box{200, 96, 41, 61},
          Look{"E ", Font{Face::Trebuchet, 48, true}, kWhite, Fit::Auto}},
    Label{&TForm1::Label5, "Label5", Box{228, 80, 85, 81},
          Look{"lp ", Font{Face::Trebuchet, 64, true}, kWhite, Fit::Auto}},
    // The stand-in italic's z reaches lower than Trebuchet MS's; the version number under
    // its foot keeps a clear row between them.
    Label{&TForm1::Label2, "Label2", Box{174, 137, 32, 23},
          Look{"v1.0", Font{Face::Trebuchet, 17, true}, kWhite, Fit::Auto},
          LabelOptions{.topInset = 3}},
    Label{&TForm1::Label6, "Label6", Box{109, 237, 246, 18},
          Look{"zElp \u2013 ein Knobelspiel, 2026", Font{Face::Trebuchet, 11, true}, kWhite,
               Fit::Centre}},
    // Each button is named, for assistive technology, after the word its picture carries.
    Picture{&TForm1::Image2, "Image2", zelp::kUpperButtonBox},
    Label{&TForm1::Label7, "Label7", zelp::kUpperButtonBox, Look{kBlanks},
          button(&TForm1::Label7Click, &TForm1::Label7MouseEnter, &TForm1::Label7MouseLeave)},
    Picture{&TForm1::Image3, "Image3", zelp::kMiddleButtonBox},
    Label{&TForm1::Label8, "Label8", zelp::kMiddleButtonBox, Look{kBlanks},
          button(&TForm1::Label8Click, &TForm1::Label8MouseEnter, &TForm1::Label8MouseLeave)},
    Picture{&TForm1::Image4, "Image4", zelp::kLowerButtonBox},
    Label{&TForm1::Label9, "Label9", zelp::kLowerButtonBox, Look{kBlanks},
          button(&TForm1::Label9Click, &TForm1::Label9MouseEnter, &TForm1::Label9MouseLeave)},
    Label{&TForm1::Label10, "Label10", Box{10, 24, 9, 24},
          Look{"z", Font{Face::Sans, 19, false}, kWhite, Fit::Auto},
          LabelOptions{.accessibleName = "zElp"}},
    // The small E stands a pixel into its box, so that it keeps the same gap to the l after it as
    // to the z before it.
    Label{&TForm1::Label11, "Label11", Box{20, 30, 10, 16},
          Look{"E", Font{Face::Sans, 13, true}, kWhite, Fit::Auto}, LabelOptions{.leftInset = 1}},
    Label{&TForm1::Label12, "Label12", Box{30, 24, 20, 24},
          Look{"lp", Font{Face::Sans, 19, false}, kWhite, Fit::Auto}},
    Label{&TForm1::Label13, "Label13", Box{120, 16, 135, 15},
          Look{"Wie spielt man zElp?", Font{Face::Sans, 12, true}, kWhite, Fit::Auto},
          LabelOptions{.visible = false}},
    Label{&TForm1::Label14, "Label14", Box{120, 34, 224, 39},
          Look{"Deine Aufgabe in zElp ist es, das fünf mal fünf Felder große Spielfeld komplett "
               "in einer Farbe zu bekommen.",
               Font{Face::Sans, 11, false}, kWhite, Fit::Wrap},
          LabelOptions{.visible = false}},
    Label{&TForm1::Label15, "Label15", Box{120, 75, 224, 26},
          Look{"Dazu musst du einfach ein Feld anklicken. Das wechselt dann seine Farbe.",
               Font{Face::Sans, 11, false}, kWhite, Fit::Wrap},
          LabelOptions{.visible = false}},
    Label{&TForm1::Label16, "Label16", Box{120, 103, 224, 52},
          Look{"Allerdings gibt es ein Problem: Alle Felder, die dem angeklickten Feld umliegen "
               "(also maximal 8 Stück), wechseln ebenfalls ihre Farbe, was die ganze Sache "
               "erschwert.",
               Font{Face::Sans, 11, false}, kWhite, Fit::Wrap},
          LabelOptions{.visible = false}},
    Label{&TForm1::Label17, "Label17", Box{120, 157, 224, 65},
          Look{"Du musst also genau nachdenken, welches Feld du wechselst. Das Spiel wird, je "
               "weiter du im Spielverlauf voran schreitest, allmählich schwerer. Die Rätsel "
               "werden vom Computer generiert, wiederholen sich also nur sehr selten.",
               Font{Face::Sans, 11, false}, kWhite, Fit::Wrap},
          LabelOptions{.visible = false}},
    Cells{&TForm1::Feld, "Feld", PictureOptions{.visible = false}},
    // A scratch picture, never shown: the strips pass through it on their way into ImageList1.
    Picture{&TForm1::Image6, "Image6", Box{32, 0, 17, 17}, PictureOptions{.visible = false}},
    Targets{&TForm1::FeldX, "FeldX", &TForm1::Feld, Look{kBlanks},
            button(&TForm1::FeldXClick, &TForm1::FeldXMouseEnter, &TForm1::FeldXMouseLeave)},
    Label{&TForm1::Label19, "Label19", Box{140, 173, 160, 18},
          Look{"Schwierigkeitsgrad (2 bis 25):", Font{Face::Trebuchet, 12, false}, kWhite,
               Fit::Auto}},
    Label{&TForm1::Label18, "Label18", Box{120, 224, 224, 13},
          Look{"<< zurück zum Startbildschirm", Font{Face::Sans, 11, true}, kWhite, Fit::Centre},
          LabelOptions{.visible = false,
                       .role = QAccessible::Button,
                       .accessibleName = "Zurück zum Startbildschirm",
                       .onClick = &TForm1::Label18Click}},
    // The banner is heard the moment it shows; its shadow, under it, is decoration.
    Label{&TForm1::Label20, "Label20", Box{145, 107, 177, 40},
          Look{kBanner, Font{Face::Trebuchet, 32, true}},
          LabelOptions{.visible = false, .role = QAccessible::NoRole}},
    Label{&TForm1::Label21, "Label21", Box{143, 105, 177, 40},
          Look{kBanner, Font{Face::Trebuchet, 32, true}, kWhite},
          LabelOptions{.visible = false, .announced = true}},
    Entry{&TForm1::Edit1, "Edit1", Box{305, 170, 17, 22}, "4", Font{Face::Trebuchet, 12, false},
          "Schwierigkeitsgrad"},
};

// An event without a handler stays empty: a label that handles no click cannot be pressed.
void setHandler(TNotifyEvent& event, TForm1& form, Handler handler) {
    if (handler)
        event = std::bind_front(handler, &form);
}

template <class Control> Control* place(TForm1& form, const QString& name, Box box) {
    auto* control = new Control(&form);
    control->setObjectName(name);
    control->setGeometry(box.x, box.y, box.w, box.h);
    return control;
}

TImage* picture(TForm1& form, const QString& name, Box box, PictureOptions options) {
    auto* control = place<TImage>(form, name, box);
    control->setVisible(options.visible);
    control->setTransparent(options.transparent);
    return control;
}

// The caption comes after the face and the fit, so that an autosized label measures it in its
// own face.
TLabel* label(TForm1& form, const QString& name, Box box, const Look& look,
              const LabelOptions& options) {
    auto* control = place<TLabel>(form, name, box);
    control->setVisible(options.visible);
    control->setTextFont(fontOf(form, look.font));
    control->setColour(QColor::fromRgb(look.colour));
    control->setWordWrap(look.fit == Fit::Wrap);
    // The running texts are read word by word: their letters stand evenly by their ink.
    control->setEvenSpacing(look.fit == Fit::Wrap);
    control->setCentred(look.fit == Fit::Centre);
    control->setAutoSize(look.fit == Fit::Auto);
    control->setCaption(QString::fromUtf8(look.text));
    control->setTopInset(options.topInset);
    control->setLeftInset(options.leftInset);
    control->setAccessibleRole(options.role);
    if (options.announced)
        control->setAnnounced(true);
    if (options.accessibleName)
        control->setAccessibleName(QString::fromUtf8(options.accessibleName));
    setHandler(control->onClick, form, options.onClick);
    setHandler(control->onMouseEnter, form, options.onMouseEnter);
    setHandler(control->onMouseLeave, form, options.onMouseLeave);
    return control;
}

// Field k's cell and target: their row's name and k, the number FeldXClick reads back.
QString fieldName(const char* name, int k) {
    return QString::fromUtf8(name) + QString::number(k);
}

void add(TForm1& form, const Picture& row) {
    form.*row.member = picture(form, QString::fromUtf8(row.name), row.box, row.options);
}

void add(TForm1& form, const Label& row) {
    form.*row.member = label(form, QString::fromUtf8(row.name), row.box, row.look, row.options);
}

void add(TForm1& form, const Entry& row) {
    auto* control = place<TEdit>(form, QString::fromUtf8(row.name), row.box);
    control->setTextFont(fontOf(form, row.font));
    control->setColours(QColor::fromRgb(kBlack), QColor::fromRgb(kWhite),
                        QColor::fromRgb(zelp::kBorderColour));
    control->setMaxLength(kDifficultyDigits);
    control->setText(QString::fromUtf8(row.text));
    control->setAccessibleName(QString::fromUtf8(row.accessibleName));
    form.*row.member = control;
}

void add(TForm1& form, const Cells& row) {
    for (int k = 1; k <= zelp::kFields; ++k)
        (form.*row.member)[k] =
            picture(form, fieldName(row.name, k), zelp::CellBox(k), row.options);
}

void add(TForm1& form, const Targets& row) {
    for (int k = 1; k <= zelp::kFields; ++k) {
        TLabel* target =
            label(form, fieldName(row.name, k), zelp::TargetBox(k), row.look, row.options);
        target->setSeenWith((form.*row.over)[k]);
        nameCell(target, k);
        (form.*row.member)[k] = target;
    }
}

} // namespace

TForm1::~TForm1() {
    if (Form1 == this)
        Form1 = nullptr;
}

TForm1::TForm1() : TForm(zelp::kWindowWidth, zelp::kWindowHeight, zelp::kColourKey) {
    Form1 = this;
    TApplication::setTextCoverer(art::CoverText);
    art::RegisterFonts();
    TApplication::useGermanToolkitTexts();
    setObjectName(QStringLiteral("Form1"));
    setFont(art::SansFont(11, false));
    // The window's font is the program's: it also keeps the toolkit from loading a system font
    // that no text of the game uses.
    QApplication::setFont(font());
    setWindowIcon(art::Icon());
    createControls();
    FormCreate(this);
}

void TForm1::createControls() {
    std::apply([this](const auto&... row) { (add(*this, row), ...); }, kControls);
    Edit1->setLabel(Label19);
    // The title word is set in three labels, and the small logo repeats it; each is heard as
    // the one word it is.
    Label1->speakFor({Label4, Label5});
    Label10->speakFor({Label11, Label12});

    Timer1 = new TTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kNextPuzzleDelay);
    setHandler(Timer1->onTimer, *this, &TForm1::Timer1Timer);
}

void TForm1::FormCreate(QObject*) {
    const QColor mask = QColor::fromRgb(colourKey());
    // The gold strip goes in first and the green one after it, so field k's tile in colour
    // FeldState[k] is entry (k - 1) + 25 * FeldState[k], the rule LoadImages draws by.
    // The entries read the strips' pixels only when a cell first shows them.
    Image6->setPicture(pictureBitmap(zelp::kGoldStripPicture));
    ImageList1.addMasked(Image6->bitmap(), mask);
    Image6->setPicture(pictureBitmap(zelp::kGreenStripPicture));
    const int green = ImageList1.addMasked(Image6->bitmap(), mask);
    Q_ASSERT(green == kGreenEntries);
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
    repaintNow();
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
    repaintNow();
    Edit1->hide();
    repaintNow();
    for (TLabel* title : {Label1, Label2, Label3, Label4, Label5, Label6}) {
        title->hide();
        repaintNow();
    }
    for (TLabel* text : {Label13, Label14, Label15, Label16, Label17}) {
        text->show();
        repaintNow();
    }
    Label18->show();
}

void TForm1::Label9Click(QObject*) {
    close();
}

void TForm1::Label18Click(QObject*) {
    for (TLabel* text : {Label13, Label14, Label15, Label16, Label17, Label18}) {
        text->hide();
        repaintNow();
    }
    for (TLabel* title : {Label1, Label2, Label3, Label4, Label5}) {
        title->show();
        repaintNow();
    }
    Label6->show();
    Label19->show();
    repaintNow();
    Edit1->show();
    repaintNow();
}

void TForm1::FeldXClick(QObject* sender) {
    TImage* cell = ObjectToImg(sender);
    if (!cell)
        return;
    // The cell's name, "Feld" and the number, is what tells the fields apart, as the handler has
    // always told them; the names are given once, from the field number, in createControls.
    FeldSwitch(cell->objectName().mid(4).toInt());
    LoadImages();
    repaintNow();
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
        nameCell(FeldX[k], k);
    }
}

void TForm1::loadButton(TImage* face, TLabel* target, int picture) {
    face->setPicture(pictureBitmap(picture));
    rename(target, buttonWord(picture));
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
