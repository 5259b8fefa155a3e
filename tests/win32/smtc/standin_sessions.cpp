// The tests' stand-in for the system's media sessions: a DLL that Wine's combase loads for the
// class Windows.Media.Control.GlobalSystemMediaTransportControlsSessionManager once the test's
// prefix registers it under that name. These are the COM faces of sessions_model; its
// operations complete on the model's scheduler thread, where their Completed handlers run.
// It also exports StandinSessionsControl(command, reply, size), which runs one command of
// sessions_model.h, for tests that have the DLL in their own process.

#include <initguid.h>  // defines the IIDs the Windows headers declare, in this file

#include <activation.h>
#include <asyncinfo.h>
#include <objidl.h>
#include <windows.h>
#include <winstring.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "media_control.h"
#include "sessions_model.h"

namespace {

namespace wmc = standin::wmc;
namespace model = standin_sessions;
using wmc::IGlobalSystemMediaTransportControlsSession;

// IUnknown and IInspectable for an object of one or more interfaces; Self::cast(iid) says
// which of its interfaces answers an id (null: none).
template <class Self, class... Interfaces>
class Com : public Interfaces... {
  public:
    // Virtual, so `delete this` in Release destroys the whole derived object.
    virtual ~Com() = default;
    // Self::cast chooses the pointer for the id. Only on success is a reference added, and it
    // belongs to the caller.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) {
            return E_POINTER;
        }
        *out = static_cast<Self*>(this)->cast(iid);
        if (*out == nullptr) {
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    // Atomic because these objects are used both from callers' threads and from the model's
    // scheduler thread.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is copied before deleting, so no member is touched once the object may be
        // gone.
        const ULONG left = --refs_;
        if (left == 0) {
            delete this;
        }
        return left;
    }
    // Reports no interfaces at all; callers get interfaces only through QueryInterface.
    HRESULT STDMETHODCALLTYPE GetIids(ULONG* count, IID** iids) override {
        *count = 0;
        *iids = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HSTRING* name) override {
        // Each class gives its own runtime class name through kName.
        const wchar_t* n = Self::kName;
        return WindowsCreateString(n, static_cast<UINT32>(wcslen(n)), name);
    }
    HRESULT STDMETHODCALLTYPE GetTrustLevel(TrustLevel* level) override {
        *level = BaseTrust;
        return S_OK;
    }

  protected:
    // The ids every object answers with its first interface.
    static bool common(REFIID iid) {
        // These three ids map to the object's first interface; IAgileObject lets callers use the
        // object from any thread without marshaling.
        return iid == IID_IUnknown || iid == IID_IInspectable || iid == IID_IAgileObject;
    }

  private:
    // Starts at 1: whoever calls new owns that first reference. Returning a new object through an
    // out parameter hands that reference to the caller.
    std::atomic<ULONG> refs_{1};
};

// IAsyncOperation<Result>, with its IAsyncInfo. Completed (or canceled) once; the handler
// runs on the thread that completes it, or at once on the caller's when it comes later.
template <class Result>
class AsyncOperation final
    : public Com<AsyncOperation<Result>, wmc::IAsyncOperation<Result>, IAsyncInfo> {
  public:
    static constexpr const wchar_t* kName = L"Windows.Foundation.IAsyncOperation`1";
    using Handler = wmc::AsyncOperationCompletedHandler<Result>;

    // `iid` is the parameterized interface id this instance answers besides the common ones. `who`
    // and `what` only name the operation in the cancel log line.
    AsyncOperation(const GUID& iid, std::string who, std::string what)
        : iid_(iid), who_(std::move(who)), what_(std::move(what)) {}

    void* cast(REFIID iid) {
        if (this->common(iid) || iid == iid_) {
            return static_cast<wmc::IAsyncOperation<Result>*>(this);
        }
        if (iid == IID_IAsyncInfo) {
            return static_cast<IAsyncInfo*>(this);
        }
        return nullptr;
    }

    // From the model's thread.
    void complete(Result result) { finish(AsyncStatus::Completed, result); }

    // Accepts one handler for the operation's life. Still running, it is kept with a reference;
    // already finished, it is invoked at once on this thread with the final status.
    HRESULT STDMETHODCALLTYPE put_Completed(Handler* handler) override {
        if (handler == nullptr) {
            return E_INVALIDARG;
        }
        std::unique_lock lock(mutex_);
        // handlerSet_ stays true after finish clears handler_, so a second assignment is refused
        // even after completion.
        if (handler_ != nullptr || handlerSet_) {
            return static_cast<HRESULT>(0x80000018L);  // E_ILLEGAL_DELEGATE_ASSIGNMENT
        }
        handlerSet_ = true;
        if (status_ == AsyncStatus::Started) {
            handler->AddRef();
            handler_ = handler;
            return S_OK;
        }
        const AsyncStatus status = status_;
        // The lock is released before Invoke because the handler will likely call GetResults or
        // get_Status, which take the same non-recursive mutex.
        lock.unlock();
        handler->Invoke(this, status);  // already done: at once, on the caller's thread
        return S_OK;
    }
    // Returns null once the operation has finished, because finish takes the handler out.
    HRESULT STDMETHODCALLTYPE get_Completed(Handler** handler) override {
        const std::lock_guard lock(mutex_);
        *handler = handler_;
        if (handler_ != nullptr) {
            handler_->AddRef();
        }
        return S_OK;
    }
    // Results exist only after Completed; while Started or after Cancel, this fails with
    // E_ILLEGAL_METHOD_CALL.
    HRESULT STDMETHODCALLTYPE GetResults(Result* results) override {
        const std::lock_guard lock(mutex_);
        if (status_ != AsyncStatus::Completed) {
            return static_cast<HRESULT>(0x8000000EL);  // E_ILLEGAL_METHOD_CALL
        }
        *results = result_;
        // For an interface result, the caller gets its own reference; the operation keeps its one
        // until destroyed.
        if constexpr (std::is_pointer_v<Result>) {
            if (result_ != nullptr) {
                result_->AddRef();
            }
        }
        return S_OK;
    }

    // Every operation reports the same id and never an error code, since they only complete or are
    // canceled.
    HRESULT STDMETHODCALLTYPE get_Id(UINT32* id) override {
        *id = 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Status(AsyncStatus* status) override {
        const std::lock_guard lock(mutex_);
        *status = status_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_ErrorCode(HRESULT* code) override {
        *code = S_OK;
        return S_OK;
    }
    // Logged as "<who> <what> cancel", e.g. "a play cancel". The model still runs the operation,
    // and its later complete finds the status no longer Started and is ignored.
    HRESULT STDMETHODCALLTYPE Cancel() override {
        model::note(who_, what_ + " cancel");
        finish(AsyncStatus::Canceled, Result{});
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Close() override { return S_OK; }

  private:
    // Private, so only Release destroys it. It drops a handler that was stored but never invoked,
    // and the result's reference.
    ~AsyncOperation() override {
        if (handler_ != nullptr) {
            handler_->Release();
        }
        if constexpr (std::is_pointer_v<Result>) {
            if (result_ != nullptr) {
                result_->Release();
            }
        }
    }

    // The first call wins. Completion from the model and Cancel from a caller may race, and the
    // loser's result is discarded.
    void finish(AsyncStatus status, Result result) {
        Handler* handler = nullptr;
        {
            const std::lock_guard lock(mutex_);
            if (status_ != AsyncStatus::Started) {
                // A late interface result, such as a Manager arriving after Cancel, is released
                // here because nothing else holds it.
                if constexpr (std::is_pointer_v<Result>) {
                    if (result != nullptr) {
                        result->Release();
                    }
                }
                return;
            }
            status_ = status;
            // Takes over the reference passed in as `result`.
            result_ = result;
            handler = handler_;
            // Cleared under the lock, so the handler is invoked at most once.
            handler_ = nullptr;
        }
        if (handler != nullptr) {
            // Invoked outside the lock on the completing thread, then the stored reference is
            // dropped.
            handler->Invoke(this, status);
            handler->Release();
        }
    }

    const GUID iid_;
    const std::string who_;
    const std::string what_;
    std::mutex mutex_;
    AsyncStatus status_ = AsyncStatus::Started;
    // Zero or null until completion, which is what Cancel and GetResults rely on.
    Result result_{};
    Handler* handler_ = nullptr;
    bool handlerSet_ = false;
};

using AsyncBoolean = AsyncOperation<boolean>;

// Fixed capabilities. Record, fast forward, rewind, channel, shuffle, repeat and rate report
// false, matching the session methods that pass Op::other, which the model refuses.
class Controls final
    : public Com<Controls, wmc::IGlobalSystemMediaTransportControlsSessionPlaybackControls> {
  public:
    static constexpr const wchar_t* kName =
        L"Windows.Media.Control.GlobalSystemMediaTransportControlsSessionPlaybackControls";
    // The seekable flag is fixed when GetPlaybackInfo builds its snapshot.
    explicit Controls(bool seekable) : seekable_(seekable) {}
    void* cast(REFIID iid) {
        return common(iid) || iid == wmc::IID_PlaybackControls ? this : nullptr;
    }

    HRESULT STDMETHODCALLTYPE get_IsPlayEnabled(boolean* v) override { return yes(v); }
    HRESULT STDMETHODCALLTYPE get_IsPauseEnabled(boolean* v) override { return yes(v); }
    HRESULT STDMETHODCALLTYPE get_IsStopEnabled(boolean* v) override { return yes(v); }
    HRESULT STDMETHODCALLTYPE get_IsRecordEnabled(boolean* v) override { return no(v); }
    HRESULT STDMETHODCALLTYPE get_IsFastForwardEnabled(boolean* v) override { return no(v); }
    HRESULT STDMETHODCALLTYPE get_IsRewindEnabled(boolean* v) override { return no(v); }
    HRESULT STDMETHODCALLTYPE get_IsNextEnabled(boolean* v) override { return yes(v); }
    HRESULT STDMETHODCALLTYPE get_IsPreviousEnabled(boolean* v) override { return yes(v); }
    HRESULT STDMETHODCALLTYPE get_IsChannelUpEnabled(boolean* v) override { return no(v); }
    HRESULT STDMETHODCALLTYPE get_IsChannelDownEnabled(boolean* v) override { return no(v); }
    HRESULT STDMETHODCALLTYPE get_IsPlayPauseToggleEnabled(boolean* v) override { return yes(v); }
    HRESULT STDMETHODCALLTYPE get_IsShuffleEnabled(boolean* v) override { return no(v); }
    HRESULT STDMETHODCALLTYPE get_IsRepeatEnabled(boolean* v) override { return no(v); }
    HRESULT STDMETHODCALLTYPE get_IsPlaybackRateEnabled(boolean* v) override { return no(v); }
    HRESULT STDMETHODCALLTYPE get_IsPlaybackPositionEnabled(boolean* v) override {
        *v = seekable_ ? 1 : 0;
        return S_OK;
    }

  private:
    static HRESULT yes(boolean* v) {
        *v = 1;
        return S_OK;
    }
    static HRESULT no(boolean* v) {
        *v = 0;
        return S_OK;
    }
    const bool seekable_;
};

// A snapshot, as the system's are: read again for a later status.
class PlaybackInfo final
    : public Com<PlaybackInfo, wmc::IGlobalSystemMediaTransportControlsSessionPlaybackInfo> {
  public:
    static constexpr const wchar_t* kName =
        L"Windows.Media.Control.GlobalSystemMediaTransportControlsSessionPlaybackInfo";
    // Status and seekable flag are copied when built, so a later change needs a new
    // GetPlaybackInfo call.
    PlaybackInfo(model::Status status, bool seekable) : status_(status), seekable_(seekable) {}
    void* cast(REFIID iid) { return common(iid) || iid == wmc::IID_PlaybackInfo ? this : nullptr; }

    HRESULT STDMETHODCALLTYPE
    get_Controls(wmc::IGlobalSystemMediaTransportControlsSessionPlaybackControls** v) override {
        *v = new Controls(seekable_);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_PlaybackStatus(wmc::PlaybackStatus* v) override {
        *v = static_cast<wmc::PlaybackStatus>(status_);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_PlaybackType(IInspectable** v) override { return none(v); }
    HRESULT STDMETHODCALLTYPE get_AutoRepeatMode(IInspectable** v) override { return none(v); }
    HRESULT STDMETHODCALLTYPE get_PlaybackRate(IInspectable** v) override { return none(v); }
    HRESULT STDMETHODCALLTYPE get_IsShuffleActive(IInspectable** v) override { return none(v); }

  private:
    // Optional properties are reported as absent: null with S_OK.
    static HRESULT none(IInspectable** v) {
        *v = nullptr;
        return S_OK;
    }
    const model::Status status_;
    const bool seekable_;
};

// A snapshot of the position and the time it was read; the track always spans 0 to kTrackTicks.
class Timeline final
    : public Com<Timeline, wmc::IGlobalSystemMediaTransportControlsSessionTimelineProperties> {
  public:
    static constexpr const wchar_t* kName =
        L"Windows.Media.Control.GlobalSystemMediaTransportControlsSessionTimelineProperties";
    // 180 s × 10^7 ticks per second = 1800000000 ticks.
    static constexpr std::int64_t kTrackTicks = 180LL * 10000000;  // three minutes
    Timeline(std::int64_t position, std::int64_t when) : position_(position), when_(when) {}
    void* cast(REFIID iid) {
        return common(iid) || iid == wmc::IID_TimelineProperties ? this : nullptr;
    }

    HRESULT STDMETHODCALLTYPE get_StartTime(wmc::TimeSpan* v) override { return span(v, 0); }
    HRESULT STDMETHODCALLTYPE get_EndTime(wmc::TimeSpan* v) override {
        return span(v, kTrackTicks);
    }
    HRESULT STDMETHODCALLTYPE get_MinSeekTime(wmc::TimeSpan* v) override { return span(v, 0); }
    HRESULT STDMETHODCALLTYPE get_MaxSeekTime(wmc::TimeSpan* v) override {
        return span(v, kTrackTicks);
    }
    // The position in ticks as read when the object was built.
    HRESULT STDMETHODCALLTYPE get_Position(wmc::TimeSpan* v) override { return span(v, position_); }
    HRESULT STDMETHODCALLTYPE get_LastUpdatedTime(wmc::DateTime* v) override {
        v->universalTime = when_;
        return S_OK;
    }

  private:
    static HRESULT span(wmc::TimeSpan* v, std::int64_t ticks) {
        v->duration = ticks;
        return S_OK;
    }
    const std::int64_t position_;
    const std::int64_t when_;
};

// The COM face of one model session. Each read asks the model again, so answers reflect the state
// at the moment of the call.
class Session final : public Com<Session, IGlobalSystemMediaTransportControlsSession> {
  public:
    static constexpr const wchar_t* kName =
        L"Windows.Media.Control.GlobalSystemMediaTransportControlsSession";
    // id_ is the narrow id used for log lines and operation names.
    explicit Session(model::SessionRef s) : s_(std::move(s)), id_(narrow(model::idOf(s_))) {}
    void* cast(REFIID iid) { return common(iid) || iid == wmc::IID_Session ? this : nullptr; }

    HRESULT STDMETHODCALLTYPE get_SourceAppUserModelId(HSTRING* v) override {
        const std::wstring id = model::idOf(s_);
        return WindowsCreateString(id.c_str(), static_cast<UINT32>(id.size()), v);
    }
    // Media properties are not offered: null out value and E_NOTIMPL.
    HRESULT STDMETHODCALLTYPE TryGetMediaPropertiesAsync(IInspectable** op) override {
        *op = nullptr;
        return E_NOTIMPL;
    }
    // The position and the time are read under separate locks. The time is turned back into 100-ns
    // ticks since 1601 by multiplying by 10000 and adding the 1970 offset, the inverse of unixMs.
    HRESULT STDMETHODCALLTYPE GetTimelineProperties(
        wmc::IGlobalSystemMediaTransportControlsSessionTimelineProperties** v) override {
        // DateTime: 100-ns ticks since 1601.
        *v = new Timeline(model::positionTicksOf(s_),
                          model::unixMs() * 10000 + 116444736000000000LL);
        return S_OK;
    }
    // A new snapshot on every call, owned by the caller.
    HRESULT STDMETHODCALLTYPE
    GetPlaybackInfo(wmc::IGlobalSystemMediaTransportControlsSessionPlaybackInfo** v) override {
        *v = new PlaybackInfo(model::statusOf(s_), model::seekableOf(s_));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE TryPlayAsync(wmc::IAsyncBoolean** op) override {
        return start(model::Op::play, 0, op);
    }
    HRESULT STDMETHODCALLTYPE TryPauseAsync(wmc::IAsyncBoolean** op) override {
        return start(model::Op::pause, 0, op);
    }
    HRESULT STDMETHODCALLTYPE TryStopAsync(wmc::IAsyncBoolean** op) override {
        return start(model::Op::stop, 0, op);
    }
    // Every operation the model has no case for goes as Op::other: refused, completing with false
    // after the session's delay.
    HRESULT STDMETHODCALLTYPE TryRecordAsync(wmc::IAsyncBoolean** op) override {
        return start(model::Op::other, 0, op);
    }
    HRESULT STDMETHODCALLTYPE TryFastForwardAsync(wmc::IAsyncBoolean** op) override {
        return start(model::Op::other, 0, op);
    }
    HRESULT STDMETHODCALLTYPE TryRewindAsync(wmc::IAsyncBoolean** op) override {
        return start(model::Op::other, 0, op);
    }
    HRESULT STDMETHODCALLTYPE TrySkipNextAsync(wmc::IAsyncBoolean** op) override {
        return start(model::Op::next, 0, op);
    }
    HRESULT STDMETHODCALLTYPE TrySkipPreviousAsync(wmc::IAsyncBoolean** op) override {
        return start(model::Op::previous, 0, op);
    }
    HRESULT STDMETHODCALLTYPE TryChangeChannelUpAsync(wmc::IAsyncBoolean** op) override {
        return start(model::Op::other, 0, op);
    }
    HRESULT STDMETHODCALLTYPE TryChangeChannelDownAsync(wmc::IAsyncBoolean** op) override {
        return start(model::Op::other, 0, op);
    }
    HRESULT STDMETHODCALLTYPE TryTogglePlayPauseAsync(wmc::IAsyncBoolean** op) override {
        return start(model::Op::toggle, 0, op);
    }
    HRESULT STDMETHODCALLTYPE TryChangeAutoRepeatModeAsync(std::int32_t,
                                                           wmc::IAsyncBoolean** op) override {
        return start(model::Op::other, 0, op);
    }
    HRESULT STDMETHODCALLTYPE TryChangePlaybackRateAsync(double, wmc::IAsyncBoolean** op) override {
        return start(model::Op::other, 0, op);
    }
    HRESULT STDMETHODCALLTYPE TryChangeShuffleActiveAsync(boolean,
                                                          wmc::IAsyncBoolean** op) override {
        return start(model::Op::other, 0, op);
    }
    HRESULT STDMETHODCALLTYPE TryChangePlaybackPositionAsync(std::int64_t position,
                                                             wmc::IAsyncBoolean** op) override {
        // The position goes to the model in ticks; the model logs and stores it in ms.
        return start(model::Op::seek, position, op);
    }
    // Events are taken and logged, never raised: the sessions are read, not followed.
    HRESULT STDMETHODCALLTYPE
    add_TimelinePropertiesChanged(IUnknown*, wmc::EventRegistrationToken* t) override {
        // Only logged as "subscribe <event>"; no handler is kept or ever called.
        return subscribe("TimelinePropertiesChanged", t);
    }
    HRESULT STDMETHODCALLTYPE
    remove_TimelinePropertiesChanged(wmc::EventRegistrationToken) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE add_PlaybackInfoChanged(IUnknown*,
                                                      wmc::EventRegistrationToken* t) override {
        return subscribe("PlaybackInfoChanged", t);
    }
    HRESULT STDMETHODCALLTYPE remove_PlaybackInfoChanged(wmc::EventRegistrationToken) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE add_MediaPropertiesChanged(IUnknown*,
                                                         wmc::EventRegistrationToken* t) override {
        return subscribe("MediaPropertiesChanged", t);
    }
    HRESULT STDMETHODCALLTYPE remove_MediaPropertiesChanged(wmc::EventRegistrationToken) override {
        return S_OK;
    }

  private:
    // Truncates each wchar_t to a char, which keeps ASCII ids exact.
    static std::string narrow(const std::wstring& w) { return {w.begin(), w.end()}; }

    // Creates the operation, hands the model a callback and returns the operation at once;
    // completion comes later through the model.
    HRESULT start(model::Op op, std::int64_t arg, wmc::IAsyncBoolean** out) {
        if (out == nullptr) {
            return E_POINTER;
        }
        // The first reference is the caller's, handed over through *out.
        auto* operation = new AsyncBoolean(wmc::IID_AsyncBoolean, id_, model::nameOf(op));
        operation->AddRef();  // the model's, until it completes
        // The callback may run on the scheduler thread before *out is even set when the delay is
        // 0. The model's reference keeps the object alive, and a later put_Completed finds it
        // finished and invokes at once.
        model::operate(s_, op, arg, [operation](bool result) {
            // Completes, then drops the model's reference; if the caller has already released its
            // own, this deletes the operation.
            operation->complete(result ? 1 : 0);
            operation->Release();
        });
        *out = operation;
        return S_OK;
    }
    HRESULT subscribe(const char* event, wmc::EventRegistrationToken* token) {
        model::note(id_, std::string("subscribe ") + event);
        // Every subscription gets token 1, and the remove methods ignore the token they are given.
        token->value = 1;
        return S_OK;
    }

    const model::SessionRef s_;
    const std::string id_;
};

// One object per session, as the system has it: the current session and the same session in
// the list are one object. Holds a reference to each for as long as the DLL is loaded.
Session* objectOf(const model::SessionRef& s) {
    // Keeps one COM object per model session for the life of the process, so the current session
    // and its list entry compare equal.
    static std::mutex mutex;
    // Keyed by the model pointer. Holding the SessionRef keeps that session from being freed and
    // its address reused by a new one, so a key never stands for two sessions. The map's reference
    // is each object's first, never released.
    static auto* objects = new std::map<model::Session*, std::pair<model::SessionRef, Session*>>;
    const std::lock_guard lock(mutex);
    // operator[] adds an empty entry the first time a session is seen; the null object marks it as
    // new.
    auto& entry = (*objects)[s.get()];
    if (entry.second == nullptr) {
        entry = {s, new Session(s)};
    }
    // A reference for the caller on top of the map's.
    entry.second->AddRef();
    return entry.second;
}

// The objects for the sessions listed when GetSessions ran; later session or close commands do not
// change it.
class SessionList final : public Com<SessionList, wmc::ISessionList> {
  public:
    static constexpr const wchar_t* kName =
        L"Windows.Foundation.Collections.IVectorView`1<Windows.Media.Control."
        L"GlobalSystemMediaTransportControlsSession>";
    explicit SessionList(const std::vector<model::SessionRef>& all) {
        for (const auto& s : all) {
            // objectOf adds one reference per item, which the destructor releases.
            items_.push_back(objectOf(s));
        }
    }
    void* cast(REFIID iid) { return common(iid) || iid == wmc::IID_SessionList ? this : nullptr; }

    HRESULT STDMETHODCALLTYPE GetAt(UINT32 i,
                                    IGlobalSystemMediaTransportControlsSession** item) override {
        // Out of range: null item and E_BOUNDS.
        if (i >= items_.size()) {
            *item = nullptr;
            return static_cast<HRESULT>(0x8000000BL);  // E_BOUNDS
        }
        *item = items_[i];
        items_[i]->AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Size(UINT32* size) override {
        *size = static_cast<UINT32>(items_.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE IndexOf(IGlobalSystemMediaTransportControlsSession* value,
                                      UINT32* index, boolean* found) override {
        for (UINT32 i = 0; i < items_.size(); ++i) {
            // Pointer identity works because objectOf returns one object per session, e.g. the
            // object from GetCurrentSession is found at its index in the list.
            if (items_[i] == value) {
                *index = i;
                *found = 1;
                return S_OK;
            }
        }
        *index = 0;
        *found = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetMany(UINT32 start, UINT32 capacity,
                                      IGlobalSystemMediaTransportControlsSession** items,
                                      UINT32* actual) override {
        UINT32 n = 0;
        // Copies from `start` until the list or `capacity` runs out, each item with a reference
        // for the caller. A start at or past the end copies nothing and sets actual to 0.
        for (UINT32 i = start; i < items_.size() && n < capacity; ++i, ++n) {
            items[n] = items_[i];
            items_[i]->AddRef();
        }
        *actual = n;
        return S_OK;
    }

  private:
    ~SessionList() override {
        for (Session* s : items_) {
            s->Release();
        }
    }
    std::vector<Session*> items_;
};

// The manager keeps no state of its own; each call asks the model, which logs it.
class Manager final : public Com<Manager, wmc::IGlobalSystemMediaTransportControlsSessionManager> {
  public:
    static constexpr const wchar_t* kName =
        L"Windows.Media.Control.GlobalSystemMediaTransportControlsSessionManager";
    void* cast(REFIID iid) {
        return common(iid) || iid == wmc::IID_SessionManager ? this : nullptr;
    }

    HRESULT STDMETHODCALLTYPE
    GetCurrentSession(IGlobalSystemMediaTransportControlsSession** result) override {
        // With no current session, the result is null and the call still returns S_OK.
        const model::SessionRef s = model::current();
        *result = s ? objectOf(s) : nullptr;
        return S_OK;
    }
    // A new list, whose first reference goes to the caller.
    HRESULT STDMETHODCALLTYPE GetSessions(wmc::ISessionList** result) override {
        *result = new SessionList(model::sessions());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE add_CurrentSessionChanged(IUnknown*,
                                                        wmc::EventRegistrationToken* t) override {
        return subscribe("CurrentSessionChanged", t);
    }
    HRESULT STDMETHODCALLTYPE remove_CurrentSessionChanged(wmc::EventRegistrationToken) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE add_SessionsChanged(IUnknown*,
                                                  wmc::EventRegistrationToken* t) override {
        return subscribe("SessionsChanged", t);
    }
    HRESULT STDMETHODCALLTYPE remove_SessionsChanged(wmc::EventRegistrationToken) override {
        return S_OK;
    }

  private:
    // Logged under "-", since these events belong to the manager and not to a session.
    static HRESULT subscribe(const char* event, wmc::EventRegistrationToken* token) {
        model::note("-", std::string("subscribe ") + event);
        token->value = 1;
        return S_OK;
    }
};

using AsyncManager = AsyncOperation<wmc::IGlobalSystemMediaTransportControlsSessionManager*>;

// The class's activation factory: IActivationFactory and the manager's statics (RequestAsync).
class ManagerFactory final
    : public Com<ManagerFactory, IActivationFactory,
                 wmc::IGlobalSystemMediaTransportControlsSessionManagerStatics> {
  public:
    // Reports the manager's class name, the one DllGetActivationFactory checks for.
    static constexpr const wchar_t* kName =
        L"Windows.Media.Control.GlobalSystemMediaTransportControlsSessionManager";
    void* cast(REFIID iid) {
        // The common ids get the IActivationFactory face; the statics interface is reached only by
        // its own id.
        if (common(iid) || iid == IID_IActivationFactory) {
            return static_cast<IActivationFactory*>(this);
        }
        if (iid == wmc::IID_SessionManagerStatics) {
            return static_cast<wmc::IGlobalSystemMediaTransportControlsSessionManagerStatics*>(
                this);
        }
        return nullptr;
    }
    // The manager is had through RequestAsync, never made by a constructor.
    HRESULT STDMETHODCALLTYPE ActivateInstance(IInspectable** instance) override {
        *instance = nullptr;
        return E_NOTIMPL;
    }
    // The only way to get a manager. The operation completes on the scheduler thread after the
    // scripted request delay, or never with hang=1.
    HRESULT STDMETHODCALLTYPE RequestAsync(wmc::IAsyncManager** out) override {
        if (out == nullptr) {
            return E_POINTER;
        }
        // Named "-" and "request", so a cancel is logged as "- request cancel".
        auto* operation = new AsyncManager(wmc::IID_AsyncManager, "-", "request");
        operation->AddRef();
        // The new Manager's first reference becomes the operation's result. GetResults adds one
        // for the caller, and if the operation was canceled first, finish releases it.
        model::request([operation] {
            operation->complete(new Manager);
            operation->Release();
        });
        *out = operation;
        return S_OK;
    }
};

// "shown=N painted=M": this process's visible top-level windows, and how many of them have
// been painted (no part left to paint), when the sessions are first asked for.
std::string windowsOfThisProcess() {
    // Both counts are collected through EnumWindows' LPARAM.
    struct Count {
        int shown = 0;
        int painted = 0;
    } count;
    // Visits top-level windows only. The lambda captures nothing, so it converts to the plain
    // callback type EnumWindows takes.
    EnumWindows(
        [](HWND hwnd, LPARAM param) -> BOOL {
            DWORD pid = 0;
            GetWindowThreadProcessId(hwnd, &pid);
            if (pid == GetCurrentProcessId() && IsWindowVisible(hwnd) != 0) {
                auto* c = reinterpret_cast<Count*>(param);
                ++c->shown;
                // With a null rectangle, GetUpdateRect returns zero when the window has no update
                // region, i.e. nothing left to paint.
                c->painted += GetUpdateRect(hwnd, nullptr, FALSE) == 0 ? 1 : 0;
            }
            // TRUE keeps the enumeration going through every window.
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return "shown=" + std::to_string(count.shown) + " painted=" + std::to_string(count.painted);
}

}  // namespace

// The entry point combase calls for a registered class. It hands out a new factory for each
// activation of the manager's class.
extern "C" __declspec(dllexport) HRESULT WINAPI
    DllGetActivationFactory(HSTRING classId, IActivationFactory** out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = nullptr;
    // Any other class id gets CLASS_E_CLASSNOTAVAILABLE with *out left null.
    if (wcscmp(WindowsGetStringRawBuffer(classId, nullptr), wmc::kSessionManagerClass) != 0) {
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    // Runs before the factory is returned, so the control file's existing lines take effect before
    // the first RequestAsync; later activations return from it at once.
    model::startWatching();
    // Logged at every activation, with this process's window counts at that moment.
    model::note("-", "activate " + windowsOfThisProcess());
    *out = new ManagerFactory;
    return S_OK;
}

// One command of sessions_model.h; its reply goes into `reply` (cut to `size`). Returns the
// reply's whole length.
extern "C" __declspec(dllexport) int StandinSessionsControl(const char* command, char* reply,
                                                            int size) {
    // Takes the model lock like any command from the control file.
    const std::string answer = model::command(command);
    // With no buffer or a size of 0 or less, nothing is written but the length is still returned.
    if (reply != nullptr && size > 0) {
        const std::size_t n =
            std::min<std::size_t>(answer.size(), static_cast<std::size_t>(size - 1));
        std::memcpy(reply, answer.data(), n);
        reply[n] = '\0';
    }
    return static_cast<int>(answer.size());
}
