/*
 * Computes a SHA-1 digest in one call, holding the whole padded message in memory and keeping no
 * state between calls. The input is copied and padded to whole 64-byte blocks. Each block is
 * folded by 80 rounds into five 32-bit words that start from the standard initial values, and the
 * digest is those five words written out big-endian.
 */
#pragma once
// SHA-1 (FIPS 180-4), small and slow: enough to recompute interface ids in tests.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace seatrush::test {

inline std::array<std::uint8_t, 20> sha1(std::string_view data) {
    std::vector<std::uint8_t> msg(data.begin(), data.end());
    const std::uint64_t bits = static_cast<std::uint64_t>(msg.size()) * 8;
    msg.push_back(0x80);
    // Padding stops 8 bytes short of a block boundary to leave room for the length. "abc" has 4
    // bytes after the marker, then 52 zeros and 8 length bytes, which makes one block. 56 input
    // bytes reach 57 with the marker and need 63 zeros, which makes two blocks.
    while (msg.size() % 64 != 56) {
        msg.push_back(0);
    }
    for (int i = 7; i >= 0; --i) {
        msg.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    std::uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    const auto rotl = [](std::uint32_t v, int n) { return (v << n) | (v >> (32 - n)); };
    for (std::size_t chunk = 0; chunk < msg.size(); chunk += 64) {
        std::uint32_t w[80];
        for (int i = 0; i < 16; ++i) {
            w[i] = (std::uint32_t{msg[chunk + 4 * i]} << 24) |
                   (std::uint32_t{msg[chunk + 4 * i + 1]} << 16) |
                   (std::uint32_t{msg[chunk + 4 * i + 2]} << 8) | msg[chunk + 4 * i + 3];
        }
        for (int i = 16; i < 80; ++i) {
            w[i] = rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
        }
        std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
        for (int i = 0; i < 80; ++i) {
            std::uint32_t f = 0, k = 0;
            if (i < 20) {
                f = (b & c) | (~b & d);
                k = 0x5A827999;
            } else if (i < 40) {
                f = b ^ c ^ d;
                k = 0x6ED9EBA1;
            } else if (i < 60) {
                f = (b & c) | (b & d) | (c & d);
                k = 0x8F1BBCDC;
            } else {
                f = b ^ c ^ d;
                k = 0xCA62C1D6;
            }
            const std::uint32_t t = rotl(a, 5) + f + e + k + w[i];
            e = d;
            d = c;
            c = rotl(b, 30);
            b = a;
            a = t;
        }
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
        h[4] += e;
    }
    std::array<std::uint8_t, 20> out{};
    for (int i = 0; i < 20; ++i) {
        out[i] = static_cast<std::uint8_t>(h[i / 4] >> (24 - 8 * (i % 4)));
    }
    return out;
}

}  // namespace seatrush::test
