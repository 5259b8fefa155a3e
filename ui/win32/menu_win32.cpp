// The window's menu through TrackPopupMenu, and the system's own file dialog and message box
// for what it offers.
#include "window_win32.h"

#include <commdlg.h>

#include <cmath>
#include <iterator>

#include "text_win32.h"

namespace seatrush::ui::win32 {

namespace {

// The menus are destroyed with the top one; each submenu belongs to its parent once appended.
HMENU build(const std::vector<MenuItem>& items) {
    HMENU menu = CreatePopupMenu();
    for (const MenuItem& item : items) {
        const std::wstring text = widen(item.text);
        switch (item.kind) {
            case MenuItem::Kind::separator:
                AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
                break;
            case MenuItem::Kind::submenu:
                AppendMenuW(menu, MF_POPUP | MF_STRING,
                            reinterpret_cast<UINT_PTR>(build(item.items)), text.c_str());
                break;
            default: {
                const UINT checked = item.checked ? MF_CHECKED : MF_UNCHECKED;
                AppendMenuW(menu, MF_STRING | checked, static_cast<UINT_PTR>(item.id),
                            text.c_str());
                if (item.kind == MenuItem::Kind::radio) {
                    MENUITEMINFOW info{};
                    info.cbSize = sizeof info;
                    info.fMask = MIIM_FTYPE;
                    info.fType = MFT_STRING | MFT_RADIOCHECK;
                    SetMenuItemInfoW(menu, static_cast<UINT>(item.id), FALSE, &info);
                }
                break;
            }
        }
    }
    return menu;
}

}  // namespace

int Win32Window::showMenu(const std::vector<MenuItem>& items, Point at) {
    if (hwnd_ == nullptr) {
        return 0;
    }
    HMENU menu = build(items);
    POINT screen{static_cast<LONG>(std::lround(at.x * scale_)),
                 static_cast<LONG>(std::lround(at.y * scale_))};
    ClientToScreen(hwnd_, &screen);
    // Without it the menu would not close when the user clicks elsewhere.
    SetForegroundWindow(hwnd_);
    const BOOL chosen =
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN,
                       screen.x, screen.y, 0, hwnd_, nullptr);
    DestroyMenu(menu);
    // The system's advice: a message afterwards lets the menu's own end go through.
    PostMessageW(hwnd_, WM_NULL, 0, 0);
    return static_cast<int>(chosen);
}

std::string Win32Window::chooseTextFile(const std::string& title) {
    wchar_t path[32768] = L"";
    const std::wstring caption = widen(title);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = hwnd_;
    dialog.lpstrFilter = L"Text files (*.txt)\0*.txt\0All files (*.*)\0*.*\0";
    dialog.lpstrFile = path;
    dialog.nMaxFile = static_cast<DWORD>(std::size(path));
    dialog.lpstrTitle = caption.c_str();
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (!GetOpenFileNameW(&dialog)) {
        return {};
    }
    return narrow(path);
}

void Win32Window::showMessage(const std::string& text) {
    MessageBoxW(hwnd_, widen(text).c_str(), widen(kApplicationTitle).c_str(),
                MB_OK | MB_ICONINFORMATION);
}

}  // namespace seatrush::ui::win32
