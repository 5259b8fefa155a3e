#include "manager.h"

#include <algorithm>
#include <string>
#include <utility>

#include "async_wait.h"
#include "debug_log.h"
#include "winrt_session.h"

namespace seatrush::player::smtc {

namespace {

// More sessions than this are not all looked at: the first ones listed are.
constexpr UINT32 kMostSessions = 64;

// The app a session belongs to (its AppUserModelID), empty when it cannot be read.
std::wstring appOf(const Combase& combase, abi::IGlobalSystemMediaTransportControlsSession* s) {
    HSTRING id = nullptr;
    std::wstring text;
    if (s != nullptr && SUCCEEDED(s->get_SourceAppUserModelId(&id)) && id != nullptr) {
        UINT32 length = 0;
        const PCWSTR raw = combase.windowsGetStringRawBuffer(id, &length);
        if (raw != nullptr) {
            text.assign(raw, length);
        }
        combase.windowsDeleteString(id);
    }
    return text;
}

// UTF-8, for the debug log.
std::string narrow(const std::wstring& wide) {
    if (wide.empty()) {
        return {};
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(std::max(size, 0)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size,
                        nullptr, nullptr);
    return text;
}

Ref<IUnknown> identity(IUnknown* object) {
    Ref<IUnknown> id;
    if (object != nullptr) {
        object->QueryInterface(abi::IID_Unknown, id.putVoid());
    }
    return id;
}

}  // namespace

void SessionManager::request() {
    if (absent_) {
        return;
    }
    requested_ = {};
    waitedOut_ = false;
    if (!statics_ &&
        FAILED(activationFactory(combase_, kSessionManagerClass, abi::IID_SessionManagerStatics,
                                 statics_.putVoid()))) {
        absent_ = true;  // stock Wine, or a Windows before 1809
        statics_ = {};
        return;
    }
    if (FAILED(statics_->RequestAsync(requested_.put()))) {
        requested_ = {};
    }
}

void SessionManager::takeRequested(Clock::time_point until) {
    if (!requested_) {
        return;
    }
    Ref<abi::IGlobalSystemMediaTransportControlsSessionManager> fresh;
    // Without a manager the first choice waits for it; a request that never completes costs
    // that one wait, and the next game's request replaces it.
    const bool wait = !manager_ && !waitedOut_;
    const Completion c =
        wait ? await(requested_.get(), until, fresh.put()) : poll(requested_.get(), fresh.put());
    if (c == Completion::timedOut) {
        waitedOut_ = waitedOut_ || wait;
        return;  // still on its way: the manager there is serves meanwhile
    }
    requested_ = {};
    waitedOut_ = false;
    if (c == Completion::completed && fresh) {
        manager_ = std::move(fresh);
    }
}

std::vector<SessionManager::Found> SessionManager::sessions(Clock::time_point until) {
    std::vector<Found> found;
    if (std::exchange(renewDue_, false) || (!manager_ && !requested_)) {
        request();
    }
    takeRequested(until);
    if (!manager_) {
        return found;
    }
    Ref<abi::ISessionList> list;
    UINT32 size = 0;
    const HRESULT hr = manager_->GetSessions(list.put());
    if (FAILED(hr) || !list || FAILED(list->get_Size(&size))) {
        if (isGone(hr)) {
            manager_ = {};  // the service went away: ask for a new one next time
            request();
        }
        return found;
    }
    Ref<abi::IGlobalSystemMediaTransportControlsSession> current;
    if (FAILED(manager_->GetCurrentSession(current.put()))) {
        current = {};
    }
    // The current session may come as an object of its own: it is known by its identity, else
    // by its app. Of several sessions of one app, the first listed counts as the current.
    const Ref<IUnknown> currentId = identity(current.get());
    const std::wstring currentApp = appOf(combase_, current.get());
    bool currentSeen = false;
    for (UINT32 i = 0; i < size && i < kMostSessions; ++i) {
        Found f;
        if (FAILED(list->GetAt(i, f.session.put())) || !f.session) {
            continue;
        }
        f.seen.current = currentId && identity(f.session.get()).get() == currentId.get();
        found.push_back(std::move(f));
    }
    for (Found& f : found) {
        currentSeen = currentSeen || f.seen.current;
    }
    if (!currentSeen && !currentApp.empty()) {
        for (Found& f : found) {
            if (appOf(combase_, f.session.get()) == currentApp) {
                f.seen.current = true;
                break;
            }
        }
    }
    for (Found& f : found) {
        f.seen.status = WinrtSession(f.session).sessionStatus();
        if (debuglog::on()) {
            f.app = narrow(appOf(combase_, f.session.get()));
        }
    }
    return found;
}

}  // namespace seatrush::player::smtc
