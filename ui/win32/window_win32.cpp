#include "window_win32.h"

#include <shellapi.h>
#include <windowsx.h>

#include <cmath>
#include <exception>

#include "drag_win32.h"
#include "placement.h"
#include "scaledart.h"
#include "text_win32.h"

namespace seatrush::ui::win32 {
namespace {

constexpr const wchar_t* kWindowClass = L"SeatrushWindow";
constexpr UINT_PTR kTimerId = 1;

RECT toRect(const Rect& r) {
    return {r.left, r.top, r.right(), r.bottom()};
}

void registerClass(HINSTANCE instance, HICON icon, HICON smallIcon, WNDPROC proc) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // Double-clicks are reported as such: the controls tell a double-click's second press.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hIcon = icon;
    wc.hIconSm = smallIcon;
    wc.hCursor = nullptr;        // the form chooses the pointer's shape
    wc.hbrBackground = nullptr;  // the back buffer covers everything: nothing is erased
    wc.lpszClassName = kWindowClass;
    RegisterClassExW(&wc);  // already there from an earlier window of this process: kept
}

// The DPI calls of Windows 10 1607 and later, looked up at run time: on a system without them
// the screen's DPI stands for every monitor.
using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);

int screenDpi() {
    const HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
    if (screen != nullptr) {
        ReleaseDC(nullptr, screen);
    }
    return dpi > 0 ? dpi : 96;
}

int monitorDpi(HMONITOR monitor) {
    static const auto get = [] {
        const HMODULE shcore = LoadLibraryW(L"shcore.dll");
        return shcore != nullptr ? reinterpret_cast<GetDpiForMonitorFn>(reinterpret_cast<void*>(
                                       GetProcAddress(shcore, "GetDpiForMonitor")))
                                 : nullptr;
    }();
    UINT x = 0, y = 0;
    if (get != nullptr && monitor != nullptr &&
        get(monitor, 0 /* MDT_EFFECTIVE_DPI */, &x, &y) == S_OK && x > 0) {
        return static_cast<int>(x);
    }
    return screenDpi();
}

int windowDpi(HWND hwnd) {
    static const auto get = reinterpret_cast<GetDpiForWindowFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    const UINT dpi = get != nullptr ? get(hwnd) : 0;
    return dpi > 0 ? static_cast<int>(dpi)
                   : monitorDpi(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST));
}

// The window's rectangle in device pixels for a place and size in 96-DPI units of the monitor
// the place lands on (the nearest one, where it lands on none): the distance from the monitor's
// corner and the size scaled alike, then moved inside the monitor's work area by as little as
// it takes, so that no part of the window opens off screen or under the taskbar.
RECT placeOnMonitor(const Rect& bounds, double* scale) {
    const HMONITOR monitor = MonitorFromPoint({bounds.left, bounds.top}, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    const bool known = monitor != nullptr && GetMonitorInfoW(monitor, &info) != FALSE;
    const POINT corner = known ? POINT{info.rcMonitor.left, info.rcMonitor.top} : POINT{0, 0};
    *scale = usableScale(monitorDpi(monitor) / 96.0);
    Rect place{corner.x + toDevice(bounds.left - corner.x, *scale),
               corner.y + toDevice(bounds.top - corner.y, *scale), toDevice(bounds.width, *scale),
               toDevice(bounds.height, *scale)};
    if (known) {
        const RECT& w = info.rcWork;
        place = placeInside(place, {w.left, w.top, w.right - w.left, w.bottom - w.top});
    }
    return {place.left, place.top, place.right(), place.bottom()};
}

}  // namespace

TShiftState shiftState(WPARAM keys, bool alt, bool doubleClick) {
    TShiftState shift = 0;
    if ((keys & MK_SHIFT) != 0) {
        shift |= ssShift;
    }
    if ((keys & MK_CONTROL) != 0) {
        shift |= ssCtrl;
    }
    if (alt) {
        shift |= ssAlt;
    }
    if ((keys & MK_LBUTTON) != 0) {
        shift |= ssLeft;
    }
    if ((keys & MK_RBUTTON) != 0) {
        shift |= ssRight;
    }
    if ((keys & MK_MBUTTON) != 0) {
        shift |= ssMiddle;
    }
    if (doubleClick) {
        shift |= ssDouble;
    }
    return shift;
}

Point messagePoint(LPARAM lParam) {
    return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

std::optional<Key> keyOf(WPARAM virtualKey, bool ctrlOrAlt, bool shift) {
    if (ctrlOrAlt) {
        return std::nullopt;
    }
    switch (virtualKey) {
        case VK_SPACE:
            return Key::space;
        case VK_RETURN:
            return Key::enter;
        case VK_NEXT:
            return Key::pageDown;
        case VK_PRIOR:
            return Key::pageUp;
        case VK_RIGHT:
            return Key::right;
        case VK_LEFT:
            return Key::left;
        case 'H':
            return Key::h;
        case 'R':
            return Key::r;
        case 'B':
            return Key::b;
        case VK_OEM_PERIOD:
        case VK_DECIMAL:
            return Key::period;
        case VK_F11:
            return Key::f11;
        case VK_ESCAPE:
            return Key::escape;
        case VK_F1:
            return Key::f1;
        case VK_APPS:
            return Key::menu;
        case VK_F10:
            if (shift) {
                return Key::menu;
            }
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

// Bit 30: the key was already down before this message.
bool isRepeat(LPARAM lParam) {
    return (static_cast<unsigned long>(lParam) & (1UL << 30)) != 0;
}

Win32Window::Win32Window(HINSTANCE instance, const Rect& bounds, const std::wstring& title,
                         HICON icon, HICON smallIcon, FontSet& fonts)
    : fonts_(fonts), clientSize_(bounds.size()) {
    registerClass(instance, icon, smallIcon, &Win32Window::windowProc);
    const RECT place = placeOnMonitor(bounds, &scale_);
    newCanvas(deviceRect({0, 0, clientSize_.width, clientSize_.height}).size());
    // A pop-up has no frame, so the window is exactly the client area. WS_EX_APPWINDOW gives
    // it its own taskbar button and Alt+Tab entry; the system menu and the minimise box give
    // that button its usual menu and its click-to-minimise, with nothing drawn for them.
    hwnd_ = CreateWindowExW(WS_EX_APPWINDOW, kWindowClass, title.c_str(),
                            WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX, place.left, place.top,
                            place.right - place.left, place.bottom - place.top, nullptr, nullptr,
                            instance, this);
    if (hwnd_ == nullptr) {
        throw std::runtime_error("Error creating window: system error " +
                                 std::to_string(GetLastError()));
    }
    // The monitor the system put the window on may have another DPI than the one asked about.
    const int dpi = windowDpi(hwnd_);
    if (usableScale(dpi / 96.0) != scale_) {
        const double scale = usableScale(dpi / 96.0);
        const RECT resized{place.left, place.top, place.left + toDevice(bounds.width, scale),
                           place.top + toDevice(bounds.height, scale)};
        dpiChanged(dpi, resized);
    }
    if (icon != nullptr) {
        SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    }
    if (smallIcon != nullptr) {
        SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
    }
}

Win32Window::~Win32Window() {
    form_ = nullptr;
    if (hwnd_ != nullptr) {
        DestroyWindow(hwnd_);
    }
}

void Win32Window::useSkin(const skin::Skin& skin) {
    art_ = SkinArt(skin);
    // GdiCanvas reads the stored sets from the program's file: no decoded copy of them is kept,
    // and their image pages are never touched.
    art_.drawStoredSetsInPlace();
    art_.setScale(scale_);
    canvas_->forgetFrame();  // drawn with the art before
    if (hwnd_ != nullptr) {
        InvalidateRect(hwnd_, nullptr, FALSE);
    }
}

void Win32Window::newCanvas(Size device) {
    canvas_ = std::make_unique<GdiCanvas>(fonts_, device, scale_, &art_);
    onScreen_.reset(device);
}

Rect Win32Window::deviceRect(const Rect& logical) const {
    return scale_ == 1.0 ? logical : toDevice(logical, scale_);
}

Point Win32Window::logicalPoint(LPARAM lParam) const {
    const Point device = messagePoint(lParam);
    if (scale_ == 1.0) {
        return device;
    }
    return {toLogical(device.x, scale_), toLogical(device.y, scale_)};
}

// The new DPI's back buffer and fonts, and the place the system suggests: the window keeps its
// logical size on the monitor it has moved to.
void Win32Window::dpiChanged(int dpi, const RECT& suggested) {
    scale_ = usableScale(dpi / 96.0);
    newCanvas(deviceRect({0, 0, clientSize_.width, clientSize_.height}).size());
    if (hwnd_ != nullptr) {
        SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top,
                     suggested.right - suggested.left, suggested.bottom - suggested.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        InvalidateRect(hwnd_, nullptr, FALSE);
    }
}

void Win32Window::attach(TForm* form) {
    form_ = form;
    if (form_ != nullptr && hwnd_ != nullptr) {
        InvalidateRect(hwnd_, nullptr, FALSE);
    }
}

void Win32Window::show(int showCommand) {
    if (hwnd_ != nullptr) {
        ShowWindow(hwnd_, showCommand);
        UpdateWindow(hwnd_);
    }
}

void Win32Window::invalidate(const Rect& area) {
    if (hwnd_ != nullptr && !area.empty()) {
        const RECT r = toRect(deviceRect(area));
        InvalidateRect(hwnd_, &r, FALSE);
    }
}

// The area is painted into the back buffer at once (the whole window as a frame: only what
// changed since the last one is drawn again), and only the tiles that came out otherwise than
// the screen holds them are copied there; whatever else awaits painting (the system's, a
// control's) is painted before this returns too.
void Win32Window::repaintNow(const Rect& area) {
    if (hwnd_ == nullptr || area.empty()) {
        return;
    }
    const Rect device =
        deviceRect(area).intersected({0, 0, canvas_->size().width, canvas_->size().height});
    if (form_ != nullptr && !device.empty()) {
        send(compose(device));
    } else if (!device.empty()) {
        const RECT r = toRect(device);
        InvalidateRect(hwnd_, &r, FALSE);
    }
    UpdateWindow(hwnd_);
}

void Win32Window::send(const std::vector<Rect>& drawn) {
    std::vector<Rect> changed;
    for (const Rect& area : drawn) {
        const std::vector<Rect> tiles = onScreen_.changed(canvas_->bits(), area);
        changed.insert(changed.end(), tiles.begin(), tiles.end());
    }
    if (changed.empty()) {
        return;
    }
    const HDC dc = GetDC(hwnd_);
    if (dc == nullptr) {
        for (const Rect& area : drawn) {
            onScreen_.forget(area);
        }
        return;
    }
    for (const Rect& r : changed) {
        BitBlt(dc, r.left, r.top, r.width, r.height, canvas_->dc(), r.left, r.top, SRCCOPY);
    }
    ReleaseDC(hwnd_, dc);
}

void Win32Window::setTimer(bool running, int intervalMs) {
    if (hwnd_ == nullptr) {
        return;
    }
    if (running) {
        // Setting the same timer again starts its interval afresh.
        SetTimer(hwnd_, kTimerId, static_cast<UINT>(intervalMs > 0 ? intervalMs : 1), nullptr);
    } else {
        KillTimer(hwnd_, kTimerId);
    }
}

void Win32Window::applyCursor() const {
    SetCursor(LoadCursorW(nullptr, cursor_ == Cursor::hand ? IDC_HAND : IDC_ARROW));
}

void Win32Window::setCursor(Cursor cursor) {
    cursor_ = cursor;
    // At once while the pointer is ours; otherwise WM_SETCURSOR applies it on the way in.
    if (hwnd_ != nullptr && (trackingLeave_ || GetCapture() == hwnd_)) {
        applyCursor();
    }
}

void Win32Window::setMouseCapture(bool on) {
    if (hwnd_ == nullptr) {
        return;
    }
    if (on) {
        SetCapture(hwnd_);
    } else if (GetCapture() == hwnd_) {
        ReleaseCapture();
    }
}

void Win32Window::openUrl(const std::string& target) {
    ShellExecuteW(nullptr, L"open", widen(target).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void Win32Window::handPressToWindowSystem(TClickTargets target, bool showWndContent) {
    if (hwnd_ != nullptr) {
        seatrush::handPressToWindowSystem(hwnd_, hitTestCode(target), showWndContent);
    }
}

void Win32Window::setFullScreen(bool on) {
    if (hwnd_ == nullptr) {
        return;
    }
    if (on) {
        RECT place{};
        GetWindowRect(hwnd_, &place);
        if (!normalPlace_) {
            normalPlace_ = place;
        }
        // The monitor the window is on; a pop-up covering it is what Windows and its taskbar
        // take for a full-screen window.
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        if (GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &monitor) == 0) {
            return;
        }
        const RECT& r = monitor.rcMonitor;
        SetWindowPos(hwnd_, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOOWNERZORDER | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
        return;
    }
    if (!normalPlace_) {
        return;
    }
    const RECT r = *normalPlace_;
    normalPlace_.reset();
    SetWindowPos(hwnd_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOOWNERZORDER | SWP_NOZORDER | SWP_FRAMECHANGED);
}

// A back buffer of the new size; the form lays itself out for it and everything is drawn anew.
// The client size comes in device pixels; the form is told its logical size.
void Win32Window::sized(Size device) {
    if (device.width <= 0 || device.height <= 0 || device == canvas_->size()) {
        return;
    }
    newCanvas(device);
    const Size logical = scale_ == 1.0 ? device
                                       : Size{toLogical(device.width - 1, scale_) + 1,
                                              toLogical(device.height - 1, scale_) + 1};
    if (logical != clientSize_) {
        clientSize_ = logical;
        if (form_ != nullptr) {
            form_->resized(logical);
        }
    }
    InvalidateRect(hwnd_, nullptr, FALSE);
}

bool Win32Window::handleKey(UINT message, WPARAM wParam, LPARAM lParam) {
    // A key comes up whatever is held with it by then.
    const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    const bool ctrlOrAlt = down && (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0);
    // F10 comes as a system key: with Shift it is the menu's, and its release too, whatever is
    // held by then; alone it goes on to the system as ever.
    const bool shift = down ? GetKeyState(VK_SHIFT) < 0 : f10IsMenu_;
    const std::optional<Key> key = keyOf(wParam, ctrlOrAlt, shift);
    if (wParam == VK_F10) {
        f10IsMenu_ = down && key.has_value();
    }
    if (!key) {
        return false;
    }
    if (down) {
        form_->keyDown(*key, isRepeat(lParam));
    } else {
        form_->keyUp(*key);
    }
    return true;
}

void Win32Window::showError(const std::string& text) {
    MessageBoxW(hwnd_, widen(text).c_str(), widen(kApplicationTitle).c_str(), MB_OK | MB_ICONERROR);
}

void Win32Window::endProgram(int exitCode) {
    exitCode_ = exitCode;
    if (hwnd_ != nullptr) {
        DestroyWindow(hwnd_);  // its WM_DESTROY ends the message loop
    } else {
        PostQuitMessage(exitCode);
    }
}

// As the text is drawn: with the font made for the window's DPI, in logical pixels (rounded up,
// so that the text's box holds all of it).
Size Win32Window::measureText(std::string_view text, const FontSpec& font) {
    if (scale_ == 1.0) {
        return fonts_.measure(text, font);
    }
    const Size device = fonts_.measure(text, atScale(font, scale_));
    return {static_cast<int>(std::ceil(device.width / scale_ - 1e-7)),
            static_cast<int>(std::ceil(device.height / scale_ - 1e-7))};
}

LRESULT CALLBACK Win32Window::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto* self = static_cast<Win32Window*>(create->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self == nullptr) {
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    // Nothing may unwind through the system's frames: an error is shown, and the message loop
    // goes on, as for an error raised in an event handler.
    try {
        return self->handleMessage(message, wParam, lParam);
    } catch (const std::exception& error) {
        self->showError(errorBoxText(error.what()));
    } catch (...) {
        self->showError(errorBoxText("Unknown error"));
    }
    return 0;
}

bool Win32Window::handleMouse(UINT message, WPARAM wParam, LPARAM lParam) {
    const bool alt = GetKeyState(VK_MENU) < 0;
    const Point at = logicalPoint(lParam);
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            form_->mouseDown(MouseButton::left,
                             shiftState(wParam, alt, message == WM_LBUTTONDBLCLK), at);
            return true;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
            form_->mouseDown(MouseButton::right,
                             shiftState(wParam, alt, message == WM_RBUTTONDBLCLK), at);
            return true;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
            form_->mouseDown(MouseButton::middle,
                             shiftState(wParam, alt, message == WM_MBUTTONDBLCLK), at);
            return true;
        case WM_LBUTTONUP:
            form_->mouseUp(MouseButton::left, shiftState(wParam, alt, false), at);
            return true;
        case WM_RBUTTONUP:
            form_->mouseUp(MouseButton::right, shiftState(wParam, alt, false), at);
            return true;
        case WM_MBUTTONUP:
            form_->mouseUp(MouseButton::middle, shiftState(wParam, alt, false), at);
            return true;
        case WM_MOUSEMOVE:
            if (!trackingLeave_) {
                // One leave notice for each time the pointer comes in.
                TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd_, 0};
                trackingLeave_ = TrackMouseEvent(&track) != FALSE;
            }
            form_->mouseMove(shiftState(wParam, alt, false), at);
            return true;
        case WM_MOUSELEAVE:
            trackingLeave_ = false;
            form_->mouseLeftWindow();
            return true;
        default:
            return false;
    }
}

std::vector<Rect> Win32Window::compose(const Rect& device) {
    const Rect all{0, 0, canvas_->size().width, canvas_->size().height};
    if (device.intersected(all) == all) {
        canvas_->beginFrame();
        form_->paint(*canvas_, {0, 0, clientSize_.width, clientSize_.height});
        std::vector<Rect> drawn = canvas_->finishFrame();
        GdiFlush();
        return drawn;
    }
    // Part of the window: drawn as it is now, and again at the next whole frame.
    // The logical pixels the device pixels to paint belong to.
    Rect logical = device;
    if (scale_ != 1.0) {
        const int left = toLogical(device.left, scale_);
        const int top = toLogical(device.top, scale_);
        logical = {left, top, toLogical(device.right() - 1, scale_) + 1 - left,
                   toLogical(device.bottom() - 1, scale_) + 1 - top};
    }
    form_->paint(*canvas_, logical);
    GdiFlush();
    return {deviceRect(logical).intersected(all)};
}

void Win32Window::paint() {
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(hwnd_, &ps);
    const Rect area{ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
                    ps.rcPaint.bottom - ps.rcPaint.top};
    if (dc != nullptr && !area.empty()) {
        if (form_ != nullptr) {
            // What a frame drew is sent at once, beyond the area too (the next frame may not
            // draw it again); under Wine a window DC's copy also reaches the display sooner.
            send(compose(area));
        }
        GdiFlush();
        // The finished area in one step: nothing half-drawn reaches the screen.
        BitBlt(dc, area.left, area.top, area.width, area.height, canvas_->dc(), area.left, area.top,
               SRCCOPY);
    }
    EndPaint(hwnd_, &ps);
}

LRESULT Win32Window::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND hwnd = hwnd_;
    if (form_ != nullptr && handleMouse(message, wParam, lParam)) {
        return 0;
    }
    const bool key = message == WM_KEYDOWN || message == WM_KEYUP ||
                     ((message == WM_SYSKEYDOWN || message == WM_SYSKEYUP) && wParam == VK_F10);
    if (form_ != nullptr && key && handleKey(message, wParam, lParam)) {
        return 0;
    }
    switch (message) {
        case WM_PAINT:
            paint();
            return 0;
        case WM_SIZE:
            if (wParam != SIZE_MINIMIZED) {
                sized({LOWORD(lParam), HIWORD(lParam)});
            }
            return 0;
        case WM_KILLFOCUS:
            if (form_ != nullptr) {
                form_->focusLost();
            }
            break;
        case WM_ERASEBKGND:
            return 1;  // the back buffer covers the whole client area
        case WM_DPICHANGED:
            // The new DPI in both halves of wParam, the suggested place in lParam.
            if (lParam != 0) {
                dpiChanged(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            }
            return 0;
        case WM_SETCURSOR:
            if (LOWORD(lParam) == HTCLIENT) {
                applyCursor();
                return TRUE;
            }
            break;
        case WM_CAPTURECHANGED:
            // The capture went elsewhere (the system's move loop, a message box, another
            // program). The form's own capture ends at its next move with the left button up;
            // the system's is only ever released while it is still ours (setMouseCapture).
            return 0;
        case WM_TIMER:
            if (wParam == kTimerId && form_ != nullptr) {
                form_->timerTick();
            }
            return 0;
        case WM_CLOSE:
            // The taskbar's close, Alt+F4, the window manager's: the form ends the program.
            if (form_ != nullptr) {
                form_->closeRequested();
            } else {
                DestroyWindow(hwnd);
            }
            return 0;
        case WM_DESTROY:
            KillTimer(hwnd, kTimerId);
            PostQuitMessage(exitCode_);
            return 0;
        case WM_NCDESTROY:
            hwnd_ = nullptr;
            trackingLeave_ = false;
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            break;
        default:
            break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace seatrush::ui::win32
