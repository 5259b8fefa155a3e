/*
 * Encodes text as a QR code with the qrcodegen library and paints it into a Picture. Each dark
 * module becomes a moduleSize square of kDark pixels, offset by a kQuiet-module border of kLight
 * on every side. Text too long for any code gives 0 modules or an empty picture instead of an
 * exception.
 */
#include "qr.h"

#include <string>

#include "qrcodegen.hpp"

namespace seatrush::remote {

namespace {

constexpr int kQuiet = 4;
constexpr std::uint32_t kDark = 0xFF000000u;
constexpr std::uint32_t kLight = 0xFFFFFFFFu;

// The lowest error correction keeps the code small enough for large modules in the small
// window; a screen gives a clean picture, and the library raises the level where it fits.
qrcodegen::QrCode encode(std::string_view text) {
    return qrcodegen::QrCode::encodeText(std::string(text).c_str(), qrcodegen::QrCode::Ecc::LOW);
}

}  // namespace

int qrModulesAcross(std::string_view text) {
    try {
        // getSize counts the symbol's modules across; the quiet zone adds kQuiet on each side, so
        // a 25-module symbol is 33 across.
        return encode(text).getSize() + 2 * kQuiet;
    } catch (const qrcodegen::data_too_long&) {
        return 0;
    }
}

skin::Picture qrPicture(std::string_view text, int moduleSize) {
    if (moduleSize <= 0) {
        return {};
    }
    try {
        const qrcodegen::QrCode code = encode(text);
        const int across = code.getSize() + 2 * kQuiet;
        skin::Picture out;
        // For 33 modules across at 8 pixels a module, the picture is 264 by 264, all light until
        // the dark modules are painted.
        out.width = out.height = across * moduleSize;
        out.pixels.assign(
            static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), kLight);
        for (int y = 0; y < code.getSize(); ++y) {
            for (int x = 0; x < code.getSize(); ++x) {
                if (!code.getModule(x, y)) {
                    continue;
                }
                for (int dy = 0; dy < moduleSize; ++dy) {
                    // The module at (0, 0) starts at pixel kQuiet * moduleSize, which is 32 with
                    // 8-pixel modules.
                    const auto row = static_cast<std::size_t>((y + kQuiet) * moduleSize + dy);
                    for (int dx = 0; dx < moduleSize; ++dx) {
                        const auto col = static_cast<std::size_t>((x + kQuiet) * moduleSize + dx);
                        out.pixels[row * static_cast<std::size_t>(out.width) + col] = kDark;
                    }
                }
            }
        }
        return out;
    } catch (const qrcodegen::data_too_long&) {
        return {};
    }
}

}  // namespace seatrush::remote
