#pragma once
// The Win32 host of a form: one borderless top-level window that carries its own taskbar
// button, painted from a back buffer through the form, with the window messages turned into the
// form's entry points and the form's requests served by the system.
//
// The program is per-monitor DPI aware: the window, its back buffer and its fonts are in device
// pixels at the DPI of the monitor it is on, and follow WM_DPICHANGED; the form keeps speaking
// 96-DPI (logical) coordinates, into which every mouse message is turned.

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "canvas_gdi.h"
#include "changed_tiles.h"
#include "control.h"
#include "fonts_gdi.h"
#include "form.h"
#include "host.h"
#include "picture.h"
#include "skinart.h"

namespace seatrush::ui::win32 {

// The keys and buttons of a mouse message (its wParam), Alt read apart since messages do not
// carry it, and whether the message is a double-click's second press.
TShiftState shiftState(WPARAM keys, bool alt, bool doubleClick);
// The pointer's place in a mouse message's lParam; negative outside the window's left or top
// edge while the window holds the capture.
Point messagePoint(LPARAM lParam);
// The window's key for a virtual-key code; none for every other key, and for any key with Ctrl
// or Alt held (those belong to the system's shortcuts). F10 counts only with Shift: the menu.
std::optional<Key> keyOf(WPARAM virtualKey, bool ctrlOrAlt, bool shift = false);
// Whether a key message (its lParam) is the system's repeat of a key held down.
bool isRepeat(LPARAM lParam);

class Win32Window final : public WindowHost {
  public:
    // Creates the window, not yet shown, at bounds (screen position, client size, in 96-DPI
    // units of the monitor at that position). icon and smallIcon (may be null) show on the
    // taskbar and in Alt+Tab beside the title.
    Win32Window(HINSTANCE instance, const Rect& bounds, const std::wstring& title, HICON icon,
                HICON smallIcon, FontSet& fonts);
    ~Win32Window() override;
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // From now on the form gets the window's input and paints it; null detaches it (before the
    // form goes).
    void attach(TForm* form);
    // Shows the window (showCommand as the program was started with) and paints it.
    void show(int showCommand);

    // Null once the window is gone.
    [[nodiscard]] HWND handle() const { return hwnd_; }
    [[nodiscard]] const GdiCanvas& backBuffer() const { return *canvas_; }
    // The window's DPI / 96.
    [[nodiscard]] double scale() const { return scale_; }
    // The skin the form is made with, so that above 96 DPI its pictures are drawn from the
    // larger sets the program carries. Without it they are made from the 1x pixels alone.
    void useSkin(const skin::Skin& skin);
    [[nodiscard]] const SkinArt& skinArt() const { return art_; }
    [[nodiscard]] Cursor cursor() const { return cursor_; }

    void invalidate(const Rect& area) override;
    void repaintNow(const Rect& area) override;
    void setTimer(bool running, int intervalMs) override;
    void setCursor(Cursor cursor) override;
    void setMouseCapture(bool on) override;
    void openUrl(const std::string& target) override;
    void handPressToWindowSystem(TClickTargets target, bool showWndContent) override;
    void showError(const std::string& text) override;
    void endProgram(int exitCode) override;
    void setFullScreen(bool on) override;
    Size measureText(std::string_view text, const FontSpec& font) override;
    // menu_win32.cpp: TrackPopupMenu, and the system's own dialogs.
    int showMenu(const std::vector<MenuItem>& menu, Point at) override;
    std::string chooseTextFile(const std::string& title) override;
    void showMessage(const std::string& text) override;

  private:
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool handleMouse(UINT message, WPARAM wParam, LPARAM lParam);
    bool handleKey(UINT message, WPARAM wParam, LPARAM lParam);
    void sized(Size client);
    void paint();
    // Paints the form into the back buffer over `device` (device pixels): the whole window as
    // a frame, drawn only where it changed, or a part of it as it is. The device rectangles
    // drawn; a part's reach a little beyond the area at a fractional scale.
    std::vector<Rect> compose(const Rect& device);
    // The tiles of those rectangles that the screen does not hold as they are, copied there.
    void send(const std::vector<Rect>& drawn);
    void newCanvas(Size device);
    void applyCursor() const;
    void dpiChanged(int dpi, const RECT& suggested);
    [[nodiscard]] Rect deviceRect(const Rect& logical) const;
    [[nodiscard]] Point logicalPoint(LPARAM lParam) const;

    FontSet& fonts_;
    Size clientSize_;  // logical
    double scale_ = 1.0;
    SkinArt art_{skin::Skin{}};
    std::unique_ptr<GdiCanvas> canvas_;  // as large as the client area, in device pixels
    ChangedTiles onScreen_;              // which of the back buffer's tiles the screen holds
    std::optional<RECT> normalPlace_;    // before the room view, to go back to exactly
    HWND hwnd_ = nullptr;
    TForm* form_ = nullptr;
    Cursor cursor_ = Cursor::arrow;
    bool trackingLeave_ = false;  // a leave notice is asked for: the pointer is inside
    bool f10IsMenu_ = false;      // the F10 held down was taken with Shift, as the menu key
    int exitCode_ = 0;
};

}  // namespace seatrush::ui::win32
