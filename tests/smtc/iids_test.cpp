// The generic interface ids are recomputed from their type signatures by the WinRT rule for
// parameterized types: SHA-1 over the WinRT namespace id and the signature, the first 16 bytes
// read as a big-endian GUID of version 5. A wrong id would make every cast to it fail on
// Windows, silently: the program would just find no sessions.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "iids.h"
#include "sha1.h"

namespace seatrush::player::smtc {
namespace {

std::string text(const Iid& i) {
    char buffer[40];
    const int n =
        std::snprintf(buffer, sizeof buffer, "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                      static_cast<unsigned>(i.data1), i.data2, i.data3, i.data4[0], i.data4[1],
                      i.data4[2], i.data4[3], i.data4[4], i.data4[5], i.data4[6], i.data4[7]);
    return std::string(buffer, n == 36 ? 36 : 0);
}

Iid parameterizedIid(std::string_view signature) {
    // 11f47ad5-7b73-42c0-abae-878b1e16adee, in its big-endian byte order.
    static constexpr std::uint8_t kNamespace[16] = {0x11, 0xf4, 0x7a, 0xd5, 0x7b, 0x73, 0x42, 0xc0,
                                                    0xab, 0xae, 0x87, 0x8b, 0x1e, 0x16, 0xad, 0xee};
    std::string data(reinterpret_cast<const char*>(kNamespace), sizeof kNamespace);
    data.append(signature);
    auto h = test::sha1(data);
    h[6] = static_cast<std::uint8_t>((h[6] & 0x0f) | 0x50);
    h[8] = static_cast<std::uint8_t>((h[8] & 0x3f) | 0x80);
    return Iid{(std::uint32_t{h[0]} << 24) | (std::uint32_t{h[1]} << 16) |
                   (std::uint32_t{h[2]} << 8) | h[3],
               static_cast<std::uint16_t>((h[4] << 8) | h[5]),
               static_cast<std::uint16_t>((h[6] << 8) | h[7]),
               {h[8], h[9], h[10], h[11], h[12], h[13], h[14], h[15]}};
}

std::string braced(const Iid& i) {
    char buffer[40];
    const std::string inner = text(i);
    std::snprintf(buffer, sizeof buffer, "{%s}", inner.c_str());
    return buffer;
}
std::string pinterface(const Iid& generic, std::string_view argument) {
    return "pinterface(" + braced(generic) + ";" + std::string(argument) + ")";
}

TEST(Sha1, KnownDigests) {
    const auto hex = [](std::string_view s) {
        std::string out;
        char b[3];
        for (std::uint8_t byte : test::sha1(s)) {
            std::snprintf(b, sizeof b, "%02x", byte);
            out += b;
        }
        return out;
    };
    EXPECT_EQ(hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    // Two blocks: the padding spills over.
    EXPECT_EQ(hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
}

// The rule against ids Microsoft publishes for generic instances, so that a fault in the rule
// cannot hide behind the table below.
TEST(ParameterizedIid, TheRuleGivesPublishedIds) {
    EXPECT_EQ(text(parameterizedIid(pinterface(iid::asyncOperationGeneric, "b1"))),
              "cdb5efb3-5788-509d-9be1-71ccb8a3362a");  // IAsyncOperation<Boolean>
    EXPECT_EQ(text(parameterizedIid(pinterface(iid::vectorViewGeneric, "string"))),
              "2f13c006-a03a-5f69-b090-75a43e33423e");  // IVectorView<String>
}

TEST(ParameterizedIid, SignaturesNameTheDeclaredInterfaces) {
    const std::string manager =
        "rc(Windows.Media.Control.GlobalSystemMediaTransportControlsSessionManager;" +
        braced(iid::sessionManager) + ")";
    const std::string session =
        "rc(Windows.Media.Control.GlobalSystemMediaTransportControlsSession;" +
        braced(iid::session) + ")";
    EXPECT_EQ(signature::manager, manager);
    EXPECT_EQ(signature::session, session);
    EXPECT_EQ(iid::asyncOperationBoolean.signature, pinterface(iid::asyncOperationGeneric, "b1"));
    EXPECT_EQ(iid::asyncOperationCompletedHandlerBoolean.signature,
              pinterface(iid::asyncOperationCompletedHandlerGeneric, "b1"));
    EXPECT_EQ(iid::asyncOperationManager.signature,
              pinterface(iid::asyncOperationGeneric, manager));
    EXPECT_EQ(iid::asyncOperationCompletedHandlerManager.signature,
              pinterface(iid::asyncOperationCompletedHandlerGeneric, manager));
    EXPECT_EQ(iid::vectorViewSession.signature, pinterface(iid::vectorViewGeneric, session));
}

TEST(ParameterizedIid, EveryCommittedIdIsItsSignaturesHash) {
    for (const Parameterized& p : iid::parameterized) {
        EXPECT_EQ(text(parameterizedIid(p.signature)), text(p.iid)) << p.signature;
    }
}

}  // namespace
}  // namespace seatrush::player::smtc
