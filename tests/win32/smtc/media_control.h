#pragma once
// The stand-in's own declarations of the Windows.Media.Control interfaces it implements, at the
// binary level, written from Microsoft's published interface definitions (the interface ids and
// the vtable order of each interface) and kept apart from the program's declarations on
// purpose: the stand-in is built on these, the program on its own, and declarations_test.cpp
// holds the two side by side, so that a slot or an id wrong in either shows as a difference
// instead of passing every test through the same mistake.
//
// Every interface lists all its methods in vtable order after IInspectable's six. Parameters of
// types the stand-in never looks into are IUnknown* or IInspectable*: same size.

#include <asyncinfo.h>
#include <inspectable.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "sha1.h"

namespace standin::wmc {

// The ids as Microsoft prints them, "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx", read into a GUID.
constexpr GUID guid(std::string_view text) {
    // Reads `digits` hex characters starting at `at`, most significant first. A digit at or below
    // '9' counts from '0'. A letter is lowercased with | 0x20, so 'A' and 'a' both give 10. The
    // text must follow the 8-4-4-4-12 layout exactly.
    const auto hex = [&](std::size_t at, int digits) {
        std::uint32_t v = 0;
        for (int i = 0; i < digits; ++i) {
            const char c = text[at + static_cast<std::size_t>(i)];
            // For the two characters "1f": v = 0*16+1 = 1, then 1*16+15 = 31.
            v = v * 16 + static_cast<std::uint32_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
        }
        return v;
    };
    // Data1 comes from the first 8 digits, Data2 from offset 9 and Data3 from offset 14, skipping
    // the dashes at offsets 8 and 13. Data4 starts zeroed and the loop fills it.
    GUID g{hex(0, 8),
           static_cast<unsigned short>(hex(9, 4)),
           static_cast<unsigned short>(hex(14, 4)),
           {}};
    for (int i = 0; i < 8; ++i) {
        // Data4's first two bytes come from the fourth group (offsets 19 and 21). The other six
        // come from the last group, after the dash at 23: i = 2 reads offset 24 and i = 7 reads
        // offset 34, the last pair of the 36-character text.
        const std::size_t at = i < 2 ? 19 + 2 * i : 24 + 2 * (i - 2);
        g.Data4[i] = static_cast<unsigned char>(hex(at, 2));
    }
    return g;
}

// A generic instance's id: SHA-1 over the WinRT namespace id and the instance's signature, read
// as a version-5 GUID.
inline GUID instanceIid(std::string_view signature) {
    static constexpr unsigned char kNamespace[16] = {0x11, 0xf4, 0x7a, 0xd5, 0x7b, 0x73,
                                                     0x42, 0xc0, 0xab, 0xae, 0x87, 0x8b,
                                                     0x1e, 0x16, 0xad, 0xee};
    // The hash input is the 16 namespace bytes followed directly by the signature's characters,
    // with no separator and no terminator.
    std::string data(reinterpret_cast<const char*>(kNamespace), sizeof kNamespace);
    data.append(signature);
    // Of the 20-byte SHA-1 digest, only the first 16 bytes are read below; the rest is dropped.
    auto h = seatrush::test::sha1(data);
    // Stamps version 5 into the high nibble of byte 6, which becomes the top of Data3: a hashed
    // 0x3a becomes 0x5a.
    h[6] = static_cast<std::uint8_t>((h[6] & 0x0f) | 0x50);
    // Forces the variant's top two bits to 10: 0xff becomes 0xbf and 0x12 becomes 0x92.
    h[8] = static_cast<std::uint8_t>((h[8] & 0x3f) | 0x80);
    // Bytes 0 to 7 are read big-endian into Data1, Data2 and Data3. Bytes 8 to 15 go into Data4 as
    // they are, so the GUID's printed form follows the digest's byte order.
    return GUID{(static_cast<unsigned long>(h[0]) << 24) | (h[1] << 16) | (h[2] << 8) | h[3],
                static_cast<unsigned short>((h[4] << 8) | h[5]),
                static_cast<unsigned short>((h[6] << 8) | h[7]),
                {h[8], h[9], h[10], h[11], h[12], h[13], h[14], h[15]}};
}

// Published ids.
inline constexpr std::string_view kSessionManagerStatics = "2050c4ee-11a0-57de-aed7-c97c70338245";
inline constexpr std::string_view kSessionManager = "cace8eac-e86e-504a-ab31-5ff8ff1bce49";
inline constexpr std::string_view kSession = "7148c835-9b14-5ae2-ab85-dc9b1c14e1a8";
inline constexpr std::string_view kPlaybackInfo = "94b4b6cf-e8ba-51ad-87a7-c10ade106127";
inline constexpr std::string_view kPlaybackControls = "6501a3e6-bc7a-503a-bb1b-68f158f3fb03";
inline constexpr std::string_view kTimelineProperties = "ede34136-6f25-588d-8ecf-ea5b6735aaa5";
// These three generic interfaces' ids are not parsed into IIDs of their own in this header. They
// only feed the pinterface signatures below, which derive each instance's id.
inline constexpr std::string_view kAsyncOperation = "9fc2b0bb-e446-44e2-aa61-9cab8f636af2";
inline constexpr std::string_view kAsyncOperationCompletedHandler =
    "fcdcf02c-e5d8-4478-915a-4d90b74b83a5";
inline constexpr std::string_view kVectorView = "bbe1fa4c-b0e3-4583-baef-1f1b2e483e56";

// The runtime class whose activation factory gives the manager's statics.
inline constexpr wchar_t kSessionManagerClass[] =
    L"Windows.Media.Control.GlobalSystemMediaTransportControlsSessionManager";

// Fixed at 32 bits because get_PlaybackStatus writes it through a pointer as a WinRT Int32. The
// probe prints the raw number, for example 4 for playing.
enum class PlaybackStatus : std::int32_t {
    closed = 0,
    opened = 1,
    changing = 2,
    stopped = 3,
    playing = 4,
    paused = 5,
};

// Each of these is a single 64-bit field, so its size as a by-value argument or out parameter
// matches what the interfaces pass.
struct TimeSpan {
    std::int64_t duration;  // 100-ns ticks
};
struct DateTime {
    std::int64_t universalTime;  // 100-ns ticks since 1601
};
// Each add_ method writes one, and the matching remove_ method takes it back by value.
struct EventRegistrationToken {
    std::int64_t value;
};

// Declared ahead because the handler's Invoke takes the operation, while the operation's
// put_Completed and get_Completed take the handler.
template <class Result>
struct IAsyncOperation;

// Windows.Foundation.AsyncOperationCompletedHandler`1: a delegate.
template <class Result>
struct AsyncOperationCompletedHandler : public IUnknown {
    // The delegate derives from IUnknown, not IInspectable, so Invoke is the fourth slot, right
    // after QueryInterface, AddRef and Release.
    virtual HRESULT STDMETHODCALLTYPE Invoke(IAsyncOperation<Result>* asyncInfo,
                                             AsyncStatus asyncStatus) = 0;
};

// Windows.Foundation.IAsyncOperation`1.
template <class Result>
struct IAsyncOperation : public IInspectable {
    // Status, error code and cancellation are not here. They live on IAsyncInfo, which the probe
    // reaches with QueryInterface on the operation.
    virtual HRESULT STDMETHODCALLTYPE
    put_Completed(AsyncOperationCompletedHandler<Result>* handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    get_Completed(AsyncOperationCompletedHandler<Result>** handler) = 0;
    // Writes the result into the caller's storage: a boolean for IAsyncBoolean, an interface
    // pointer for IAsyncManager.
    virtual HRESULT STDMETHODCALLTYPE GetResults(Result* results) = 0;
};

// Windows.Foundation.Collections.IVectorView`1.
template <class T>
struct IVectorView : public IInspectable {
    // T is the element as passed. For ISessionList it is a session pointer, which the probe
    // Releases after each GetAt.
    virtual HRESULT STDMETHODCALLTYPE GetAt(UINT32 index, T* item) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Size(UINT32* size) = 0;
    virtual HRESULT STDMETHODCALLTYPE IndexOf(T value, UINT32* index, boolean* found) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMany(UINT32 startIndex, UINT32 capacity, T* items,
                                              UINT32* actual) = 0;
};

// Fifteen getters, each telling whether one command is enabled. Inserting or swapping one would
// shift every later slot and call the wrong getter.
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
    virtual HRESULT STDMETHODCALLTYPE
    get_Controls(IGlobalSystemMediaTransportControlsSessionPlaybackControls** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_PlaybackStatus(PlaybackStatus* value) = 0;
    // IReference<T> each.
    virtual HRESULT STDMETHODCALLTYPE get_PlaybackType(IInspectable** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AutoRepeatMode(IInspectable** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_PlaybackRate(IInspectable** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsShuffleActive(IInspectable** value) = 0;
};

// Five TimeSpan getters, then one DateTime getter, each writing a single 64-bit value.
struct IGlobalSystemMediaTransportControlsSessionTimelineProperties : public IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_StartTime(TimeSpan* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_EndTime(TimeSpan* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_MinSeekTime(TimeSpan* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_MaxSeekTime(TimeSpan* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Position(TimeSpan* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_LastUpdatedTime(DateTime* value) = 0;
};

using IAsyncBoolean = IAsyncOperation<boolean>;

// Callers reach each method by position only. Moving any of the four getters or the fifteen Try
// methods would send every later call to a different slot.
struct IGlobalSystemMediaTransportControlsSession : public IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_SourceAppUserModelId(HSTRING* value) = 0;
    // The media properties operation is left untyped here; a caller gets an IInspectable to query
    // further.
    virtual HRESULT STDMETHODCALLTYPE TryGetMediaPropertiesAsync(IInspectable** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetTimelineProperties(
        IGlobalSystemMediaTransportControlsSessionTimelineProperties** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    GetPlaybackInfo(IGlobalSystemMediaTransportControlsSessionPlaybackInfo** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryPlayAsync(IAsyncBoolean** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryPauseAsync(IAsyncBoolean** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryStopAsync(IAsyncBoolean** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryRecordAsync(IAsyncBoolean** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryFastForwardAsync(IAsyncBoolean** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryRewindAsync(IAsyncBoolean** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE TrySkipNextAsync(IAsyncBoolean** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE TrySkipPreviousAsync(IAsyncBoolean** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryChangeChannelUpAsync(IAsyncBoolean** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryChangeChannelDownAsync(IAsyncBoolean** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryTogglePlayPauseAsync(IAsyncBoolean** operation) = 0;
    // MediaPlaybackAutoRepeatMode, an Int32 enumeration.
    virtual HRESULT STDMETHODCALLTYPE TryChangeAutoRepeatModeAsync(std::int32_t mode,
                                                                   IAsyncBoolean** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryChangePlaybackRateAsync(double rate,
                                                                 IAsyncBoolean** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryChangeShuffleActiveAsync(boolean active,
                                                                  IAsyncBoolean** operation) = 0;
    // In 100-ns ticks.
    virtual HRESULT STDMETHODCALLTYPE TryChangePlaybackPositionAsync(std::int64_t position,
                                                                     IAsyncBoolean** operation) = 0;
    // Three event pairs follow, each add_ before its remove_, and the token add_ writes is what
    // remove_ takes.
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

// GetSessions returns a vector view of session pointers, so its interface id is the derived
// IID_SessionList rather than a published one.
struct IGlobalSystemMediaTransportControlsSessionManager : public IInspectable {
    virtual HRESULT STDMETHODCALLTYPE
    GetCurrentSession(IGlobalSystemMediaTransportControlsSession** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSessions(ISessionList** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_CurrentSessionChanged(IUnknown* handler,
                                                                EventRegistrationToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    remove_CurrentSessionChanged(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_SessionsChanged(IUnknown* handler,
                                                          EventRegistrationToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_SessionsChanged(EventRegistrationToken token) = 0;
};

using IAsyncManager = IAsyncOperation<IGlobalSystemMediaTransportControlsSessionManager*>;

// Obtained by QueryInterface on kSessionManagerClass's activation factory. Its one method starts
// the asynchronous request for the manager.
struct IGlobalSystemMediaTransportControlsSessionManagerStatics : public IInspectable {
    virtual HRESULT STDMETHODCALLTYPE RequestAsync(IAsyncManager** operation) = 0;
};

// The published ids are parsed at compile time and usable in constant expressions. The generic
// instances' ids further down are computed at start-up instead, because they need the SHA-1 hash.
inline constexpr GUID IID_SessionManagerStatics = guid(kSessionManagerStatics);
inline constexpr GUID IID_SessionManager = guid(kSessionManager);
inline constexpr GUID IID_Session = guid(kSession);
inline constexpr GUID IID_PlaybackInfo = guid(kPlaybackInfo);
inline constexpr GUID IID_PlaybackControls = guid(kPlaybackControls);
inline constexpr GUID IID_TimelineProperties = guid(kTimelineProperties);

// The generic instances' signatures, built from their parts, and their ids.
namespace signature {
// A runtime class's signature is rc(<class name>;{<default interface id>}), so each of these
// embeds the published id of the class's default interface.
inline const std::string manager =
    "rc(Windows.Media.Control.GlobalSystemMediaTransportControlsSessionManager;{" +
    std::string(kSessionManager) + "})";
inline const std::string session =
    "rc(Windows.Media.Control.GlobalSystemMediaTransportControlsSession;{" + std::string(kSession) +
    "})";
// Produces pinterface({<generic id>};<argument signature>), the text instanceIid hashes.
inline std::string pinterface(std::string_view generic, const std::string& argument) {
    return "pinterface({" + std::string(generic) + "};" + argument + ")";
}
}  // namespace signature

// "b1" is the boolean argument's signature, giving the ids of IAsyncOperation<boolean> and of its
// completed handler.
inline const GUID IID_AsyncBoolean = instanceIid(signature::pinterface(kAsyncOperation, "b1"));
inline const GUID IID_AsyncBooleanCompletedHandler =
    instanceIid(signature::pinterface(kAsyncOperationCompletedHandler, "b1"));
// The manager's rc(...) signature is nested as the argument, so a change to kSessionManager
// changes these two derived ids as well.
inline const GUID IID_AsyncManager =
    instanceIid(signature::pinterface(kAsyncOperation, signature::manager));
inline const GUID IID_AsyncManagerCompletedHandler =
    instanceIid(signature::pinterface(kAsyncOperationCompletedHandler, signature::manager));
// The session's rc(...) signature as the argument of IVectorView gives the id of the list
// GetSessions returns.
inline const GUID IID_SessionList =
    instanceIid(signature::pinterface(kVectorView, signature::session));

}  // namespace standin::wmc
