/*
 * Declares, slot for slot, the COM interfaces of the system's media-session manager that the
 * transport calls through raw vtable pointers, along with the ids it hands to QueryInterface. The
 * manager comes from its statics' RequestAsync, waited on in async_wait. From the manager come the
 * session list and the current session, and from each session its playback info, controls and
 * timeline. Every method returns an HRESULT and writes its result through an out pointer, and
 * interface results are counted references the caller releases. The GUID constants are built at
 * compile time from iids.h.
 */
#pragma once
// The Windows.Media.Control interfaces at the binary level (the ABI every WinRT language
// projection calls through), declared here because mingw-w64 has no header for the namespace.
// Each interface lists all its methods in vtable order, also those this program never calls,
// so that a slot is where Windows has it. Methods whose parameter types are not needed here
// take IUnknown* or IInspectable* for them: same size, never dereferenced by this program.
//
// Results of runtime-class type are the class's default interface. Booleans are WinRT's one
// byte `boolean`. Times are 100-ns ticks.

#include <asyncinfo.h>
#include <inspectable.h>
#include <windows.h>

#include <cstdint>

#include "iids.h"

namespace seatrush::player::smtc::abi {

// Rebuilds a Windows GUID from the Iid record field by field; being constexpr, it lets every IID
// constant below be computed at compile time.
constexpr GUID toGuid(const Iid& i) {
    return GUID{i.data1,
                i.data2,
                i.data3,
                {i.data4[0], i.data4[1], i.data4[2], i.data4[3], i.data4[4], i.data4[5], i.data4[6],
                 i.data4[7]}};
}

// GlobalSystemMediaTransportControlsSessionPlaybackStatus (not Windows.Media's
// MediaPlaybackStatus, whose numbers differ).
enum class PlaybackStatus : std::int32_t {
    // get_PlaybackStatus writes the raw int32 straight into this type, so none of these numbers
    // may be changed or reordered.
    closed = 0,
    opened = 1,
    changing = 2,
    stopped = 3,
    playing = 4,
    paused = 5,
};

// WinRT passes this struct by value, so each wrapper here must stay exactly one int64 wide; a
// position of 2.5 s reads as 25,000,000 ticks.
struct TimeSpan {
    std::int64_t duration;  // 100-ns ticks
};
// Only its width matters for the layout here: get_LastUpdatedTime writes one int64 into it.
struct DateTime {
    std::int64_t universalTime;
};
// Written by each add_ method and passed by value to the matching remove_ method.
struct EventRegistrationToken {
    std::int64_t value;
};

// Declared ahead because the handler's Invoke takes the operation, and the operation's
// put_Completed takes the handler.
template <class Result>
struct IAsyncOperation;

// AsyncOperationCompletedHandler<TResult>: a delegate, so IUnknown-based.
template <class Result>
struct AsyncOperationCompletedHandler : public IUnknown {
    // Its one slot follows IUnknown's three. The operation calls it when it completes, passing the
    // final status; async_wait's CompletionHandler implements it.
    virtual HRESULT STDMETHODCALLTYPE Invoke(IAsyncOperation<Result>* operation,
                                             AsyncStatus status) = 0;
};

// IAsyncOperation<TResult>. Its object also answers IAsyncInfo (status, Cancel, Close).
template <class Result>
struct IAsyncOperation : public IInspectable {
    // These three slots follow IInspectable's six. put_Completed gives the operation a handler it
    // keeps a reference to, which is what lets async_wait drop its own reference right after
    // waiting.
    virtual HRESULT STDMETHODCALLTYPE
    put_Completed(AsyncOperationCompletedHandler<Result>* handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    get_Completed(AsyncOperationCompletedHandler<Result>** handler) = 0;
    // Meaningful only once the status reads Completed; for an interface result it writes a
    // reference the caller must release.
    virtual HRESULT STDMETHODCALLTYPE GetResults(Result* results) = 0;
};

// IVectorView<T>.
template <class Element>
struct IVectorView : public IInspectable {
    // Slots in IVectorView's order after IInspectable's; for interface elements, GetAt writes a
    // counted reference.
    virtual HRESULT STDMETHODCALLTYPE GetAt(UINT32 index, Element* item) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Size(UINT32* size) = 0;
    virtual HRESULT STDMETHODCALLTYPE IndexOf(Element value, UINT32* index, boolean* found) = 0;
    // Copies up to capacity elements starting at startIndex and reports in actual how many it
    // wrote.
    virtual HRESULT STDMETHODCALLTYPE GetMany(UINT32 startIndex, UINT32 capacity, Element* items,
                                              UINT32* actual) = 0;
};

// Fifteen getters in the order Windows declares them; dropping or moving one would shift every
// later slot, so a call to get_IsPlayPauseToggleEnabled would reach a different method.
struct IGlobalSystemMediaTransportControlsSessionPlaybackControls : public IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_IsPlayEnabled(boolean* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsPauseEnabled(boolean* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsStopEnabled(boolean* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsRecordEnabled(boolean* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsFastForwardEnabled(boolean* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsRewindEnabled(boolean* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsNextEnabled(boolean* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsPreviousEnabled(boolean* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsChannelUpEnabled(boolean* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsChannelDownEnabled(boolean* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsPlayPauseToggleEnabled(boolean* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsShuffleEnabled(boolean* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsRepeatEnabled(boolean* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsPlaybackRateEnabled(boolean* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsPlaybackPositionEnabled(boolean* value) = 0;
};

struct IGlobalSystemMediaTransportControlsSessionPlaybackInfo : public IInspectable {
    // Writes a counted reference to the controls object, which the caller releases.
    virtual HRESULT STDMETHODCALLTYPE
    get_Controls(IGlobalSystemMediaTransportControlsSessionPlaybackControls** value) = 0;
    // Writes the session's status in PlaybackStatus numbers.
    virtual HRESULT STDMETHODCALLTYPE get_PlaybackStatus(PlaybackStatus* value) = 0;
    // IReference<MediaPlaybackType>, IReference<MediaPlaybackAutoRepeatMode>,
    // IReference<Double>, IReference<Boolean>: not used here.
    virtual HRESULT STDMETHODCALLTYPE get_PlaybackType(IInspectable** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AutoRepeatMode(IInspectable** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_PlaybackRate(IInspectable** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsShuffleActive(IInspectable** value) = 0;
};

struct IGlobalSystemMediaTransportControlsSessionTimelineProperties : public IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_StartTime(TimeSpan* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_EndTime(TimeSpan* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_MinSeekTime(TimeSpan* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_MaxSeekTime(TimeSpan* value) = 0;
    // A TimeSpan of ticks; one tick is a tenth of a microsecond, so 1 s reads as 10,000,000.
    virtual HRESULT STDMETHODCALLTYPE get_Position(TimeSpan* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_LastUpdatedTime(DateTime* value) = 0;
};

using IAsyncBoolean = IAsyncOperation<boolean>;

// The session's slots in Windows' order; TryStopAsync and the other unused methods keep their
// places, because removing any of them would move every later method down one slot.
struct IGlobalSystemMediaTransportControlsSession : public IInspectable {
    // Writes an HSTRING that the caller owns and must free.
    virtual HRESULT STDMETHODCALLTYPE get_SourceAppUserModelId(HSTRING* value) = 0;
    // IAsyncOperation<GlobalSystemMediaTransportControlsSessionMediaProperties>: not used here.
    virtual HRESULT STDMETHODCALLTYPE TryGetMediaPropertiesAsync(IInspectable** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetTimelineProperties(
        IGlobalSystemMediaTransportControlsSessionTimelineProperties** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    GetPlaybackInfo(IGlobalSystemMediaTransportControlsSessionPlaybackInfo** result) = 0;
    // Each Try...Async method writes an IAsyncBoolean whose result says whether the session
    // accepted the request; async_wait's await waits on it.
    virtual HRESULT STDMETHODCALLTYPE TryPlayAsync(IAsyncBoolean** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryPauseAsync(IAsyncBoolean** operation) = 0;
    // Never called by this program: browsers end their session on it.
    virtual HRESULT STDMETHODCALLTYPE TryStopAsync(IAsyncBoolean** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryRecordAsync(IAsyncBoolean** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryFastForwardAsync(IAsyncBoolean** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryRewindAsync(IAsyncBoolean** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE TrySkipNextAsync(IAsyncBoolean** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE TrySkipPreviousAsync(IAsyncBoolean** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryChangeChannelUpAsync(IAsyncBoolean** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryChangeChannelDownAsync(IAsyncBoolean** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryTogglePlayPauseAsync(IAsyncBoolean** operation) = 0;
    // The repeat mode travels as its int32 value, which keeps the slot's binary signature without
    // declaring the enum.
    virtual HRESULT STDMETHODCALLTYPE TryChangeAutoRepeatModeAsync(std::int32_t mode,
                                                                   IAsyncBoolean** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryChangePlaybackRateAsync(double rate,
                                                                 IAsyncBoolean** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryChangeShuffleActiveAsync(boolean active,
                                                                  IAsyncBoolean** operation) = 0;
    // The position in 100-ns ticks.
    virtual HRESULT STDMETHODCALLTYPE TryChangePlaybackPositionAsync(std::int64_t position,
                                                                     IAsyncBoolean** operation) = 0;
    // TypedEventHandler<Session, ...ChangedEventArgs> handlers: not used here.
    virtual HRESULT STDMETHODCALLTYPE
    add_TimelinePropertiesChanged(IUnknown* handler, EventRegistrationToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    remove_TimelinePropertiesChanged(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_PlaybackInfoChanged(IUnknown* handler,
                                                              EventRegistrationToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_PlaybackInfoChanged(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_MediaPropertiesChanged(IUnknown* handler,
                                                                 EventRegistrationToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    remove_MediaPropertiesChanged(EventRegistrationToken token) = 0;
};

using ISessionList = IVectorView<IGlobalSystemMediaTransportControlsSession*>;

struct IGlobalSystemMediaTransportControlsSessionManager : public IInspectable {
    // No current session: S_OK with a null result.
    virtual HRESULT STDMETHODCALLTYPE
    GetCurrentSession(IGlobalSystemMediaTransportControlsSession** result) = 0;
    // Writes a counted ISessionList reference, which the caller releases.
    virtual HRESULT STDMETHODCALLTYPE GetSessions(ISessionList** result) = 0;
    // TypedEventHandler<Manager, CurrentSessionChangedEventArgs / SessionsChangedEventArgs>:
    // not used here (the manager is asked afresh at every game's start instead).
    virtual HRESULT STDMETHODCALLTYPE add_CurrentSessionChanged(IUnknown* handler,
                                                                EventRegistrationToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    remove_CurrentSessionChanged(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_SessionsChanged(IUnknown* handler,
                                                          EventRegistrationToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_SessionsChanged(EventRegistrationToken token) = 0;
};

using IAsyncManager = IAsyncOperation<IGlobalSystemMediaTransportControlsSessionManager*>;

// What the manager class's activation factory answers.
struct IGlobalSystemMediaTransportControlsSessionManagerStatics : public IInspectable {
    // Starts the request for the manager; the operation it writes is either waited on with await
    // or checked without waiting with poll, both in async_wait.
    virtual HRESULT STDMETHODCALLTYPE RequestAsync(IAsyncManager** operation) = 0;
};

// The ids, as GUIDs.
inline constexpr GUID IID_SessionManagerStatics = toGuid(iid::sessionManagerStatics);
// Each id goes with its interface in QueryInterface calls; inline constexpr gives one definition
// shared by every file that includes this header.
inline constexpr GUID IID_SessionManager = toGuid(iid::sessionManager);
inline constexpr GUID IID_Session = toGuid(iid::session);
inline constexpr GUID IID_PlaybackInfo = toGuid(iid::playbackInfo);
inline constexpr GUID IID_PlaybackControls = toGuid(iid::playbackControls);
inline constexpr GUID IID_TimelineProperties = toGuid(iid::timelineProperties);
// A generic interface has one id per type argument, taken from its entry's iid member; these are
// the boolean and manager instances that async_wait uses.
inline constexpr GUID IID_AsyncBoolean = toGuid(iid::asyncOperationBoolean.iid);
inline constexpr GUID IID_AsyncBooleanCompletedHandler =
    toGuid(iid::asyncOperationCompletedHandlerBoolean.iid);
inline constexpr GUID IID_AsyncManager = toGuid(iid::asyncOperationManager.iid);
inline constexpr GUID IID_AsyncManagerCompletedHandler =
    toGuid(iid::asyncOperationCompletedHandlerManager.iid);
// The id of the session list, the only IVectorView instance declared here.
inline constexpr GUID IID_SessionList = toGuid(iid::vectorViewSession.iid);
// Windows' own, here so that nothing links against an import library for them.
inline constexpr GUID IID_Unknown = {
    0x00000000, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// async_wait's statusOf asks an operation for this interface to read its status when no handler
// could be given.
inline constexpr GUID IID_AsyncInfo = {
    0x00000036, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// async_wait's handler answers to this id, marking itself callable from any thread.
inline constexpr GUID IID_AgileObject = {
    0x94ea2b94, 0xe9cc, 0x49e0, {0xc0, 0xff, 0xee, 0x64, 0xca, 0x8f, 0x5b, 0x90}};

}  // namespace seatrush::player::smtc::abi
