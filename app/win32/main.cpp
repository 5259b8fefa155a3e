// Seatrush on Windows: the main window on the native Win32 host, the player reached through a
// "Winamp v1.x" window or the system's media sessions. Everything the program needs is inside
// this one file.
#include <objbase.h>
#include <windows.h>
// windows.h first: shellapi.h needs its types.
#include <shellapi.h>

#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "deferredplayer.h"
#include "embedded.h"
#include "fonts_gdi.h"
#include "mainform_unit.h"
#include "options.h"
#include "picture.h"
#include "player.h"
#include "remotehost_win32.h"
#include "storedbytes.h"
#include "taskfile.h"
#include "text_win32.h"
#include "window_win32.h"

namespace {

using namespace seatrush;

void showStartupError(const char* message) {
    MessageBoxW(nullptr, ui::win32::widen(ui::errorBoxText(message)).c_str(),
                ui::win32::widen(ui::kApplicationTitle).c_str(), MB_OK | MB_ICONERROR);
}

// Whether anything but blanks follows the program's name, read as CommandLineToArgvW reads that
// name: up to the next quote when it starts with one, else up to the first blank.
bool hasArguments(const wchar_t* line) {
    if (line == nullptr) {
        return false;
    }
    const wchar_t* at = line;
    if (*at == L'"') {
        ++at;
        while (*at != L'\0' && *at != L'"') {
            ++at;
        }
        if (*at == L'"') {
            ++at;
        }
    } else {
        while (*at != L'\0' && *at != L' ' && *at != L'\t') {
            ++at;
        }
    }
    while (*at == L' ' || *at == L'\t') {
        ++at;
    }
    return *at != L'\0';
}

// The arguments after the program's name, in UTF-8. A plain start does not load the shell's
// DLL for them (it is delay-loaded).
std::vector<std::string> arguments() {
    if (!hasArguments(GetCommandLineW())) {
        return {};
    }
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> out;
    for (int i = 1; wide != nullptr && i < count; ++i) {
        out.push_back(ui::win32::narrow(wide[i]));
    }
    LocalFree(wide);
    return out;
}

// Where the program was started with a stream to write to (a console, a pipe, a file), the
// text goes there; otherwise, with no console to read it in, into a message box.
void tell(DWORD stream, const std::string& text, UINT icon) {
    const HANDLE handle = GetStdHandle(stream);
    DWORD written = 0;
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE &&
        WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr)) {
        return;
    }
    MessageBoxW(nullptr, ui::win32::widen(text).c_str(),
                ui::win32::widen(ui::kApplicationTitle).c_str(), MB_OK | icon);
}

// The system's own language, for the program's own tasks.
std::string uiLanguage() {
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_GERMAN ? "de" : "en";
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
    // The command line first: help, the version and a bad option show no window.
    const ParsedOptions parsed = parseOptions(arguments());
    if (!parsed.ok()) {
        tell(STD_ERROR_HANDLE, parsed.error + "\n", MB_ICONERROR);
        return kBadCommandLine;
    }
    const Options& options = parsed.options;
    if (options.help || options.version) {
        tell(STD_OUTPUT_HANDLE, options.help ? helpText() : versionText(SEATRUSH_VERSION),
             MB_ICONINFORMATION);
        return 0;
    }
    TaskFile ownTasks;
    if (options.tasksFile) {
        ownTasks = readTaskFile(*options.tasksFile);
        if (!ownTasks.ok()) {
            tell(STD_ERROR_HANDLE, "seatrush: --tasks-file: " + ownTasks.error + "\n",
                 MB_ICONERROR);
            return kBadCommandLine;
        }
    }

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
    // The countdown's stand-in face travels inside the program and answers to its name. The
    // system copies it: read from the file, its image pages are never touched.
    {
        skin::StoredCopy face;
        fonts.addEmbedded(face.read(skin::countdownFont()), ui::countdownFont().fallback);
    }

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
    // The form takes the pictures over: no second copy of them is kept.
    ui::TForm1 form(window, std::move(skin), player);
    form.setLanguage(uiLanguage());
    if (options.tasksFile) {
        form.useTasks(std::move(ownTasks.tasks), true);
    }
    // Only what was asked for: with no options the game is the usual one.
    if (options.settings != GameSettings{}) {
        form.applySettings(options.settings);
    }
    form.attachRemote(remoteHost);
    const Attached attached(window, form);
    window.show(showCommand);  // painted before it returns
    if (options.roomView) {
        form.setRoomView(true);
    }
    if (options.remote) {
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
