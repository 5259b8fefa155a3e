#pragma once
// The main window: the game's skinned window with its controls in their order, the one-second
// timer, and the game itself, which it binds to those controls. No toolkit: a host per
// platform shows it, feeds it the mouse and the timer, and paints it.

#include <memory>
#include <string_view>

#include "controller.h"
#include "form.h"
#include "graphicbutton.h"
#include "htmlabel.h"
#include "image.h"
#include "label.h"
#include "picture.h"
#include "player.h"
#include "remote.h"
#include "remotelink.h"
#include "roomview.h"
#include "timer.h"
#include "wndactimg.h"

namespace seatrush::ui {

// The window's place on the screen and its client size; without a border, the whole window.
inline constexpr Rect kForm1Bounds{620, 165, 550, 307};

// The credit link; the build sets both.
struct CreditLink {
    std::string target;
    std::string text;
};
CreditLink defaultCreditLink();

// Where the window shows that the countdown is held: beside the digit, below Start and Stop.
inline constexpr Rect kHeldSign{150, 161, 70, 16};

// The window's font ("MS Sans Serif", 8 points) and the countdown's ("Old English Text MT",
// 32 pixels, bold), each with the stand-in used where it is not installed (the countdown's at
// a size of its own).
FontSpec windowFont();
FontSpec countdownFont();

class TForm1 final : public TForm {
  public:
    // Creates the window with its controls and the game and runs the creation handler; the host
    // shows it. The controls take over the skin's pictures: a skin moved in is not copied.
    // draws defaults to a clock-seeded generator. Every reference must outlive the window.
    TForm1(WindowHost& host, skin::Skin skin, player::Player& player, DrawSource* draws = nullptr,
           CreditLink credit = defaultCreditLink());
    ~TForm1() override;

    // The controls, in the order of their creation, which is also their drawing order: each
    // lies above those before it and gets the mouse first where they overlap.
    TWndActImage* WndActImage1;
    TglGraphicButton* btn_start;
    TglGraphicButton* btn_close;
    TTimer* Timer1;
    TglGraphicButton* glGraphicButton3;
    TImage* Image1;
    TglGraphicButton* btn_stop;
    TLabel* ss;
    THTMLabel* HTMLabel1;

    // The event handlers, each taking the object that raised the event.
    void FormCreate(TObject* Sender);
    void btn_startClick(TObject* Sender);
    // Ends the program; the close comes at once: no input is handled after it.
    void btn_closeClick(TObject* Sender);
    void glGraphicButton3Click(TObject* Sender);
    void btn_stopClick(TObject* Sender);
    void Timer1Timer(TObject* Sender);

    // The player remote.
    void controlwinamp(std::string_view word);

    // The phone remote, where the host offers it; the key R turns it on and off.
    void attachRemote(RemoteHost& host, RemoteLink::AddressSource address = RemoteLink::lanAddress,
                      int port = remote::kDefaultPort);
    [[nodiscard]] RemoteLink* remoteLink() const { return link_.get(); }
    // A phone's command, on the window's thread: what the key of that name does.
    void remoteCommand(remote::Command command);

    [[nodiscard]] const GameController& game() const { return game_; }
    // Whether the window is the full-screen room view.
    [[nodiscard]] bool roomView() const { return roomView_; }
    // What the room view shows now.
    [[nodiscard]] RoomState roomState() const;

    void paint(Canvas& canvas, const Rect& area) const override;

  protected:
    void timerTicked() override;
    // The party keys: a remote's Page Down and Page Up (or Right and Left), Space and Enter,
    // H for the hold, B, "." and F11 for the room view, Escape to leave it, F1 for the help.
    void keyPressed(Key key) override;
    [[nodiscard]] bool coveredByView() const override { return roomView_; }
    void paintView(Canvas& canvas, const Rect& area) const override;

  private:
    class Effects;

    void setRoomView(bool on);
    void makeRoomArt();
    // The state after an event, for the phones.
    void publishState();

    std::unique_ptr<TTimer> timer_;
    std::unique_ptr<Effects> effects_;
    std::unique_ptr<DrawSource> ownDraws_;
    PlayerRemote remote_;
    GameController game_;
    bool roomView_ = false;
    // The pictures the room view stretches over a screen, made when it first shows: the 2x
    // set where the program carries it, the Start and Stop buttons cut from the background.
    skin::Picture roomBackground_;
    skin::Picture roomStart_;
    skin::Picture roomStop_;
    std::unique_ptr<RemoteLink> link_;
};

}  // namespace seatrush::ui
