// Seatrush on Windows: the main window on the native Win32 host, the player reached through a
// "Winamp v1.x" window or the system's media sessions. Everything the program needs is inside
// this one file.
#include <objbase.h>
#include <windows.h>
// windows.h first: shellapi.h needs its types.
#include <shellapi.h>

#include <exception>
#include <memory>

#include "deferredplayer.h"
#include "embedded.h"
#include "fonts_gdi.h"
#include "mainform_unit.h"
#include "picture.h"
#include "player.h"
#include "remote_option.h"
#include "remotehost_win32.h"
#include "text_win32.h"
#include "window_win32.h"

namespace {

using namespace seatrush;

void showStartupError(const char* message) {
    MessageBoxW(nullptr, ui::win32::widen(ui::errorBoxText(message)).c_str(),
                ui::win32::widen(ui::kApplicationTitle).c_str(), MB_OK | MB_ICONERROR);
}

// "--remote" among the program's arguments, read from the wide command line.
bool remoteAskedOnCommandLine() {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr) {
        return false;
    }
    const bool asked = remoteAsked(argc, argv);
    LocalFree(argv);
    return asked;
}

HICON loadIcon(HINSTANCE instance, int size) {
    return static_cast<HICON>(
        LoadImageW(instance, L"MAINICON", IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

// The form is attached to its window for exactly its own lifetime.
class Attached {
  public:
    Attached(ui::win32::Win32Window& window, ui::TForm& form) : window_(window) {
        window_.attach(&form);
    }
    ~Attached() { window_.attach(nullptr); }
    Attached(const Attached&) = delete;
    Attached& operator=(const Attached&) = delete;

  private:
    ui::win32::Win32Window& window_;
};

int run(HINSTANCE instance, int showCommand) {
    skin::Skin skin;
    try {
        skin = skin::loadSkin();
    } catch (const std::exception& error) {
        // The pictures are part of the program itself: without them there is no window to show,
        // and the failure must not pass for a normal end.
        showStartupError(error.what());
        return 1;
    }

    ui::win32::FontSet fonts;
    // The countdown's stand-in face travels inside the program and answers to its name.
    fonts.addEmbedded(skin::countdownFont(), ui::countdownFont().fallback);

    // Made once the window is on the screen (or at its first use): the media sessions (a thread
    // of their own, WinRT loaded) are not needed for the first paint.
    DeferredPlayer player(seatrush::player::makePlatformPlayer);
    const HICON icon = loadIcon(instance, GetSystemMetrics(SM_CXICON));
    const HICON smallIcon = loadIcon(instance, GetSystemMetrics(SM_CXSMICON));
    const ui::Rect bounds = ui::kForm1Bounds;
    // The taskbar button and Alt+Tab show the application's title.
    ui::win32::Win32Window window(instance, bounds, ui::win32::widen(ui::kApplicationTitle), icon,
                                  smallIcon, fonts);
    // Before the form takes the pictures: above 96 DPI the window draws each from its larger
    // set.
    window.useSkin(skin);
    // The phone remote's way into this thread; it outlives the form, which stops the remote's
    // server when it goes.
    ui::win32::Win32RemoteHost remoteHost(instance);
    ui::TForm1 form(window, skin, player);
    form.attachRemote(remoteHost);
    const Attached attached(window, form);
    window.show(showCommand);  // painted before it returns
    if (remoteAskedOnCommandLine()) {
        form.remoteLink()->turnOn();
    }
    // The painted window reaches the display from the message loop (Wine flushes window
    // surfaces there, a compositor takes its frame): the player is made a moment later.
    constexpr UINT kPlayerAfterShowMs = 300;
    UINT_PTR playerTimer = SetTimer(nullptr, 0, kPlayerAfterShowMs, nullptr);

    MSG message;
    int exitCode = 0;
    for (;;) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            exitCode = static_cast<int>(message.wParam);
            break;
        }
        if (got == -1) {
            break;  // no message queue any more: nothing left to run
        }
        if (message.hwnd == nullptr && message.message == WM_TIMER && playerTimer != 0 &&
            message.wParam == playerTimer) {
            KillTimer(nullptr, playerTimer);
            playerTimer = 0;
            player.makeNow();
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return exitCode;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    // The shell's calls (the credit link) want COM on the thread that makes them.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    int exitCode = 1;
    try {
        exitCode = run(instance, showCommand);
    } catch (const std::exception& error) {
        showStartupError(error.what());
    }
    if (SUCCEEDED(com)) {
        CoUninitialize();
    }
    return exitCode;
}
