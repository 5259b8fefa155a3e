#include "mainform_unit.h"

#include <chrono>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "heldsign.h"
#include "keymap.h"

#ifndef SEATRUSH_CREDIT_URL
#error "SEATRUSH_CREDIT_URL must be defined by the build"
#endif
#ifndef SEATRUSH_CREDIT_TEXT
#error "SEATRUSH_CREDIT_TEXT must be defined by the build"
#endif

namespace seatrush::ui {

CreditLink defaultCreditLink() {
    return {SEATRUSH_CREDIT_URL, SEATRUSH_CREDIT_TEXT};
}

FontSpec windowFont() {
    return {"MS Sans Serif", "DejaVu Sans", 11, false, false};
}

// The embedded blackletter stands in where the named face is not installed. Its figures are
// smaller than the named face's at one height: at 40 pixels the designed caption "15" measures
// the label's designed 34 pixels across, and a digit stands about 29 of its 38 rows tall.
FontSpec countdownFont() {
    return {"Old English Text MT", "UnifrakturCook", 32, true, false, 40};
}

namespace {

using skin::PictureId;

// A control's place in the window: the catalogue's row of the picture it shows.
constexpr Rect placeOf(PictureId id) {
    const skin::PictureEntry& e = *skin::entryOf(id);
    return {e.left, e.top, e.width, e.height};
}

// The background covers the whole client area, as the window's size is its own.
static_assert(placeOf(PictureId::background) ==
              Rect{0, 0, kForm1Bounds.width, kForm1Bounds.height});

// A button takes the place of its passive picture's row; its other states share it.
TglGraphicButton* makeButton(TForm& form, PictureId passive, skin::ButtonPictures pictures) {
    auto* button = form.make<TglGraphicButton>();
    button->setBounds(placeOf(passive));
    button->setGlyphPassive(std::move(pictures.passive));
    button->setGlyphActive(std::move(pictures.active));
    button->setGlyphPushed(std::move(pictures.pushed));
    button->setTransparent(true);
    return button;
}

}  // namespace

TForm1::TForm1(WindowHost& host, skin::Skin skin, player::Player& player, DrawSource* draws,
               CreditLink credit)
    : TForm(host, kForm1Bounds),
      ownDraws_(draws != nullptr ? nullptr : std::make_unique<ClockSeededDraws>()),
      remote_(player),
      game_(effects_, draws != nullptr ? *draws : *ownDraws_),
      // A random source of the tasks' own: the game's draws stay as they are.
      tasks_(
          static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count())) {
    tasks_.setTasks(builtInTasks("en"));
    setCaption("Seatrush Game");

    // Created in this order, each above the ones before it.
    WndActImage1 = make<TWndActImage>();
    WndActImage1->setBounds(placeOf(PictureId::background));
    WndActImage1->setPicture(std::move(skin.background));

    btn_start = makeButton(*this, PictureId::start_passive, std::move(skin.start));
    btn_close = makeButton(*this, PictureId::close_passive, std::move(skin.close));

    timer_ = std::make_unique<TTimer>(host);
    Timer1 = timer_.get();

    glGraphicButton3 = makeButton(*this, PictureId::help_passive, std::move(skin.help));

    Image1 = make<TImage>();
    Image1->setBounds(placeOf(PictureId::instructions));
    // Sized by its picture, so that a skin of the user's own shows whole.
    Image1->setAutoSize(true);
    Image1->setPicture(std::move(skin.instructions));

    btn_stop = makeButton(*this, PictureId::stop_passive, std::move(skin.stop));
    btn_stop->setVisible(false);

    ss = make<TLabel>();
    ss->setVisible(false);
    ss->setBounds({112, 144, 34, 38});
    ss->setFont(countdownFont());
    ss->setFontColor(clWhite);
    ss->setCaption("15");

    HTMLabel1 = make<THTMLabel>(std::move(credit.target), std::move(credit.text));
    HTMLabel1->setBounds({248, 288, 177, 17});
    HTMLabel1->setFont(windowFont());
    HTMLabel1->setURLColor(clWhite);
    HTMLabel1->setHoverFontColor(clYellow);

    btn_start->OnClick = [this](TObject* s) { btn_startClick(s); };
    btn_close->OnClick = [this](TObject* s) { btn_closeClick(s); };
    glGraphicButton3->OnClick = [this](TObject* s) { glGraphicButton3Click(s); };
    btn_stop->OnClick = [this](TObject* s) { btn_stopClick(s); };
    Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };

    FormCreate(this);
}

TForm1::~TForm1() = default;

void TForm1::FormCreate(TObject*) {
    game_.formCreate([this] { setDoubleBuffered(true); });
}

void TForm1::btn_startClick(TObject* Sender) {
    game_.startClick(Sender);
    publishState();
}

void TForm1::btn_stopClick(TObject* Sender) {
    clearTask();  // before the stop's repaint
    game_.stopClick(Sender);
    publishState();
}

void TForm1::Timer1Timer(TObject*) {
    const Phase before = game_.phase();
    game_.tick();
    followPause(before);
    // The tick that pauses the music (and the one that resumes it) repaints nothing in the
    // window, but the room view changes on it, for the players who cannot hear the stop.
    if (roomView_ && game_.phase() != before) {
        host().repaintNow(clientRect());
    }
    publishState();
}

void TForm1::keyPressed(Key key) {
    switch (keyAction(key, {game_.phase(), game_.held(), roomView_})) {
        case KeyAction::none:
            break;
        case KeyAction::start:
            btn_startClick(btn_start);
            break;
        case KeyAction::stop:
            btn_stopClick(btn_stop);
            break;
        case KeyAction::hold:
            game_.holdCountdown();
            break;
        case KeyAction::goOn:
            game_.continueCountdown();
            break;
        case KeyAction::toggleRoomView:
            setRoomView(!roomView_);
            break;
        case KeyAction::leaveRoomView:
            setRoomView(false);
            break;
        case KeyAction::closePairing:
            if (link_) {
                link_->closePanel();
            }
            break;
        case KeyAction::help:
            glGraphicButton3Click(glGraphicButton3);
            break;
        case KeyAction::menu:
            // From the keyboard: near the window's corner, or the screen's in the room view.
            openMenu({24, 24});
            break;
        case KeyAction::toggleRemote:
            if (link_) {
                link_->toggle();
            }
            break;
    }
    publishState();
}

void TForm1::setRoomView(bool on) {
    roomView_ = on;
    if (on && !roomPictures_.made()) {
        roomPictures_.make(*WndActImage1, *btn_start, *btn_stop);
    }
    // A press under way on a control ends here: the view covers it.
    releaseCapture();
    host().setFullScreen(on);
    host().invalidate(clientRect());
    pointerMayHaveChanged();
}

RoomState TForm1::roomState() const {
    return {game_.phase(),
            game_.held(),
            ss->Visible(),
            ss->Caption(),
            waitLeft_,
            task_,
            differencesFromDefaults(game_.settings())};
}

WindowNotes TForm1::notes() const {
    return {differencesFromDefaults(game_.settings()), waitLeft_, task_};
}

void TForm1::applySettings(const GameSettings& settings) {
    const bool tasksWereOn = game_.settings().tasks;
    game_.setSettings(settings);
    if (tasksWereOn && !game_.settings().tasks) {
        clearTask();
    }
    host().invalidate(roomView_ ? clientRect() : kSettingsNote);
    publishState();  // the phones show the settings too
}

void TForm1::useTasks(std::vector<std::string> tasks, bool own) {
    tasks_.setTasks(std::move(tasks));
    ownTasks_ = own;
}

void TForm1::setLanguage(std::string tag) {
    language_ = std::move(tag);
    if (!ownTasks_) {
        tasks_.setTasks(builtInTasks(language_));
    }
}

void TForm1::showWait(int secondsLeft) {
    waitLeft_ = secondsLeft;
    host().invalidate(roomView_ ? clientRect() : kWaitNote);
}

void TForm1::followPause(Phase before) {
    const Phase now = game_.phase();
    if (now == Phase::paused && before != Phase::paused && game_.settings().tasks) {
        task_ = tasks_.next();
        host().invalidate(roomView_ ? clientRect() : kTaskNote);
    } else if (now != Phase::paused && !task_.empty()) {
        clearTask();
    }
}

void TForm1::clearTask() {
    if (!task_.empty()) {
        task_.clear();
        host().invalidate(roomView_ ? clientRect() : kTaskNote);
    }
}

void TForm1::paint(Canvas& canvas, const Rect& area) const {
    TForm::paint(canvas, area);
    if (roomView_) {
        return;  // never the pairing code on the screen the guests see
    }
    if (game_.held()) {
        paintHeldSign(canvas, area, windowFont());
    }
    paintWindowNotes(canvas, host(), area, notes());
    if (link_) {
        link_->paint(canvas, area);  // the pairing code over everything else
    }
}

void TForm1::paintView(Canvas& canvas, const Rect& area) const {
    paintRoomView(canvas, host(), area, roomLayout(clientRect().size()), roomState(),
                  roomPictures_.art());
}

void TForm1::timerTicked() {
    Timer1->fire();
}

void TForm1::glGraphicButton3Click(TObject*) {
    Image1->setVisible(!Image1->Visible());
}

// Nothing is said to the player: a running game is simply left as it stands.
void TForm1::btn_closeClick(TObject*) {
    endProgram();
}

void TForm1::controlwinamp(std::string_view word) {
    remote_.controlwinamp(word);
}

void TForm1::attachRemote(RemoteHost& remoteHost, RemoteLink::AddressSource address, int port) {
    link_ = std::make_unique<RemoteLink>(
        remoteHost, host(), [this](remote::Command c) { remoteCommand(c); },
        [this](const remote::SettingsChange& c) { remoteSettings(c); }, std::move(address), port);
    publishState();
}

void TForm1::remoteCommand(remote::Command command) {
    if (closing()) {
        return;
    }
    guarded([&] {
        const Phase phase = game_.phase();
        switch (command) {
            case remote::Command::start:
                if (phase == Phase::idle) {
                    btn_startClick(btn_start);
                }
                break;
            case remote::Command::stop:
                if (phase != Phase::idle) {
                    btn_stopClick(btn_stop);
                }
                break;
            case remote::Command::hold:
                if (!game_.held()) {
                    game_.holdCountdown();  // only in a pause
                }
                break;
            case remote::Command::go:
                if (game_.held()) {
                    game_.continueCountdown();
                }
                break;
        }
    });
    // Also when nothing changed: the phone's answer waits for the state after its command.
    publishState();
}

// As the menu's: from the next stretch or pause, the one under way left as it is.
void TForm1::remoteSettings(const remote::SettingsChange& change) {
    if (closing()) {
        return;
    }
    guarded([&] { applySettings(remote::changed(game_.settings(), change)); });
    publishState();
}

void TForm1::publishState() {
    if (!link_) {
        return;
    }
    remote::Snapshot s;
    s.phase = game_.phase();
    s.held = game_.held();
    s.digit = ss->Visible() ? std::atoi(ss->Caption().c_str()) : 0;
    s.wait = s.phase == Phase::waiting ? waitLeft_ : 0;
    s.settings = game_.settings();
    link_->publish(s);
}

}  // namespace seatrush::ui
