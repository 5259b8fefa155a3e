#include "picture.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

namespace seatrush::skin {

namespace {

// Larger than any window picture could sensibly be; also keeps the decoded picture, which can be
// 32 times the size of a 1-bit file, within 64 MiB.
constexpr std::int64_t kMaxSide = 16384;
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 24;

constexpr std::int64_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeader = 12;  // 16-bit sizes, 3-byte colour table entries
constexpr std::uint32_t kInfoHeader = 40;
constexpr std::uint32_t kV4Header = 108;
constexpr std::uint32_t kV5Header = 124;
// The file header and the largest info header: all that checkBitmapHeaders reads.
constexpr std::size_t kHeadBytes = kFileHeaderSize + kV5Header;
static_assert(kGlyphHeadBytes == 4 + kHeadBytes);

constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kBitfields = 3;

// Where the channel masks of a bit-field bitmap lie: right after a plain info header, and at
// the same place inside the later headers, which begin with the plain one.
constexpr std::size_t kMasksAt = kFileHeaderSize + kInfoHeader;

constexpr std::uint32_t kOpaque = 0xFF000000u;

[[noreturn]] void fail(const std::string& why) {
    throw PictureError(why);
}

std::string num(std::int64_t v) {
    return std::to_string(v);
}

std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}
std::uint16_t le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// Every caller has checked that the bytes are there.
std::uint32_t u32(Bytes d, std::size_t at) {
    return le32(d.data() + at);
}
std::int32_t s32(Bytes d, std::size_t at) {
    return static_cast<std::int32_t>(u32(d, at));
}
std::uint16_t u16(Bytes d, std::size_t at) {
    return le16(d.data() + at);
}
std::int16_t s16(Bytes d, std::size_t at) {
    return static_cast<std::int16_t>(u16(d, at));
}

std::int64_t size(Bytes d) {
    return static_cast<std::int64_t>(d.size());
}

// What the header says, once it has been checked against the file.
struct Layout {
    int width = 0;
    int rows = 0;
    bool topDown = false;
    unsigned bits = 0;
    bool bitfields = false;
    bool core = false;
    std::size_t paletteAt = 0;
    std::size_t colours = 0;  // entries in the colour table (1-, 4- and 8-bit only)
    std::size_t pixelsAt = 0;
    std::size_t stride = 0;
};

// Everything the decoder touches is checked here first, so that a broken file is refused with a
// reason instead of coming back as a partly black picture or as a read past what the header
// claims.
// `file` holds at least the file's headers (all of it, or its first kHeadBytes) of a file of
// fileSize bytes: only they are read.
Layout checkBitmapHeaders(Bytes file, std::int64_t fileSize) {
    if (fileSize < 18) {
        fail("Bitmap file is truncated: " + num(fileSize) +
             " bytes, but its file header and header size need 18");
    }
    const std::uint32_t fileSizeField = u32(file, 2);
    if (fileSizeField != static_cast<std::uint64_t>(fileSize)) {
        fail("Bitmap file size field says " + num(fileSizeField) + " bytes, but the file has " +
             num(fileSize));
    }
    const std::uint32_t pixelOffset = u32(file, 10);
    const std::uint32_t headerSize = u32(file, 14);
    if (headerSize != kCoreHeader && headerSize != kInfoHeader && headerSize != kV4Header &&
        headerSize != kV5Header) {
        fail("Bitmap header size " + num(headerSize) + " is not supported");
    }
    if (kFileHeaderSize + headerSize > fileSize) {
        fail("Bitmap file is truncated: its " + num(headerSize) + "-byte header needs " +
             num(kFileHeaderSize + headerSize) + " bytes, the file has " + num(fileSize));
    }

    const bool core = headerSize == kCoreHeader;
    const std::int64_t width = core ? s16(file, 18) : s32(file, 18);
    const std::int64_t height = core ? s16(file, 20) : s32(file, 22);
    const unsigned planes = core ? u16(file, 22) : u16(file, 26);
    const unsigned bits = core ? u16(file, 24) : u16(file, 28);
    const std::uint32_t compression = core ? kRgb : u32(file, 30);
    const std::uint32_t rowsSizeField = core ? 0 : u32(file, 34);
    const std::uint32_t coloursUsed = core ? 0 : u32(file, 46);

    if (planes != 1) {
        fail("Bitmap planes field is " + num(planes) + ", must be 1");
    }
    const bool bitsOk =
        bits == 1 || bits == 4 || bits == 8 || bits == 24 || (!core && (bits == 16 || bits == 32));
    if (!bitsOk) {
        fail("Bitmap with " + num(bits) + " bits per pixel is not supported");
    }
    if (compression == kBitfields) {
        if (bits != 16 && bits != 32) {
            fail("Bitmap bit-field compression needs 16 or 32 bits per pixel, not " + num(bits));
        }
    } else if (compression != kRgb) {
        fail("Bitmap compression " + num(compression) + " is not supported");
    }

    const std::int64_t rows = height < 0 ? -height : height;
    if (width < 1 || width > kMaxSide) {
        fail("Bitmap width " + num(width) + " is out of range (1 to " + num(kMaxSide) + ")");
    }
    if (rows < 1 || rows > kMaxSide || (core && height < 0)) {
        fail("Bitmap height " + num(height) + " is out of range");
    }
    if (width * rows > kMaxPixels) {
        fail("Bitmap of " + num(width) + " x " + num(rows) + " pixels is too large");
    }

    const std::int64_t maskBytes = compression == kBitfields && headerSize == kInfoHeader ? 12 : 0;
    std::int64_t colours = 0;
    if (bits <= 8) {
        const std::int64_t maxColours = std::int64_t{1} << bits;
        colours = coloursUsed != 0 ? coloursUsed : maxColours;
        if (colours > maxColours) {
            fail("Bitmap colour table of " + num(colours) + " entries is too long for " +
                 num(bits) + " bits per pixel");
        }
    }
    const std::int64_t paletteAt = kFileHeaderSize + headerSize + maskBytes;
    const std::int64_t headersEnd = paletteAt + colours * (core ? 3 : 4);
    if (headersEnd > fileSize) {
        fail("Bitmap file is truncated: its headers and colour table need " + num(headersEnd) +
             " bytes, the file has " + num(fileSize));
    }
    if (pixelOffset < headersEnd) {
        fail("Bitmap pixel offset " + num(pixelOffset) + " lies inside the headers, which end at " +
             num(headersEnd));
    }

    const std::int64_t stride = (width * bits + 31) / 32 * 4;
    const std::int64_t rowsBytes = stride * rows;
    if (rowsSizeField != 0 && rowsSizeField != rowsBytes) {
        fail("Bitmap pixel rows size field says " + num(rowsSizeField) + " bytes, but " +
             num(width) + " x " + num(rows) + " pixels at " + num(bits) + " bits need " +
             num(rowsBytes));
    }
    if (pixelOffset > fileSize || rowsBytes > fileSize - pixelOffset) {
        fail("Bitmap pixel rows are truncated: " + num(width) + " x " + num(rows) + " pixels at " +
             num(bits) + " bits need " + num(rowsBytes) + " bytes from offset " + num(pixelOffset) +
             ", the file has " + num(fileSize));
    }

    Layout l;
    l.width = static_cast<int>(width);
    l.rows = static_cast<int>(rows);
    l.topDown = height < 0;
    l.bits = bits;
    l.bitfields = compression == kBitfields;
    l.core = core;
    l.paletteAt = static_cast<std::size_t>(paletteAt);
    l.colours = static_cast<std::size_t>(colours);
    l.pixelsAt = pixelOffset;
    l.stride = static_cast<std::size_t>(stride);
    return l;
}

Layout checkBitmapFile(Bytes file) {
    return checkBitmapHeaders(file, size(file));
}

// One colour channel of a 16- or 32-bit pixel: the run of set bits at the bottom of its mask,
// scaled to 0..255 (a mask wider than 8 bits keeps its top 8, an empty mask gives 0).
class Channel {
  public:
    explicit Channel(std::uint32_t mask) {
        if (mask == 0) {
            return;
        }
        shift_ = std::countr_zero(mask);
        width_ = std::countr_one(mask >> shift_);
        if (width_ > 8) {
            shift_ += width_ - 8;
            width_ = 8;
        }
        max_ = (1u << width_) - 1;
    }
    [[nodiscard]] std::uint32_t operator()(std::uint32_t pixel) const {
        if (max_ == 0) {
            return 0;
        }
        const std::uint32_t v = (pixel >> shift_) & max_;
        return (v * 255 + max_ / 2) / max_;
    }

  private:
    int shift_ = 0;
    int width_ = 0;
    std::uint32_t max_ = 0;
};

std::uint32_t rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return kOpaque | r << 16 | g << 8 | b;
}

Picture decodeRows(Bytes file, const Layout& l) {
    Picture picture;
    picture.width = l.width;
    picture.height = l.rows;
    picture.pixels.resize(static_cast<std::size_t>(l.width) * static_cast<std::size_t>(l.rows));
    const auto width = static_cast<std::size_t>(l.width);

    std::vector<std::uint32_t> palette;
    if (l.bits <= 8) {
        const std::size_t entry = l.core ? 3 : 4;
        palette.reserve(l.colours);
        for (std::size_t i = 0; i < l.colours; ++i) {
            const std::size_t at = l.paletteAt + i * entry;
            palette.push_back(rgb(file[at + 2], file[at + 1], file[at]));
        }
    }

    std::uint32_t masks[3] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu};
    if (l.bits == 16) {
        masks[0] = 0x7C00u;  // 5-5-5 unless the file says otherwise
        masks[1] = 0x03E0u;
        masks[2] = 0x001Fu;
    }
    if (l.bitfields) {
        for (std::size_t i = 0; i < 3; ++i) {
            masks[i] = u32(file, kMasksAt + 4 * i);
        }
    }
    const Channel red(masks[0]);
    const Channel green(masks[1]);
    const Channel blue(masks[2]);

    for (int i = 0; i < l.rows; ++i) {
        const int y = l.topDown ? i : l.rows - 1 - i;
        const std::uint8_t* row = file.data() + l.pixelsAt + static_cast<std::size_t>(i) * l.stride;
        std::uint32_t* out = picture.pixels.data() + static_cast<std::size_t>(y) * width;
        switch (l.bits) {
            case 24:
                for (std::size_t x = 0; x < width; ++x) {
                    out[x] = rgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
                }
                break;
            case 16:
            case 32:
                for (std::size_t x = 0; x < width; ++x) {
                    const std::uint32_t v = l.bits == 16 ? le16(row + 2 * x) : le32(row + 4 * x);
                    out[x] = rgb(red(v), green(v), blue(v));
                }
                break;
            default:  // 1, 4 or 8 bits: colour table indices, leftmost pixel in the high bits
                for (std::size_t x = 0; x < width; ++x) {
                    const std::size_t bit = x * l.bits;
                    const unsigned shift = 8 - l.bits - static_cast<unsigned>(bit % 8);
                    const std::size_t index = (row[bit / 8] >> shift) & ((1u << l.bits) - 1);
                    if (index >= palette.size()) {
                        fail("Bitmap pixel (" + num(static_cast<std::int64_t>(x)) + ", " + num(y) +
                             ") uses colour " + num(static_cast<std::int64_t>(index)) +
                             ", but the colour table ends at colour " +
                             num(static_cast<std::int64_t>(palette.size()) - 1));
                    }
                    out[x] = palette[index];
                }
                break;
        }
    }
    return picture;
}

Picture decodeBitmapFile(Bytes file) {
    if (file.size() < 2 || file[0] != 'B' || file[1] != 'M') {
        fail("Bitmap image is not valid");
    }
    return decodeRows(file, checkBitmapFile(file));
}

}  // namespace

Picture readGlyphData(Bytes data) {
    if (data.size() < 4) {
        fail("Bitmap data is truncated: its byte count needs 4 bytes, " + num(size(data)) +
             " are there");
    }
    const std::uint32_t count = u32(data, 0);
    const std::int64_t after = size(data) - 4;
    if (count > after) {
        fail("Bitmap data is truncated: its byte count says " + num(count) + ", but " + num(after) +
             " bytes follow");
    }
    if (count < after) {
        // The property holds exactly one stored bitmap; more means the count or the property
        // length is wrong.
        fail("Bitmap data has " + num(after - count) + " bytes after the bitmap file");
    }
    if (count == 0) {
        return {};
    }
    return decodeBitmapFile(data.subspan(4));
}

PixelsInPlace pixelsInPlace(Bytes data, Opacity opacity, Bytes headers) {
    if constexpr (std::endian::native != std::endian::little) {
        return {};
    }
    // Only the count and the headers are read: from their copy where one is given.
    Bytes head = data.first(std::min(data.size(), kGlyphHeadBytes));
    if (!headers.empty()) {
        if (headers.size() != head.size()) {
            return {};
        }
        head = headers;
    }
    if (data.size() < 6 || u32(head, 0) != data.size() - 4 || head[4] != 'B' || head[5] != 'M') {
        return {};
    }
    const Bytes file = data.subspan(4);
    Layout l;
    try {
        l = checkBitmapHeaders(head.subspan(4), size(file));
    } catch (const PictureError&) {
        return {};
    }
    const std::size_t width = static_cast<std::size_t>(l.width);
    const std::size_t count = width * static_cast<std::size_t>(l.rows);
    if (l.bits != 32 || l.bitfields || !l.topDown || l.stride != 4 * width) {
        return {};
    }
    const std::uint8_t* first = file.data() + l.pixelsAt;
    if (reinterpret_cast<std::uintptr_t>(first) % alignof(std::uint32_t) != 0) {
        return {};
    }
    const Bytes bytes(first, 4 * count);
    // Drawn as opaque pixels: a fourth byte of anything else would be taken for transparency.
    for (std::size_t i = 3; opacity == Opacity::checked && i < bytes.size(); i += 4) {
        if (bytes[i] != 0xFF) {
            return {};
        }
    }
    return {l.width, l.rows, bytes};
}

Picture readPictureData(Bytes data) {
    if (data.empty()) {
        fail("Picture data is empty: its class name length is missing");
    }
    const std::size_t nameLength = data[0];
    if (1 + nameLength > data.size()) {
        fail("Picture data is truncated: its class name needs " +
             num(static_cast<std::int64_t>(nameLength)) + " bytes, " + num(size(data) - 1) +
             " are there");
    }
    const std::string_view name(reinterpret_cast<const char*>(data.data() + 1), nameLength);
    for (const char* type : kBitmapTypes) {
        if (name == type) {
            return readGlyphData(data.subspan(1 + nameLength));
        }
    }
    return {};  // no picture type of that name: the picture stays empty
}

}  // namespace seatrush::skin
