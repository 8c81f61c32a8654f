// The game window TForm1: its fixed controls, their handlers and the routines they share.
#include "Unit1.h"

#include "Announcement.h"
#include "Art.h"
#include "Controls.h"
#include "Exception.h"
#include "FontConfig.h"
#include "IntegerText.h"
#include "Layout.h"
#include "TApplication.h"

#include <QApplication>

#include <functional>
#include <iterator>
#include <map>
#include <string_view>
#include <tuple>
#include <utility>

TForm1* Form1 = nullptr;
zelp::Board FeldState;
zelp::SeededRandom Random;

namespace {

namespace window = zelp::window;

// The difficulty is typed in two digits at most: it runs up to 25.
constexpr int kDifficultyDigits = 2;
// A won board shows the banner this long before the next puzzle comes by itself.
constexpr int kNextPuzzleDelay = 3000; // ms

// The texts and names of look/Controls.h, and the button words, are UTF-8.
QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The word each button picture carries is also the button's name for assistive technology.
QString buttonWord(int picture) {
    return fromUtf8(zelp::ButtonWord(picture));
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

QString colourWord(int k) {
    return FeldState[k] ? QStringLiteral("grün") : QStringLiteral("gold");
}

// How the board stands, in brief.
QString boardCount() {
    int green = 0;
    for (int n = 1; n <= zelp::kFields; ++n)
        green += FeldState[n];
    return QStringLiteral("%1 grün, %2 gold").arg(green).arg(zelp::kFields - green);
}

// Field k's target is named after its cell's colour.
void nameCell(TLabel* target, int k) {
    rename(target, QStringLiteral("Feld %1, %2").arg(k).arg(colourWord(k)));
    // What a press changed, in brief: a reader that speaks the pressed cell again also says how
    // the board now stands.
    const QString count = boardCount();
    if (target->accessibleDescription() != count)
        target->setAccessibleDescription(count);
}

QFont fontOf(const QWidget& form, window::Font choice) {
    using window::Face;
    if (choice.face == Face::Window)
        return form.font();
    return choice.face == Face::Trebuchet ? art::TrebuchetFont(choice.pixels, choice.styled)
                                          : art::SansFont(choice.pixels, choice.styled);
}

QAccessible::Role roleOf(window::Heard heard) {
    using window::Heard;
    return heard == Heard::AsButton ? QAccessible::Button
           : heard == Heard::Not    ? QAccessible::NoRole
                                    : QAccessible::StaticText;
}

using window::Kind;
using zelp::Box;
using Handler = void (TForm1::*)(QObject*);
// The members the controls are kept in, written as aliases: clang-format 14 and 19 lay out a
// pointer-to-member declarator differently, and an alias alike.
using ImageMember = TImage* TForm1::*;
using LabelMember = TLabel* TForm1::*;
using EntryMember = TEdit* TForm1::*;
using CellsMember = decltype(TForm1::Feld) TForm1::*;
using TargetsMember = decltype(TForm1::FeldX) TForm1::*;

// The handlers of TForm1 a label calls; left out, it answers nothing.
struct Handlers {
    Handler onClick = nullptr;
    Handler onMouseEnter = nullptr;
    Handler onMouseLeave = nullptr;
};

// The rows of the window's table of controls, one type for each kind. Each row names the member
// the control is kept in, and the control's name with it; the rest of the control, its box, its
// text and how it looks and is heard, is its row of the same name in look/Controls.h.
struct Picture {
    static constexpr Kind kKind = Kind::Picture;
    ImageMember member;
    std::string_view name;
};

struct Label {
    static constexpr Kind kKind = Kind::Label;
    LabelMember member;
    std::string_view name;
    Handlers handlers = {};
};

struct Entry {
    static constexpr Kind kKind = Kind::Entry;
    EntryMember member;
    std::string_view name;
};

struct Cells {
    static constexpr Kind kKind = Kind::Cells;
    CellsMember member;
    std::string_view name;
};

// A target lies over its cell and is seen, for assistive technology, only while the cell shows.
struct Targets {
    static constexpr Kind kKind = Kind::Targets;
    TargetsMember member;
    std::string_view name;
    CellsMember over;
    Handlers handlers;
};

// The member and the name it gives the control, which are one.
#define MEMBER(name) &TForm1::name, #name

// Every control of the window, in stacking order from the bottom up, as look/Controls.h lists
// them.
constexpr std::tuple kControls{
    Picture{MEMBER(Image5)},
    Picture{MEMBER(Image1)},
    Label{MEMBER(Label1)},
    Label{MEMBER(Label3)},
    Label{MEMBER(Label4)},
    Label{MEMBER(Label5)},
    Label{MEMBER(Label2)},
    Label{MEMBER(Label6)},
    Picture{MEMBER(Image2)},
    Label{MEMBER(Label7),
          {&TForm1::Label7Click, &TForm1::Label7MouseEnter, &TForm1::Label7MouseLeave}},
    Picture{MEMBER(Image3)},
    Label{MEMBER(Label8),
          {&TForm1::Label8Click, &TForm1::Label8MouseEnter, &TForm1::Label8MouseLeave}},
    Picture{MEMBER(Image4)},
    Label{MEMBER(Label9),
          {&TForm1::Label9Click, &TForm1::Label9MouseEnter, &TForm1::Label9MouseLeave}},
    Label{MEMBER(Label10)},
    Label{MEMBER(Label11)},
    Label{MEMBER(Label12)},
    Label{MEMBER(Label13)},
    Label{MEMBER(Label14)},
    Label{MEMBER(Label15)},
    Label{MEMBER(Label16)},
    Label{MEMBER(Label17)},
    Cells{MEMBER(Feld)},
    Picture{MEMBER(Image6)},
    Targets{MEMBER(FeldX),
            &TForm1::Feld,
            {&TForm1::FeldXClick, &TForm1::FeldXMouseEnter, &TForm1::FeldXMouseLeave}},
    Label{MEMBER(Label19)},
    Label{MEMBER(Label18), {.onClick = &TForm1::Label18Click}},
    Label{MEMBER(Label20)},
    Label{MEMBER(Label21)},
    Entry{MEMBER(Edit1)},
};

#undef MEMBER

constexpr std::size_t kControlCount = std::tuple_size_v<decltype(kControls)>;

// Row by row, the same control of the same kind as look/Controls.h has there.
template <std::size_t... I> consteval bool inStep(std::index_sequence<I...>) {
    return sizeof...(I) == std::size(window::kControls) &&
           ((std::get<I>(kControls).name == window::kControls[I].name &&
             std::get<I>(kControls).kKind == window::kControls[I].kind) &&
            ...);
}
static_assert(inStep(std::make_index_sequence<kControlCount>()),
              "kControls and look/Controls.h list different controls");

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

TImage* picture(TForm1& form, const QString& name, Box box, const window::Control& look) {
    auto* control = place<TImage>(form, name, box);
    control->setVisible(look.visible);
    control->setTransparent(look.transparent);
    return control;
}

// The caption comes after the face and the fit, so that an autosized label measures it in its
// own face.
TLabel* label(TForm1& form, const QString& name, Box box, const window::Control& look,
              const Handlers& handlers) {
    using window::Fit;
    auto* control = place<TLabel>(form, name, box);
    control->setVisible(look.visible);
    control->setTextFont(fontOf(form, look.font));
    control->setColour(QColor::fromRgb(look.colour));
    control->setWordWrap(look.fit == Fit::Wrap);
    // The running texts are read word by word: their letters stand evenly by their ink.
    control->setEvenSpacing(look.fit == Fit::Wrap);
    control->setCentred(look.fit == Fit::Centre);
    control->setAutoSize(look.fit == Fit::Auto);
    control->setCaption(fromUtf8(look.text));
    control->setTopInset(look.topInset);
    control->setLeftInset(look.leftInset);
    control->setAccessibleRole(roleOf(look.heard));
    if (look.announced)
        control->setAnnounced(true);
    if (!look.accessibleName.empty())
        control->setAccessibleName(fromUtf8(look.accessibleName));
    setHandler(control->onClick, form, handlers.onClick);
    setHandler(control->onMouseEnter, form, handlers.onMouseEnter);
    setHandler(control->onMouseLeave, form, handlers.onMouseLeave);
    return control;
}

// Field k's cell and target: their row's name and k, the number FeldXClick reads back.
QString fieldName(std::string_view name, int k) {
    return fromUtf8(name) + QString::number(k);
}

void add(TForm1& form, const Picture& row, const window::Control& look) {
    form.*row.member = picture(form, fromUtf8(row.name), look.box, look);
}

void add(TForm1& form, const Label& row, const window::Control& look) {
    form.*row.member = label(form, fromUtf8(row.name), look.box, look, row.handlers);
}

void add(TForm1& form, const Entry& row, const window::Control& look) {
    auto* control = place<TEdit>(form, fromUtf8(row.name), look.box);
    control->setTextFont(fontOf(form, look.font));
    control->setColours(QColor::fromRgb(window::kBlack), QColor::fromRgb(window::kWhite),
                        QColor::fromRgb(zelp::kBorderColour));
    control->setMaxLength(kDifficultyDigits);
    control->setText(fromUtf8(look.text));
    control->setAccessibleName(fromUtf8(look.accessibleName));
    form.*row.member = control;
}

void add(TForm1& form, const Cells& row, const window::Control& look) {
    for (int k = 1; k <= zelp::kFields; ++k)
        (form.*row.member)[k] = picture(form, fieldName(row.name, k), zelp::CellBox(k), look);
}

void add(TForm1& form, const Targets& row, const window::Control& look) {
    for (int k = 1; k <= zelp::kFields; ++k) {
        TLabel* target =
            label(form, fieldName(row.name, k), zelp::TargetBox(k), look, row.handlers);
        target->setSeenWith((form.*row.over)[k]);
        nameCell(target, k);
        (form.*row.member)[k] = target;
    }
}

template <std::size_t... I> void addAll(TForm1& form, std::index_sequence<I...>) {
    (add(form, std::get<I>(kControls), window::kControls[I]), ...);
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
    addAll(*this, std::make_index_sequence<kControlCount>());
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
    // A player who sees the new board takes it in at a glance; one who hears it is told.
    Announce(this, QStringLiteral("Neues Rätsel: %1.").arg(boardCount()));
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
    const int k = cell->objectName().mid(4).toInt();
    FeldSwitch(k);
    LoadImages();
    repaintNow();
    CheckForEnd();
    // What the player sees flip, told briefly, and after the banner's own word, so that a
    // reader ends with it: each press cuts the one before short, however fast the play.
    const QString pressed = QStringLiteral("Feld %1 %2").arg(k).arg(colourWord(k));
    Announce(this, zelp::IsUniform(FeldState)
                       ? pressed + QStringLiteral(". GEWONNEN!")
                       : pressed + QStringLiteral(". ") + boardCount() + QLatin1Char('.'));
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
