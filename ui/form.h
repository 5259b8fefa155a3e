#pragma once
// A form: the window's client area with its controls in creation order, the mouse routing
// between them, and painting. The host feeds it the window system's input through the entry
// points below and paints it on request; everything the form needs of the platform it asks
// through WindowHost.
//
// Routing: a mouse message goes to the topmost (last-created) visible control whose rectangle
// holds the pointer, or to the form itself when there is none. A left press captures the mouse
// for its control until the left release: every mouse message goes there meanwhile, also from
// outside it. After each input the control under the pointer is looked up again; when it has
// changed, the one the pointer left gets a leave notice and the new one an enter notice, and
// while a control holds the capture only that control gets them.

#include <bitset>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "control.h"
#include "host.h"

namespace seatrush::ui {

// The application's title: the text of the taskbar button and the caption of its error boxes.
inline constexpr const char* kApplicationTitle = "Seatrush";

// The text an error box shows for a message: a full stop is added when the message's last
// byte sorts after "." (as an unsigned byte, so any non-ASCII character counts as after).
std::string errorBoxText(std::string_view message);

// The keys the window acts on. Each host turns its own key codes into these and drops the rest.
// menu: the Menu key, or Shift+F10.
enum class Key {
    space,
    enter,
    pageDown,
    pageUp,
    right,
    left,
    h,
    b,
    period,
    f11,
    escape,
    f1,
    menu,
    r
};
inline constexpr std::size_t kKeyCount = 14;

class TForm : public TObject {
  public:
    TForm(WindowHost& host, Rect bounds);
    ~TForm() override;

    [[nodiscard]] WindowHost& host() const { return host_; }
    // The window's place on the screen and its client size.
    [[nodiscard]] const Rect& bounds() const { return bounds_; }
    [[nodiscard]] Rect clientRect() const { return {0, 0, bounds_.width, bounds_.height}; }
    [[nodiscard]] const std::string& Caption() const { return caption_; }
    void setCaption(std::string caption) { caption_ = std::move(caption); }
    [[nodiscard]] bool DoubleBuffered() const { return doubleBuffered_; }
    void setDoubleBuffered(bool on) { doubleBuffered_ = on; }

    // Creates a control owned by the form, on top of those before it.
    template <class C, class... Args>
    C* make(Args&&... args) {
        auto control = std::make_unique<C>(*this, std::forward<Args>(args)...);
        C* raw = control.get();
        controls_.push_back(std::move(control));
        return raw;
    }
    [[nodiscard]] const std::vector<std::unique_ptr<TControl>>& controls() const {
        return controls_;
    }
    // The topmost visible control whose rectangle holds p, or null.
    [[nodiscard]] TControl* controlAt(Point p) const;
    [[nodiscard]] TControl* captureControl() const { return capture_; }
    // The control that the pointer is on, as the last lookup found it.
    [[nodiscard]] TControl* pointerControl() const { return pointerControl_; }
    // Gives up the capture, for a control that hands its press on to the window system.
    void releaseCapture();

    // --- entry points for the host; positions in client coordinates ---
    void mouseDown(MouseButton button, TShiftState shift, Point pos);
    void mouseUp(MouseButton button, TShiftState shift, Point pos);
    void mouseMove(TShiftState shift, Point pos);
    // The pointer has left the window (and no capture brings its messages here).
    void mouseLeftWindow();
    // One tick of the window's timer.
    void timerTick();
    // Draws the visible controls in creation order, each clipped to its rectangle and to area;
    // while a view of the form's own covers them, that view instead.
    virtual void paint(Canvas& canvas, const Rect& area) const;
    // A key went down while the window has the keyboard focus. autoRepeat: the system's
    // repeat of a key held down. A key counts once until it comes up again, whatever the host
    // says of repeats.
    void keyDown(Key key, bool autoRepeat);
    void keyUp(Key key);
    // The keyboard focus went elsewhere: the keys held down will not be heard coming up.
    void focusLost();
    // The window's client area took another size (the room view, and back).
    void resized(Size clientSize);
    // The window system's request to close the window (taskbar, window manager, Alt+F4).
    void closeRequested();
    // Once the program is ending, no input reaches the controls any more.
    [[nodiscard]] bool closing() const { return closing_; }

  protected:
    // Runs an event handler; an error raised in it is shown in the error box and the program
    // goes on.
    template <class F>
    void guarded(F&& handler) {
        try {
            handler();
        } catch (const std::exception& error) {
            showError(error.what());
        } catch (...) {
            showError("Unknown error");
        }
    }
    void showError(std::string_view message);
    // Ends the program with the orderly exit.
    void endProgram();
    virtual void timerTicked() {}
    // A key down, once per press.
    virtual void keyPressed(Key) {}
    // While true, a view of the form's own covers the whole client area: the controls are
    // neither drawn nor reached by the mouse, and paintView draws instead.
    [[nodiscard]] virtual bool coveredByView() const { return false; }
    // A form with a menu of its own: the right button opens it on its release (at the
    // pointer) and reaches no control, so it never starts a drag or a click.
    [[nodiscard]] virtual bool hasMenu() const { return false; }
    virtual void openMenu(Point) {}
    virtual void paintView(Canvas&, const Rect&) const {}
    // Draws the controls alone, for a form that adds to them.
    void paintControls(Canvas& canvas, const Rect& area) const;
    // The pointer is looked up again, as after any input.
    void pointerMayHaveChanged() { lookUpPointer(); }

  private:
    void route(MouseButton button, TShiftState shift, Point pos, bool down);
    void lookUpPointer();
    TControl* target(Point pos) const;

    WindowHost& host_;
    Rect bounds_;
    std::string caption_;
    bool doubleBuffered_ = false;
    std::vector<std::unique_ptr<TControl>> controls_;
    TControl* capture_ = nullptr;
    TControl* pointerControl_ = nullptr;
    std::optional<Point> pointer_;
    Cursor cursor_ = Cursor::arrow;
    std::bitset<kKeyCount> keysDown_;
    bool closing_ = false;
    bool menuPress_ = false;  // the right button went down on a form with a menu
};

}  // namespace seatrush::ui
