/*
 * Loads combase.dll once per process and resolves six WinRT entry points into one static Combase
 * table. activationFactory then uses that table to turn a class name into an HSTRING, ask for the
 * factory and free the string again. A caller must get a non-null table from loadCombase before it
 * can call activationFactory.
 */
#include "combase.h"

#include <cwchar>
#include <mutex>

namespace seatrush::player::smtc {

namespace {

template <class Function>
bool resolve(HMODULE module, const char* name, Function& out) {
    // GetProcAddress gives a generic function pointer; the entry's true type is Function.
    out = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    return out != nullptr;
}

}  // namespace

const Combase* loadCombase() {
    static Combase combase{};
    static bool loaded = false;
    static std::once_flag once;
    // call_once makes concurrent first callers wait for the single load, and later calls reuse its
    // result without retrying.
    std::call_once(once, [] {
        const HMODULE module = LoadLibraryW(L"combase.dll");
        if (module == nullptr) {
            return;
        }
        // The && chain stops at the first missing entry, so loaded stays false. A partly filled
        // table is never handed out.
        loaded = resolve(module, "RoInitialize", combase.roInitialize) &&
                 resolve(module, "RoUninitialize", combase.roUninitialize) &&
                 resolve(module, "RoGetActivationFactory", combase.roGetActivationFactory) &&
                 resolve(module, "WindowsCreateString", combase.windowsCreateString) &&
                 resolve(module, "WindowsDeleteString", combase.windowsDeleteString) &&
                 resolve(module, "WindowsGetStringRawBuffer", combase.windowsGetStringRawBuffer);
    });
    return loaded ? &combase : nullptr;
}

HRESULT activationFactory(const Combase& combase, const wchar_t* classId, REFIID iid,
                          void** factory) {
    *factory = nullptr;
    // If creating the string fails, the factory stays null and the string's error is returned.
    HSTRING name = nullptr;
    HRESULT hr =
        combase.windowsCreateString(classId, static_cast<UINT32>(std::wcslen(classId)), &name);
    if (FAILED(hr)) {
        return hr;
    }
    hr = combase.roGetActivationFactory(name, iid, factory);
    // The name is deleted whether or not the factory lookup succeeded.
    combase.windowsDeleteString(name);
    return hr;
}

}  // namespace seatrush::player::smtc
