// Any bytes, read both as a picture control's data and as a glyph's: the reader must answer
// with a picture, an empty picture or a PictureError, and nothing else. The whole decode runs,
// and every pixel it returns is read, so a picture that is not what it says shows under the
// sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "picture.h"

namespace {

void check(const seatrush::skin::Picture& picture) {
    if (picture.empty()) {
        if (picture.width != 0 || picture.height != 0 || !picture.pixels.empty()) {
            std::abort();
        }
        return;
    }
    if (picture.width > 16384 || picture.height > 16384 ||
        picture.pixels.size() !=
            static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height)) {
        std::abort();
    }
    std::uint32_t alpha = 0xFF;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            alpha &= picture.pixel(x, y) >> 24;
        }
    }
    if (alpha != 0xFF) {
        std::abort();  // every pixel must be opaque
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const seatrush::skin::Bytes bytes(data, size);
    try {
        check(seatrush::skin::readPictureData(bytes));
    } catch (const seatrush::skin::PictureError&) {
    }
    try {
        check(seatrush::skin::readGlyphData(bytes));
    } catch (const seatrush::skin::PictureError&) {
    }
    // The in-place reading hands out a part of the bytes themselves: it must lie inside them,
    // be exactly the rows it says, and be what the decoding reads.
    const seatrush::skin::PixelsInPlace in = seatrush::skin::pixelsInPlace(bytes);
    if (!in.empty()) {
        if (in.width <= 0 || in.height <= 0 || in.bytes.data() < data ||
            in.bytes.data() + in.bytes.size() > data + size ||
            in.bytes.size() != 4 * static_cast<std::size_t>(in.width) * in.height) {
            std::abort();
        }
        const seatrush::skin::Picture decoded = seatrush::skin::readGlyphData(bytes);
        if (decoded.width != in.width || decoded.height != in.height) {
            std::abort();
        }
        for (std::size_t i = 0; i < decoded.pixels.size(); ++i) {
            const std::uint8_t* b = &in.bytes[4 * i];
            const std::uint32_t p = decoded.pixels[i];
            if (b[3] != 0xFF || b[0] != (p & 0xFF) || b[1] != ((p >> 8) & 0xFF) ||
                b[2] != ((p >> 16) & 0xFF)) {
                std::abort();
            }
        }
    }
    return 0;
}
