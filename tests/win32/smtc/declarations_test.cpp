// The program's declarations of the media-session interfaces (player/smtc/abi.h) against the
// stand-in's own (media_control.h), written apart: every method at the same vtable slot in both,
// in the published order, and every interface id the same in both and equal to the published
// one. A slip in either header would otherwise pass every test, since the stand-in answers
// whatever slot the program calls.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "abi.h"
#include "media_control.h"

namespace {

namespace program = seatrush::player::smtc::abi;
namespace wmc = ::standin::wmc;

// The vtable slot of a virtual method, from its member pointer as this compiler (the Itanium
// C++ ABI of mingw-w64's g++) keeps it: one more than the method's byte offset in the vtable.
template <class Member>
std::ptrdiff_t slot(Member member) {
    // A member function pointer in this ABI is two ptrdiff_t words: the function word, then a
    // this-adjustment. The assert stops the raw read below from misreading the pointer if another
    // compiler or ABI lays it out differently.
    static_assert(sizeof(Member) == 2 * sizeof(std::ptrdiff_t));
    std::ptrdiff_t raw[2];
    // The bytes are copied out rather than cast, so the pointer's words can be read without
    // aliasing a member pointer as an array.
    std::memcpy(raw, &member, sizeof raw);
    // For a virtual method the first word is the vtable byte offset plus one, so it is odd. For
    // example, with 8-byte pointers, slot 2 is offset 16, stored as 17, and (17 - 1) / 8 gives 2.
    // A word with the low bit clear gives -1, which matches no expected slot, so the check fails
    // rather than passing by chance.
    return (raw[0] & 1) != 0 ? (raw[0] - 1) / static_cast<std::ptrdiff_t>(sizeof(void*)) : -1;
}

// Formats a GUID as lowercase hex groups 8-4-4-4-12 without braces: 36 characters plus the
// terminator, which fits the 40-byte buffer. The comparisons with the published strings are exact,
// so the format and case here must match theirs.
std::string text(const GUID& g) {
    char b[40];
    // Data1 is cast to unsigned long so that it matches %lx. Data2, Data3 and the Data4 bytes are
    // promoted to int, which %x and %02x accept.
    std::snprintf(b, sizeof b, "%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                  static_cast<unsigned long>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1],
                  g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return b;
}

// One method's slot as read from each header, kept with the method's name so that a failure says
// which method moved.
struct Slot {
    const char* method;
    std::ptrdiff_t program;
    std::ptrdiff_t standin;
};
// Stringizes the method name and takes member pointers of the same interface and method from both
// namespaces. A method missing from either header stops the build instead of failing at run time.
#define SLOT(Interface, method)                                                   \
    Slot {                                                                        \
#method, slot(&program::Interface::method), slot(&wmc::Interface::method) \
    }

// Each method where the published order has it, in both declarations: after IUnknown's three
// (and IInspectable's three, for an interface that is not a delegate).
void expectPublishedOrder(const char* name, std::ptrdiff_t first,
                          std::initializer_list<Slot> slots) {
    // The expected slot rises by one per listed method, so the list order is itself the expected
    // vtable order. A method missing, added or moved in one header shifts every later slot in that
    // header, and each shifted method is reported.
    std::ptrdiff_t want = first;
    for (const Slot& s : slots) {
        EXPECT_EQ(s.program, want) << name << "::" << s.method << " in player/smtc/abi.h";
        EXPECT_EQ(s.standin, want) << name << "::" << s.method << " in media_control.h";
        ++want;
    }
}
// IUnknown holds slots 0 to 2 and IInspectable adds three more (3 to 5), so a Windows Runtime
// interface's own methods start at 6. Delegates derive only from IUnknown, so theirs start at 3.
constexpr std::ptrdiff_t kAfterIInspectable = 6;
constexpr std::ptrdiff_t kAfterIUnknown = 3;

// Checks slot() itself, on a class of known layout and on the SDK's own interfaces. Without this,
// a misreading that shifted both headers alike would go unnoticed, because both would still agree
// with each other.
TEST(Declarations, SlotsAreReadAsThisCompilerLaysThemOut) {
    struct Three {
        // Under this ABI a virtual destructor takes two vtable entries, slots 0 and 1, which puts
        // a at 2 and b at 3.
        virtual ~Three() = default;  // two slots in this ABI
        virtual void a() {}
        virtual void b() {}
    };
    EXPECT_EQ(slot(&Three::a), 2);
    EXPECT_EQ(slot(&Three::b), 3);
    // Release is IUnknown's third method, so its slot is 2. GetTrustLevel is IInspectable's last,
    // so its slot is 5. This confirms that the first free slot is the 6 used below.
    EXPECT_EQ(slot(&IUnknown::Release), 2);
    EXPECT_EQ(slot(&IInspectable::GetTrustLevel), 5);
}

// Each list gives one interface's own methods in their published order. Nothing after the last
// method is checked.
TEST(Declarations, EveryMethodAtItsPublishedSlotInBoth) {
    expectPublishedOrder(
        "IGlobalSystemMediaTransportControlsSessionManagerStatics", kAfterIInspectable,
        {SLOT(IGlobalSystemMediaTransportControlsSessionManagerStatics, RequestAsync)});
    expectPublishedOrder(
        "IGlobalSystemMediaTransportControlsSessionManager", kAfterIInspectable,
        {SLOT(IGlobalSystemMediaTransportControlsSessionManager, GetCurrentSession),
         SLOT(IGlobalSystemMediaTransportControlsSessionManager, GetSessions),
         SLOT(IGlobalSystemMediaTransportControlsSessionManager, add_CurrentSessionChanged),
         SLOT(IGlobalSystemMediaTransportControlsSessionManager, remove_CurrentSessionChanged),
         SLOT(IGlobalSystemMediaTransportControlsSessionManager, add_SessionsChanged),
         SLOT(IGlobalSystemMediaTransportControlsSessionManager, remove_SessionsChanged)});
    expectPublishedOrder(
        "IGlobalSystemMediaTransportControlsSession", kAfterIInspectable,
        {SLOT(IGlobalSystemMediaTransportControlsSession, get_SourceAppUserModelId),
         SLOT(IGlobalSystemMediaTransportControlsSession, TryGetMediaPropertiesAsync),
         SLOT(IGlobalSystemMediaTransportControlsSession, GetTimelineProperties),
         SLOT(IGlobalSystemMediaTransportControlsSession, GetPlaybackInfo),
         SLOT(IGlobalSystemMediaTransportControlsSession, TryPlayAsync),
         SLOT(IGlobalSystemMediaTransportControlsSession, TryPauseAsync),
         SLOT(IGlobalSystemMediaTransportControlsSession, TryStopAsync),
         SLOT(IGlobalSystemMediaTransportControlsSession, TryRecordAsync),
         SLOT(IGlobalSystemMediaTransportControlsSession, TryFastForwardAsync),
         SLOT(IGlobalSystemMediaTransportControlsSession, TryRewindAsync),
         SLOT(IGlobalSystemMediaTransportControlsSession, TrySkipNextAsync),
         SLOT(IGlobalSystemMediaTransportControlsSession, TrySkipPreviousAsync),
         SLOT(IGlobalSystemMediaTransportControlsSession, TryChangeChannelUpAsync),
         SLOT(IGlobalSystemMediaTransportControlsSession, TryChangeChannelDownAsync),
         SLOT(IGlobalSystemMediaTransportControlsSession, TryTogglePlayPauseAsync),
         SLOT(IGlobalSystemMediaTransportControlsSession, TryChangeAutoRepeatModeAsync),
         SLOT(IGlobalSystemMediaTransportControlsSession, TryChangePlaybackRateAsync),
         SLOT(IGlobalSystemMediaTransportControlsSession, TryChangeShuffleActiveAsync),
         SLOT(IGlobalSystemMediaTransportControlsSession, TryChangePlaybackPositionAsync),
         SLOT(IGlobalSystemMediaTransportControlsSession, add_TimelinePropertiesChanged),
         SLOT(IGlobalSystemMediaTransportControlsSession, remove_TimelinePropertiesChanged),
         SLOT(IGlobalSystemMediaTransportControlsSession, add_PlaybackInfoChanged),
         SLOT(IGlobalSystemMediaTransportControlsSession, remove_PlaybackInfoChanged),
         SLOT(IGlobalSystemMediaTransportControlsSession, add_MediaPropertiesChanged),
         SLOT(IGlobalSystemMediaTransportControlsSession, remove_MediaPropertiesChanged)});
    expectPublishedOrder(
        "IGlobalSystemMediaTransportControlsSessionPlaybackInfo", kAfterIInspectable,
        {SLOT(IGlobalSystemMediaTransportControlsSessionPlaybackInfo, get_Controls),
         SLOT(IGlobalSystemMediaTransportControlsSessionPlaybackInfo, get_PlaybackStatus),
         SLOT(IGlobalSystemMediaTransportControlsSessionPlaybackInfo, get_PlaybackType),
         SLOT(IGlobalSystemMediaTransportControlsSessionPlaybackInfo, get_AutoRepeatMode),
         SLOT(IGlobalSystemMediaTransportControlsSessionPlaybackInfo, get_PlaybackRate),
         SLOT(IGlobalSystemMediaTransportControlsSessionPlaybackInfo, get_IsShuffleActive)});
    expectPublishedOrder(
        "IGlobalSystemMediaTransportControlsSessionPlaybackControls", kAfterIInspectable,
        {SLOT(IGlobalSystemMediaTransportControlsSessionPlaybackControls, get_IsPlayEnabled),
         SLOT(IGlobalSystemMediaTransportControlsSessionPlaybackControls, get_IsPauseEnabled),
         SLOT(IGlobalSystemMediaTransportControlsSessionPlaybackControls, get_IsStopEnabled),
         SLOT(IGlobalSystemMediaTransportControlsSessionPlaybackControls, get_IsRecordEnabled),
         SLOT(IGlobalSystemMediaTransportControlsSessionPlaybackControls, get_IsFastForwardEnabled),
         SLOT(IGlobalSystemMediaTransportControlsSessionPlaybackControls, get_IsRewindEnabled),
         SLOT(IGlobalSystemMediaTransportControlsSessionPlaybackControls, get_IsNextEnabled),
         SLOT(IGlobalSystemMediaTransportControlsSessionPlaybackControls, get_IsPreviousEnabled),
         SLOT(IGlobalSystemMediaTransportControlsSessionPlaybackControls, get_IsChannelUpEnabled),
         SLOT(IGlobalSystemMediaTransportControlsSessionPlaybackControls, get_IsChannelDownEnabled),
         SLOT(IGlobalSystemMediaTransportControlsSessionPlaybackControls,
              get_IsPlayPauseToggleEnabled),
         SLOT(IGlobalSystemMediaTransportControlsSessionPlaybackControls, get_IsShuffleEnabled),
         SLOT(IGlobalSystemMediaTransportControlsSessionPlaybackControls, get_IsRepeatEnabled),
         SLOT(IGlobalSystemMediaTransportControlsSessionPlaybackControls,
              get_IsPlaybackRateEnabled),
         SLOT(IGlobalSystemMediaTransportControlsSessionPlaybackControls,
              get_IsPlaybackPositionEnabled)});
    expectPublishedOrder(
        "IGlobalSystemMediaTransportControlsSessionTimelineProperties", kAfterIInspectable,
        {SLOT(IGlobalSystemMediaTransportControlsSessionTimelineProperties, get_StartTime),
         SLOT(IGlobalSystemMediaTransportControlsSessionTimelineProperties, get_EndTime),
         SLOT(IGlobalSystemMediaTransportControlsSessionTimelineProperties, get_MinSeekTime),
         SLOT(IGlobalSystemMediaTransportControlsSessionTimelineProperties, get_MaxSeekTime),
         SLOT(IGlobalSystemMediaTransportControlsSessionTimelineProperties, get_Position),
         SLOT(IGlobalSystemMediaTransportControlsSessionTimelineProperties, get_LastUpdatedTime)});
    // The async operation interfaces are compared through their concrete instantiations, since
    // those are the types the program calls through.
    expectPublishedOrder("IAsyncOperation<Boolean>", kAfterIInspectable,
                         {SLOT(IAsyncBoolean, put_Completed), SLOT(IAsyncBoolean, get_Completed),
                          SLOT(IAsyncBoolean, GetResults)});
    expectPublishedOrder("IAsyncOperation<Manager>", kAfterIInspectable,
                         {SLOT(IAsyncManager, put_Completed), SLOT(IAsyncManager, get_Completed),
                          SLOT(IAsyncManager, GetResults)});
    // The completion handler is a delegate, so its only method, Invoke, sits right after
    // IUnknown's three, at slot 3.
    expectPublishedOrder("AsyncOperationCompletedHandler<Boolean>", kAfterIUnknown,
                         {SLOT(AsyncOperationCompletedHandler<boolean>, Invoke)});
    // The session list is checked as an IVectorView instance: GetAt, get_Size, IndexOf, then
    // GetMany, starting at slot 6.
    expectPublishedOrder("IVectorView<Session>", kAfterIInspectable,
                         {SLOT(ISessionList, GetAt), SLOT(ISessionList, get_Size),
                          SLOT(ISessionList, IndexOf), SLOT(ISessionList, GetMany)});
}

// The playback status numbers are the published ones in both.
TEST(Declarations, PlaybackStatusNumbers) {
    // The pairs are listed in published numeric order, closed = 0 through paused = 5. The loop
    // takes each expected number from the pair's position, so reordering this list changes what is
    // expected.
    const std::pair<program::PlaybackStatus, wmc::PlaybackStatus> both[] = {
        {program::PlaybackStatus::closed, wmc::PlaybackStatus::closed},
        {program::PlaybackStatus::opened, wmc::PlaybackStatus::opened},
        {program::PlaybackStatus::changing, wmc::PlaybackStatus::changing},
        {program::PlaybackStatus::stopped, wmc::PlaybackStatus::stopped},
        {program::PlaybackStatus::playing, wmc::PlaybackStatus::playing},
        {program::PlaybackStatus::paused, wmc::PlaybackStatus::paused}};
    // Counts up once per pair, giving the value that both enums must have at that position.
    int published = 0;
    for (const auto& [p, s] : both) {
        EXPECT_EQ(static_cast<int>(p), published);
        EXPECT_EQ(static_cast<int>(s), published);
        ++published;
    }
}

TEST(Declarations, PublishedIdsInBoth) {
    const struct {
        const char* name;
        GUID program;
        GUID standin;
        // A string_view, so that it can be compared directly with the std::string that text()
        // returns.
        std::string_view published;
    } ids[] = {
        {"SessionManagerStatics", program::IID_SessionManagerStatics,
         wmc::IID_SessionManagerStatics, wmc::kSessionManagerStatics},
        {"SessionManager", program::IID_SessionManager, wmc::IID_SessionManager,
         wmc::kSessionManager},
        {"Session", program::IID_Session, wmc::IID_Session, wmc::kSession},
        {"PlaybackInfo", program::IID_PlaybackInfo, wmc::IID_PlaybackInfo, wmc::kPlaybackInfo},
        {"PlaybackControls", program::IID_PlaybackControls, wmc::IID_PlaybackControls,
         wmc::kPlaybackControls},
        {"TimelineProperties", program::IID_TimelineProperties, wmc::IID_TimelineProperties,
         wmc::kTimelineProperties},
    };
    // Both headers are checked against the same published text, not just against each other, so
    // the same slip copied into both headers still fails.
    for (const auto& id : ids) {
        EXPECT_EQ(text(id.program), id.published) << id.name << " in player/smtc/abi.h";
        EXPECT_EQ(text(id.standin), id.published) << id.name << " in media_control.h";
    }
}

// The generic interfaces' own ids are published; an instance's id is computed from its
// signature, which the stand-in does itself from the published parts.
TEST(Declarations, GenericInstanceIdsInBoth) {
    namespace iid = seatrush::player::smtc::iid;
    // The program keeps its ids in its own Iid form, and toGuid turns them into a GUID so that
    // they can be formatted like the others.
    const auto asGuid = [](const seatrush::player::smtc::Iid& i) { return program::toGuid(i); };
    // Only the generic parents' ids have published text to compare with. An instance id computed
    // from a wrong parent would be wrong as well, so these are checked first.
    EXPECT_EQ(text(asGuid(iid::asyncOperationGeneric)), wmc::kAsyncOperation);
    EXPECT_EQ(text(asGuid(iid::asyncOperationCompletedHandlerGeneric)),
              wmc::kAsyncOperationCompletedHandler);
    EXPECT_EQ(text(asGuid(iid::vectorViewGeneric)), wmc::kVectorView);

    const struct {
        const char* name;
        GUID program;
        GUID standin;
    } ids[] = {
        {"IAsyncOperation<Boolean>", program::IID_AsyncBoolean, wmc::IID_AsyncBoolean},
        {"AsyncOperationCompletedHandler<Boolean>", program::IID_AsyncBooleanCompletedHandler,
         wmc::IID_AsyncBooleanCompletedHandler},
        {"IAsyncOperation<Manager>", program::IID_AsyncManager, wmc::IID_AsyncManager},
        {"AsyncOperationCompletedHandler<Manager>", program::IID_AsyncManagerCompletedHandler,
         wmc::IID_AsyncManagerCompletedHandler},
        {"IVectorView<Session>", program::IID_SessionList, wmc::IID_SessionList},
    };
    // They are compared as text rather than as raw GUIDs, so that a failure prints both values in
    // readable form.
    for (const auto& id : ids) {
        EXPECT_EQ(text(id.program), text(id.standin)) << id.name;
    }
}

}  // namespace
