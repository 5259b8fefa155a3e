// Reaches the media sessions as the program does, through combase loaded at run time, and
// prints what it found: the first line "no class 0x<hr>" (exit 1) or "factory <class name>",
// then, once the manager's RequestAsync has completed, "session <id> <status>" for each
// session and "current <id>|none". Usage: smtc_probe.exe

#include <initguid.h>  // defines the IIDs the Windows headers declare, in this file

#include <activation.h>
#include <roapi.h>
#include <windows.h>
#include <winstring.h>

#include <cstdio>

#include "media_control.h"

namespace {

namespace wmc = standin::wmc;

// Casting through a plain function pointer type lets the result of GetProcAddress convert to any
// signature F. A missing export comes back as nullptr, which main checks.
template <class F>
F entry(HMODULE module, const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// These are set by main before any printSession call; printSession calls them without checking.
decltype(&WindowsGetStringRawBuffer) g_rawBuffer = nullptr;
decltype(&WindowsDeleteString) g_deleteString = nullptr;

// Prints "<what> <app id> <status>". If GetPlaybackInfo fails or yields null, the status stays
// closed and prints as 0.
void printSession(const char* what, wmc::IGlobalSystemMediaTransportControlsSession* s) {
    HSTRING id = nullptr;
    s->get_SourceAppUserModelId(&id);
    wmc::IGlobalSystemMediaTransportControlsSessionPlaybackInfo* info = nullptr;
    wmc::PlaybackStatus status = wmc::PlaybackStatus::closed;
    if (SUCCEEDED(s->GetPlaybackInfo(&info)) && info != nullptr) {
        info->get_PlaybackStatus(&status);
        info->Release();
    }
    // %ls takes the wide buffer combase returns for the HSTRING. The string is deleted right after
    // printing.
    std::printf("%s %ls %d\n", what, g_rawBuffer(id, nullptr), static_cast<int>(status));
    g_deleteString(id);
}

}  // namespace

int main() {
    // combase is loaded at run time and its entry points looked up by name, instead of linking its
    // import library.
    const HMODULE combase = LoadLibraryW(L"combase.dll");
    const auto roInitialize = entry<decltype(&RoInitialize)>(combase, "RoInitialize");
    const auto getFactory =
        entry<decltype(&RoGetActivationFactory)>(combase, "RoGetActivationFactory");
    const auto createString = entry<decltype(&WindowsCreateString)>(combase, "WindowsCreateString");
    g_rawBuffer = entry<decltype(&WindowsGetStringRawBuffer)>(combase, "WindowsGetStringRawBuffer");
    g_deleteString = entry<decltype(&WindowsDeleteString)>(combase, "WindowsDeleteString");
    if (roInitialize == nullptr || getFactory == nullptr || createString == nullptr ||
        g_rawBuffer == nullptr || g_deleteString == nullptr) {
        std::printf("combase lacks the WinRT entry points\n");
        return 1;
    }
    // WinRT is initialized for this thread, in the multithreaded apartment, before any activation
    // call.
    roInitialize(RO_INIT_MULTITHREADED);
    const wchar_t* const name = wmc::kSessionManagerClass;
    HSTRING className = nullptr;
    // The length passed excludes the terminator, hence wcslen.
    createString(name, static_cast<UINT32>(wcslen(name)), &className);
    IActivationFactory* factory = nullptr;
    // combase looks the class up by its name. Whatever is registered under that name supplies this
    // factory.
    HRESULT hr = getFactory(className, IID_IActivationFactory, reinterpret_cast<void**>(&factory));
    g_deleteString(className);
    if (FAILED(hr) || factory == nullptr) {
        std::printf("no class 0x%08lx\n", static_cast<unsigned long>(hr));
        return 1;
    }
    HSTRING runtimeClass = nullptr;
    // The name the factory reports is printed, so the output shows which class answered.
    factory->GetRuntimeClassName(&runtimeClass);
    std::printf("factory %ls\n", g_rawBuffer(runtimeClass, nullptr));
    g_deleteString(runtimeClass);

    wmc::IGlobalSystemMediaTransportControlsSessionManagerStatics* statics = nullptr;
    // Asks for the statics by the id declared in media_control.h. A wrong id there shows up as "no
    // statics".
    hr =
        factory->QueryInterface(wmc::IID_SessionManagerStatics, reinterpret_cast<void**>(&statics));
    // The factory reference is dropped before hr is checked; only statics is kept.
    factory->Release();
    if (FAILED(hr)) {
        std::printf("no statics 0x%08lx\n", static_cast<unsigned long>(hr));
        return 1;
    }
    wmc::IAsyncManager* request = nullptr;
    statics->RequestAsync(&request);
    statics->Release();
    IAsyncInfo* info = nullptr;
    request->QueryInterface(IID_IAsyncInfo, reinterpret_cast<void**>(&info));
    AsyncStatus status = AsyncStatus::Started;
    // Polls every 10 ms, at most 200 times, so roughly 2 s. It stops as soon as the status leaves
    // Started.
    for (int i = 0; i < 200 && status == AsyncStatus::Started; ++i) {
        info->get_Status(&status);
        Sleep(status == AsyncStatus::Started ? 10 : 0);
    }
    info->Release();
    wmc::IGlobalSystemMediaTransportControlsSessionManager* manager = nullptr;
    // Any status but Completed, including one still Started after the wait, prints its number and
    // exits 1.
    if (status != AsyncStatus::Completed || FAILED(request->GetResults(&manager))) {
        std::printf("no manager (status %d)\n", static_cast<int>(status));
        request->Release();
        return 1;
    }
    request->Release();
    wmc::ISessionList* list = nullptr;
    manager->GetSessions(&list);
    UINT32 n = 0;
    list->get_Size(&n);
    // Sessions print in list order, and each reference from GetAt is released after printing.
    for (UINT32 i = 0; i < n; ++i) {
        wmc::IGlobalSystemMediaTransportControlsSession* s = nullptr;
        list->GetAt(i, &s);
        printSession("session", s);
        s->Release();
    }
    list->Release();
    wmc::IGlobalSystemMediaTransportControlsSession* current = nullptr;
    // A null current session is a normal outcome and prints as "current none".
    manager->GetCurrentSession(&current);
    if (current != nullptr) {
        printSession("current", current);
        current->Release();
    } else {
        std::printf("current none\n");
    }
    manager->Release();
    return 0;
}
