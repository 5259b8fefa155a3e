#pragma once
// The main window: the game's skinned window with its controls in their order, the one-second
// timer, and the game itself, which it binds to those controls. No toolkit: a host per
// platform shows it, feeds it the mouse and the timer, and paints it.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controller.h"
#include "form.h"
#include "form1_effects.h"
#include "graphicbutton.h"
#include "htmlabel.h"
#include "image.h"
#include "label.h"
#include "picture.h"
#include "player.h"
#include "remote.h"
#include "remotelink.h"
#include "roomart.h"
#include "roomview.h"
#include "settings.h"
#include "tasks.h"
#include "timer.h"
#include "windownotes.h"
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

    // The host's settings, from the command line or the menu; from the next stretch or pause.
    void applySettings(const GameSettings& settings);
    // The tasks drawn at each stop: the program's own (in the system's language), or the
    // host's own list.
    void useTasks(std::vector<std::string> tasks, bool own);
    // The system's language ("de-DE", ...), for the program's own tasks.
    void setLanguage(std::string tag);
    void setRoomView(bool on);
    // The phone remote, where the host offers it; the key R turns it on and off.
    void attachRemote(RemoteHost& host, RemoteLink::AddressSource address = RemoteLink::lanAddress,
                      int port = remote::kDefaultPort);
    // The remote the hosts turn on from the command line; null until attached.
    [[nodiscard]] RemoteLink* remoteLink() const { return link_.get(); }

    void paint(Canvas& canvas, const Rect& area) const override;

  protected:
    void timerTicked() override;
    // The party keys (keymap.h).
    void keyPressed(Key key) override;
    [[nodiscard]] bool coveredByView() const override { return roomView_; }
    void paintView(Canvas& canvas, const Rect& area) const override;
    [[nodiscard]] bool hasMenu() const override { return true; }
    void openMenu(Point at) override;

  private:
    friend class Form1Effects;

    // A phone's command, on the window's thread: what the key of that name does.
    void remoteCommand(remote::Command command);
    void remoteSettings(const remote::SettingsChange& change);
    // What the room view shows now.
    [[nodiscard]] RoomState roomState() const;
    void menuChosen(const MenuItem& item);
    void loadTasks();
    void showWait(int secondsLeft);
    // After each tick: a task drawn as a pause begins, gone when it ends.
    void followPause(Phase before);
    void clearTask();
    [[nodiscard]] WindowNotes notes() const;
    // The state after an event, for the phones.
    void publishState();

    std::unique_ptr<TTimer> timer_;
    Form1Effects effects_{*this};
    std::unique_ptr<DrawSource> ownDraws_;
    PlayerRemote remote_;
    GameController game_;
    bool roomView_ = false;
    // Made when the room view first shows.
    RoomPictures roomPictures_;
    TaskBag tasks_;
    bool ownTasks_ = false;
    std::string language_ = "en";
    std::string task_;  // shown during this pause
    int waitLeft_ = 0;
    std::unique_ptr<RemoteLink> link_;
};

}  // namespace seatrush::ui
