#pragma once
// The interface ids of the media-session interfaces, as plain numbers (no Windows headers), so
// that they can be checked on any machine. A generic interface's id is not published: it is the
// SHA-1 of its type signature (the WinRT rule for parameterized types), so each generic instance
// carries the signature it was computed from, and tests/smtc recomputes every one.

#include <array>
#include <cstdint>
#include <string_view>

namespace seatrush::player::smtc {

struct Iid {
    std::uint32_t data1;
    std::uint16_t data2;
    std::uint16_t data3;
    std::array<std::uint8_t, 8> data4;

    friend constexpr bool operator==(const Iid&, const Iid&) = default;
};

namespace iid {

// Published ids of the interfaces themselves.
inline constexpr Iid sessionManagerStatics{
    0x2050c4ee, 0x11a0, 0x57de, {0xae, 0xd7, 0xc9, 0x7c, 0x70, 0x33, 0x82, 0x45}};
inline constexpr Iid sessionManager{
    0xcace8eac, 0xe86e, 0x504a, {0xab, 0x31, 0x5f, 0xf8, 0xff, 0x1b, 0xce, 0x49}};
inline constexpr Iid session{
    0x7148c835, 0x9b14, 0x5ae2, {0xab, 0x85, 0xdc, 0x9b, 0x1c, 0x14, 0xe1, 0xa8}};
inline constexpr Iid playbackInfo{
    0x94b4b6cf, 0xe8ba, 0x51ad, {0x87, 0xa7, 0xc1, 0x0a, 0xde, 0x10, 0x61, 0x27}};
inline constexpr Iid playbackControls{
    0x6501a3e6, 0xbc7a, 0x503a, {0xbb, 0x1b, 0x68, 0xf1, 0x58, 0xf3, 0xfb, 0x03}};
inline constexpr Iid timelineProperties{
    0xede34136, 0x6f25, 0x588d, {0x8e, 0xcf, 0xea, 0x5b, 0x67, 0x35, 0xaa, 0xa5}};

// The generic interfaces' own ids, the first part of an instance's signature.
inline constexpr Iid asyncOperationGeneric{
    0x9fc2b0bb, 0xe446, 0x44e2, {0xaa, 0x61, 0x9c, 0xab, 0x8f, 0x63, 0x6a, 0xf2}};
inline constexpr Iid asyncOperationCompletedHandlerGeneric{
    0xfcdcf02c, 0xe5d8, 0x4478, {0x91, 0x5a, 0x4d, 0x90, 0xb7, 0x4b, 0x83, 0xa5}};
inline constexpr Iid vectorViewGeneric{
    0xbbe1fa4c, 0xb0e3, 0x4583, {0xba, 0xef, 0x1f, 0x1b, 0x2e, 0x48, 0x3e, 0x56}};

}  // namespace iid

// A generic interface instance: its type signature and the id computed from it.
struct Parameterized {
    std::string_view signature;
    Iid iid;
};

namespace signature {
inline constexpr std::string_view manager =
    "rc(Windows.Media.Control.GlobalSystemMediaTransportControlsSessionManager;"
    "{cace8eac-e86e-504a-ab31-5ff8ff1bce49})";
inline constexpr std::string_view session =
    "rc(Windows.Media.Control.GlobalSystemMediaTransportControlsSession;"
    "{7148c835-9b14-5ae2-ab85-dc9b1c14e1a8})";
}  // namespace signature

namespace iid {

// IAsyncOperation<Boolean>: what every Try...Async call returns.
inline constexpr Parameterized asyncOperationBoolean{
    "pinterface({9fc2b0bb-e446-44e2-aa61-9cab8f636af2};b1)",
    {0xcdb5efb3, 0x5788, 0x509d, {0x9b, 0xe1, 0x71, 0xcc, 0xb8, 0xa3, 0x36, 0x2a}}};
inline constexpr Parameterized asyncOperationCompletedHandlerBoolean{
    "pinterface({fcdcf02c-e5d8-4478-915a-4d90b74b83a5};b1)",
    {0xc1d3d1a2, 0xae17, 0x5a5f, {0xb5, 0xa2, 0xbd, 0xcc, 0x88, 0x44, 0x88, 0x9a}}};
// IAsyncOperation<GlobalSystemMediaTransportControlsSessionManager>: RequestAsync's result.
inline constexpr Parameterized asyncOperationManager{
    "pinterface({9fc2b0bb-e446-44e2-aa61-9cab8f636af2};"
    "rc(Windows.Media.Control.GlobalSystemMediaTransportControlsSessionManager;"
    "{cace8eac-e86e-504a-ab31-5ff8ff1bce49}))",
    {0x3eec115e, 0x7346, 0x5c27, {0x8c, 0x5f, 0xda, 0x78, 0x51, 0x4a, 0x27, 0x7b}}};
inline constexpr Parameterized asyncOperationCompletedHandlerManager{
    "pinterface({fcdcf02c-e5d8-4478-915a-4d90b74b83a5};"
    "rc(Windows.Media.Control.GlobalSystemMediaTransportControlsSessionManager;"
    "{cace8eac-e86e-504a-ab31-5ff8ff1bce49}))",
    {0x10f0074e, 0x923d, 0x5510, {0x8f, 0x4a, 0xdd, 0xe3, 0x77, 0x54, 0xca, 0x0e}}};
// IVectorView<GlobalSystemMediaTransportControlsSession>: GetSessions' result.
inline constexpr Parameterized vectorViewSession{
    "pinterface({bbe1fa4c-b0e3-4583-baef-1f1b2e483e56};"
    "rc(Windows.Media.Control.GlobalSystemMediaTransportControlsSession;"
    "{7148c835-9b14-5ae2-ab85-dc9b1c14e1a8}))",
    {0x9b2672da, 0x5088, 0x5a1d, {0xac, 0xd9, 0xa3, 0xfc, 0x5e, 0xf1, 0xcf, 0xa4}}};

inline constexpr std::array<Parameterized, 5> parameterized{
    asyncOperationBoolean, asyncOperationCompletedHandlerBoolean, asyncOperationManager,
    asyncOperationCompletedHandlerManager, vectorViewSession};

}  // namespace iid

// The runtime class whose activation factory gives the manager's statics.
inline constexpr wchar_t kSessionManagerClass[] =
    L"Windows.Media.Control.GlobalSystemMediaTransportControlsSessionManager";

}  // namespace seatrush::player::smtc
