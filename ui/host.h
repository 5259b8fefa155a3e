#pragma once
// What the window's behaviour asks of the platform it runs on. One host per platform (ui/qt,
// ui/win32) implements it; tests implement it to record the requests.

#include <string>
#include <string_view>
#include <vector>

#include "canvas.h"
#include "clicktarget.h"
#include "geometry.h"
#include "menu.h"

namespace seatrush::ui {

enum class Cursor { arrow, hand };

class WindowHost {
  public:
    virtual ~WindowHost() = default;
    // Has the area repainted soon, by the window system's next paint.
    virtual void invalidate(const Rect& area) = 0;
    // Paints the area at once, before returning (through TForm::paint).
    virtual void repaintNow(const Rect& area) = 0;
    // Starts the window's one timer with a fresh interval, or stops it. Called only when the
    // timer's state or interval changes.
    virtual void setTimer(bool running, int intervalMs) = 0;
    // The pointer's shape while it is over the window.
    virtual void setCursor(Cursor cursor) = 0;
    // While on, every mouse message comes to the window, also from outside it.
    virtual void setMouseCapture(bool on) = 0;
    // Has the desktop open the address; the outcome is not looked at.
    virtual void openUrl(const std::string& target) = 0;
    // Hands the press in progress to the window system as a press on the part of the window's
    // frame that target names (the title bar, a border or corner, or nowhere), so that the
    // system moves or sizes the window with the pointer until the release. target is always
    // one of the enumeration's ten values. showWndContent: whether the window's contents
    // follow the pointer meanwhile.
    virtual void handPressToWindowSystem(TClickTargets target, bool showWndContent) = 0;
    // Shows the window full screen on the monitor it is on, as an ordinary full-screen window
    // for the window manager and the taskbar (on), or back at exactly the place and size it had
    // (off). The new client size comes back through TForm::resized, at once or once the system
    // has done it.
    virtual void setFullScreen(bool on) = 0;
    // The application's error box: captioned with the application's title, the error icon,
    // the text as given. Returns when the user has closed it.
    virtual void showError(const std::string& text) = 0;
    // Ends the program with the orderly exit: the window goes, the message loop ends, the
    // process ends with exitCode. No input reaches the window after this.
    virtual void endProgram(int exitCode) = 0;
    // Width of the text and height of its line in the font, as drawText would draw it.
    virtual Size measureText(std::string_view text, const FontSpec& font) = 0;

    // The window's menu as the platform's own popup, its top left corner at `at` (client
    // coordinates), worked with the mouse and the keyboard. Returns once it has closed: the id
    // of the item chosen, or 0 when it was closed without a choice (Escape, a click elsewhere).
    // The window's timer and painting go on meanwhile. A host without menus returns 0.
    virtual int showMenu(const std::vector<MenuItem>& /*menu*/, Point /*at*/) { return 0; }
    // The platform's own dialog for opening a text file: the path chosen, in UTF-8, or empty
    // when the user cancelled it.
    virtual std::string chooseTextFile(const std::string& /*title*/) { return {}; }
    // The application's information box, captioned with the application's title. Returns
    // when the user has closed it.
    virtual void showMessage(const std::string& /*text*/) {}
};

}  // namespace seatrush::ui
