#include "mainform_unit.h"

#include <cstdlib>
#include <string_view>
#include <utility>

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

// The game's effects on this window's controls and on the player.
class TForm1::Effects final : public GameEffects {
  public:
    explicit Effects(TForm1& form) : form_(form) {}

    void send(std::string_view word) override { form_.controlwinamp(word); }
    void showCountdown() override { form_.ss->setVisible(true); }
    void hideCountdown() override { form_.ss->setVisible(false); }
    void setCountdown(int n) override { form_.ss->setCaption(std::to_string(n)); }
    void hidePressed(Sender sender) override {
        if (auto* control = dynamic_cast<TControl*>(static_cast<TObject*>(sender))) {
            control->setVisible(false);
        }
    }
    // The sign's area; the repaint that follows a hold and a continue puts it on the screen.
    void showHeld() override { form_.host().invalidate(kHeldSign); }
    void hideHeld() override { form_.host().invalidate(kHeldSign); }
    void showStart() override { form_.btn_start->setVisible(true); }
    void showStop() override { form_.btn_stop->setVisible(true); }
    void timerOn() override { form_.Timer1->setEnabled(true); }
    void timerOff() override { form_.Timer1->setEnabled(false); }
    // At once, so that the window shows the new state before a command to the player, which may
    // take a while, goes out.
    void repaint() override { form_.host().repaintNow(form_.clientRect()); }
    void gameBegins() override { form_.remote_.gameBegins(); }
    void gameEnds() override { form_.remote_.gameEnds(); }

  private:
    TForm1& form_;
};

namespace {

TglGraphicButton* makeButton(TForm& form, Rect bounds, skin::ButtonPictures pictures) {
    auto* button = form.make<TglGraphicButton>();
    button->setBounds(bounds);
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
      effects_(std::make_unique<Effects>(*this)),
      ownDraws_(draws != nullptr ? nullptr : std::make_unique<ClockSeededDraws>()),
      remote_(player),
      game_(*effects_, draws != nullptr ? *draws : *ownDraws_) {
    setCaption("Seatrush Game");

    // Created in this order, each above the ones before it.
    WndActImage1 = make<TWndActImage>();
    WndActImage1->setBounds(clientRect());  // aligned to the whole client area
    WndActImage1->setPicture(std::move(skin.background));

    btn_start = makeButton(*this, {37, 51, 197, 92}, std::move(skin.start));
    btn_close = makeButton(*this, {504, 269, 42, 37}, std::move(skin.close));

    timer_ = std::make_unique<TTimer>(host);
    Timer1 = timer_.get();

    glGraphicButton3 = makeButton(*this, {0, 252, 64, 56}, std::move(skin.help));

    Image1 = make<TImage>();
    Image1->setBounds({79, 175, 0, 0});
    Image1->setAutoSize(true);
    Image1->setPicture(std::move(skin.instructions));

    btn_stop = makeButton(*this, {37, 51, 197, 92}, std::move(skin.stop));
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
    game_.stopClick(Sender);
    publishState();
}

void TForm1::Timer1Timer(TObject*) {
    const std::int32_t before = game_.phase();
    game_.tick();
    // The tick that pauses the music (and the one that resumes it) repaints nothing in the
    // window, but the room view changes on it, for the players who cannot hear the stop.
    if (roomView_ && game_.phase() != before) {
        host().repaintNow(clientRect());
    }
    publishState();
}

void TForm1::keyPressed(Key key) {
    const std::int32_t phase = game_.phase();
    switch (key) {
        case Key::space:
        case Key::enter:
            if (phase == idle) {
                btn_startClick(btn_start);
            } else {
                btn_stopClick(btn_stop);
            }
            break;
        case Key::pageDown:
        case Key::right:
            if (phase == idle) {
                btn_startClick(btn_start);
            } else if (game_.held()) {
                game_.continueCountdown();
            } else {
                game_.holdCountdown();  // only in a pause
            }
            break;
        case Key::pageUp:
        case Key::left:
            if (phase != idle) {
                btn_stopClick(btn_stop);
            }
            break;
        case Key::h:
            if (game_.held()) {
                game_.continueCountdown();
            } else {
                game_.holdCountdown();
            }
            break;
        case Key::b:
        case Key::period:
        case Key::f11:
            setRoomView(!roomView_);
            break;
        case Key::escape:
            if (roomView_) {
                setRoomView(false);
            } else if (link_) {
                link_->closePanel();
            }
            break;
        case Key::f1:
            glGraphicButton3Click(glGraphicButton3);
            break;
        case Key::r:
            if (link_) {
                link_->toggle();
            }
            break;
    }
    publishState();
}

void TForm1::makeRoomArt() {
    // Stretched over a whole screen the 1x pictures blur: the 2x ones are used where the
    // program carries them for these very pictures, else the window's own.
    const skin::Picture& base = WndActImage1->Picture();
    skin::Picture background = skin::largerPictureOf("background", base, 2);
    const bool sharp = !background.empty();
    const Point origin = WndActImage1->boundsRect().topLeft();
    const auto cut = [&](std::string_view name, const TglGraphicButton& button) {
        const Point at = button.boundsRect().topLeft() - origin;
        skin::Picture glyph =
            sharp ? skin::largerPictureOf(name, button.GlyphPassive(), 2) : skin::Picture{};
        if (glyph.empty()) {
            // The window's own button over the window's own background.
            return cutFromBackground(button.GlyphPassive(), base, at);
        }
        return cutFromBackground(glyph, background, {2 * at.x, 2 * at.y});
    };
    roomStart_ = cut("start_passive", *btn_start);
    roomStop_ = cut("stop_passive", *btn_stop);
    roomBackground_ = sharp ? std::move(background) : base;
}

void TForm1::setRoomView(bool on) {
    roomView_ = on;
    if (on && roomBackground_.empty()) {
        makeRoomArt();
    }
    // A press under way on a control ends here: the view covers it.
    releaseCapture();
    host().setFullScreen(on);
    host().invalidate(clientRect());
    pointerMayHaveChanged();
}

RoomState TForm1::roomState() const {
    return {game_.phase(), game_.held(), ss->Visible(), ss->Caption()};
}

void TForm1::paint(Canvas& canvas, const Rect& area) const {
    TForm::paint(canvas, area);
    if (roomView_) {
        return;  // never the pairing code on the screen the guests see
    }
    if (link_) {
        link_->paint(canvas, area);
    }
    if (!game_.held()) {
        return;
    }
    const Rect clip = kHeldSign.intersected(area);
    if (clip.empty()) {
        return;
    }
    // Quiet: a small pause sign and two words beside the frozen digit.
    canvas.setClip(clip);
    const Point at = kHeldSign.topLeft();
    canvas.fillRect({at.x, at.y + 3, 3, 10}, clWhite);
    canvas.fillRect({at.x + 5, at.y + 3, 3, 10}, clWhite);
    FontSpec font = windowFont();
    font.bold = true;
    canvas.drawText({at.x + 12, at.y + 1}, "on hold", font, clWhite);
}

void TForm1::paintView(Canvas& canvas, const Rect& area) const {
    const RoomArt art{&roomBackground_, &roomStart_, &roomStop_};
    paintRoomView(canvas, host(), area, roomLayout(clientRect().size()), roomState(), art);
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
        remoteHost, host(), [this](remote::Command c) { remoteCommand(c); }, std::move(address),
        port);
    publishState();
}

void TForm1::remoteCommand(remote::Command command) {
    if (closing()) {
        return;
    }
    guarded([&] {
        const std::int32_t phase = game_.phase();
        switch (command) {
            case remote::Command::start:
                if (phase == idle) {
                    btn_startClick(btn_start);
                }
                break;
            case remote::Command::stop:
                if (phase != idle) {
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

void TForm1::publishState() {
    if (!link_) {
        return;
    }
    remote::Snapshot s;
    s.phase = game_.phase();
    s.held = game_.held();
    s.digit = ss->Visible() ? std::atoi(ss->Caption().c_str()) : 0;
    link_->publish(s);
}

}  // namespace seatrush::ui
