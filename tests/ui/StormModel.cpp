// The storm's model of the window: which screen shows, the board, the banner, the timer and the
// error boxes, kept from the handlers' rules alone and compared with the live window.
#include "StormModel.h"

#include "Art.h"
#include "BoardRows.h"
#include "IntegerText.h"
#include "Layout.h"

#include <sstream>

namespace zelp::test {

const char* ScreenName(Screen s) {
    return s == Screen::Start ? "start" : s == Screen::Instructions ? "instructions" : "game";
}

void StormModel::beginRun(TForm1& form, std::size_t errorsSoFar, std::uint64_t seed) {
    form_ = &form;
    screen = Screen::Start;
    textsUnderCells = false;
    banner = false;
    timer = false;
    quitPending = false;
    errorBoxes = errorsSoFar;
    lastError.clear();
    board = {};
    random_.seed(seed);

    // Top first; the first visible control whose box holds the point takes the pointer.
    TForm1& f = *form_;
    layers_ = {
        {f.Edit1, Role::Edit}, {f.Label21}, {f.Label20}, {f.Label18, Role::Back}, {f.Label19}};
    for (int k = kFields; k >= 1; --k)
        layers_.push_back({f.FeldX[k], Role::Cell, k});
    for (int k = kFields; k >= 1; --k)
        layers_.push_back({f.Feld[k]});
    const std::vector<Layer> lower = {{f.Image6},  {f.Label17},
                                      {f.Label16}, {f.Label15},
                                      {f.Label14}, {f.Label13},
                                      {f.Label12}, {f.Label11},
                                      {f.Label10}, {f.Label9, Role::Third},
                                      {f.Image4},  {f.Label8, Role::Second},
                                      {f.Image3},  {f.Label7, Role::First},
                                      {f.Image2},  {f.Label6},
                                      {f.Label2},  {f.Label5},
                                      {f.Label4},  {f.Label3},
                                      {f.Label1},  {f.Image1},
                                      {f.Image5}};
    layers_.insert(layers_.end(), lower.begin(), lower.end());
}

// Which controls the screen the model is on shows; the side panel, its buttons and logo,
// the board background and the cell targets show on every screen.
bool StormModel::shows(const QWidget* w) const {
    const TForm1& f = *form_;
    const bool start = screen == Screen::Start;
    const bool instructions = screen == Screen::Instructions;
    const bool game = screen == Screen::Game;
    if (w == f.Edit1 || w == f.Label19 || w == f.Label6)
        return start;
    if (w == f.Label18)
        return instructions;
    if (w == f.Label20 || w == f.Label21)
        return banner;
    if (w == f.Image6)
        return false;
    for (const QWidget* title : {f.Label1, f.Label2, f.Label3, f.Label4, f.Label5}) {
        if (w == title)
            return start || (game && !textsUnderCells);
    }
    for (const QWidget* text : {f.Label13, f.Label14, f.Label15, f.Label16, f.Label17}) {
        if (w == text)
            return instructions || (game && textsUnderCells);
    }
    for (int k = 1; k <= kFields; ++k) {
        if (w == f.Feld[k])
            return game;
    }
    return true;
}

Layer StormModel::route(QPoint p) const {
    for (const Layer& layer : layers_) {
        if (shows(layer.widget) && layer.widget->geometry().contains(p))
            return layer;
    }
    return {};
}

void StormModel::firstButton(bool fromTick) {
    if (fromTick)
        timer = false;
    const QString text = form_->Edit1->text();
    const auto count = ParseInteger(text.toStdString());
    if (!count) {
        ++errorBoxes;
        lastError = QStringLiteral("'%1' is not a valid integer value.").arg(text);
        return;
    }
    MakeLevel(board, *count, random_);
    if (screen != Screen::Game)
        textsUnderCells = screen == Screen::Instructions;
    screen = Screen::Game;
    banner = false;
    timer = false;
}

void StormModel::click(const Layer& layer) {
    switch (layer.role) {
    case Role::First:
        firstButton(false);
        break;
    case Role::Second:
        banner = false;
        timer = false;
        screen = screen == Screen::Game ? Screen::Start : Screen::Instructions;
        textsUnderCells = false;
        break;
    case Role::Back:
        screen = Screen::Start;
        break;
    case Role::Cell:
        FeldSwitch(board, layer.field);
        if (IsUniform(board)) {
            banner = true;
            timer = true;
        }
        break;
    case Role::Third:
        quitPending = true;
        break;
    case Role::None:
    case Role::Edit:
        break;
    }
}

std::string StormModel::violations(const std::vector<ShownError>& errors) const {
    std::ostringstream out;
    if (quitPending) {
        if (form_->isVisible())
            out << "Beenden left the window open; ";
        return out.str();
    }
    for (int k = 1; k <= kFields; ++k) {
        if (FeldState[k] > 1)
            out << "flag " << k << " holds " << int{FeldState[k]} << "; ";
    }
    if (!IsReachable(FeldState))
        out << "board " << RowsOf(FeldState) << " cannot be switched back to gold; ";
    if (FeldState != board)
        out << "board " << RowsOf(FeldState) << ", expected " << RowsOf(board) << "; ";

    const bool game = screen == Screen::Game;
    for (const Layer& layer : layers_) {
        const bool shown = shows(layer.widget);
        if (layer.widget->isHidden() == shown)
            out << layer.widget->objectName().toStdString() << (shown ? " hidden" : " shown")
                << "; ";
    }

    if (form_->Image2->picture().cacheKey() !=
        art::Picture(game ? kShufflePicture : kStartPicture).cacheKey())
        out << "wrong first button face; ";
    if (form_->Image3->picture().cacheKey() !=
        art::Picture(game ? kMainMenuPicture : kInstructionsPicture).cacheKey())
        out << "wrong second button face; ";
    if (form_->Image4->picture().cacheKey() != art::Picture(kQuitPicture).cacheKey())
        out << "wrong third button face; ";

    const bool bannerShown = !form_->Label21->isHidden();
    if (form_->Timer1->Enabled() && !bannerShown)
        out << "timer runs without the banner; ";
    if (form_->Timer1->Enabled() != timer)
        out << "timer " << (timer ? "stopped" : "running") << "; ";
    if (form_->Edit1->text().size() > 2) {
        out << "entry holds " << form_->Edit1->text().size() << " characters:" << std::hex;
        for (QChar c : form_->Edit1->text())
            out << " U+" << static_cast<unsigned>(c.unicode());
        out << std::dec << "; ";
    }
    if (errors.size() != errorBoxes)
        out << errors.size() << " error boxes, expected " << errorBoxes << "; ";
    else if (!lastError.isEmpty() && errors.back().text != lastError)
        out << "error box says '" << errors.back().text.toStdString() << "'; ";
    return out.str();
}

} // namespace zelp::test
