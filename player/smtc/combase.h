#pragma once
// combase's WinRT entry points, loaded at run time: the program file imports only what every
// Windows has, and still starts where combase lacks them (before Windows 8, or a Wine without
// WinRT); there the media sessions are simply absent.

#include <inspectable.h>
#include <roapi.h>
#include <windows.h>

namespace seatrush::player::smtc {

struct Combase {
    HRESULT(WINAPI* roInitialize)(RO_INIT_TYPE type);
    void(WINAPI* roUninitialize)();
    HRESULT(WINAPI* roGetActivationFactory)(HSTRING classId, REFIID iid, void** factory);
    HRESULT(WINAPI* windowsCreateString)(PCWSTR text, UINT32 length, HSTRING* string);
    HRESULT(WINAPI* windowsDeleteString)(HSTRING string);
    PCWSTR(WINAPI* windowsGetStringRawBuffer)(HSTRING string, UINT32* length);
};

// combase's entry points, or null when it or one of them is missing. Loaded once per process
// and never unloaded (the sessions' objects live in code it brings in).
const Combase* loadCombase();

// The activation factory of a runtime class, asked for `iid`; null (and the reason in the
// result) when the class is not there.
HRESULT activationFactory(const Combase& combase, const wchar_t* classId, REFIID iid,
                          void** factory);

}  // namespace seatrush::player::smtc
