#include "picture.h"

#include <QBuffer>
#include <QImageReader>
#include <QString>

#include <cstdint>
#include <cstring>
#include <string>

namespace seatrush::skin {

namespace {

// Larger than any window picture could sensibly be; also keeps the decoded RGB32 image, which
// can be 32 times the size of a 1-bit file, within 64 MiB.
constexpr std::int64_t kMaxSide = 16384;
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 24;

constexpr std::int64_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeader = 12;  // 16-bit sizes, 3-byte colour table entries
constexpr std::uint32_t kInfoHeader = 40;
constexpr std::uint32_t kV4Header = 108;
constexpr std::uint32_t kV5Header = 124;

constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kBitfields = 3;

[[noreturn]] void fail(const std::string& why) {
    throw PictureError(why);
}

std::string num(std::int64_t v) {
    return std::to_string(v);
}

std::uint32_t u32(QByteArrayView d, qsizetype at) {
    const auto* p = reinterpret_cast<const unsigned char*>(d.data()) + at;
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}
std::int32_t s32(QByteArrayView d, qsizetype at) {
    return static_cast<std::int32_t>(u32(d, at));
}
std::uint16_t u16(QByteArrayView d, qsizetype at) {
    const auto* p = reinterpret_cast<const unsigned char*>(d.data()) + at;
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
std::int16_t s16(QByteArrayView d, qsizetype at) {
    return static_cast<std::int16_t>(u16(d, at));
}

// Everything Qt's decoder will touch is checked here first, so that a broken file is refused
// with a reason instead of coming back as a partly black picture (Qt stops quietly at the end of
// the data) or as a read past a field the header claims.
void checkBitmapFile(QByteArrayView file) {
    const std::int64_t size = file.size();

    if (size < 18) {
        fail("Bitmap file is truncated: " + num(size) +
             " bytes, but its file header and header size need 18");
    }
    const std::uint32_t fileSizeField = u32(file, 2);
    if (fileSizeField != static_cast<std::uint64_t>(size)) {
        fail("Bitmap file size field says " + num(fileSizeField) + " bytes, but the file has " +
             num(size));
    }
    const std::uint32_t pixelOffset = u32(file, 10);
    const std::uint32_t headerSize = u32(file, 14);
    if (headerSize != kCoreHeader && headerSize != kInfoHeader && headerSize != kV4Header &&
        headerSize != kV5Header) {
        fail("Bitmap header size " + num(headerSize) + " is not supported");
    }
    if (kFileHeaderSize + headerSize > size) {
        fail("Bitmap file is truncated: its " + num(headerSize) + "-byte header needs " +
             num(kFileHeaderSize + headerSize) + " bytes, the file has " + num(size));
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

    // The masks of a bit-field bitmap follow a plain info header; later headers hold them.
    const std::int64_t maskBytes = compression == kBitfields && headerSize == kInfoHeader ? 12 : 0;
    std::int64_t paletteBytes = 0;
    if (bits <= 8) {
        const std::int64_t maxColours = std::int64_t{1} << bits;
        const std::int64_t colours = coloursUsed != 0 ? coloursUsed : maxColours;
        if (colours > maxColours) {
            fail("Bitmap colour table of " + num(colours) + " entries is too long for " +
                 num(bits) + " bits per pixel");
        }
        paletteBytes = colours * (core ? 3 : 4);
    }
    const std::int64_t headersEnd = kFileHeaderSize + headerSize + maskBytes + paletteBytes;
    if (headersEnd > size) {
        fail("Bitmap file is truncated: its headers and colour table need " + num(headersEnd) +
             " bytes, the file has " + num(size));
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
    if (pixelOffset > size || rowsBytes > size - pixelOffset) {
        fail("Bitmap pixel rows are truncated: " + num(width) + " x " + num(rows) + " pixels at " +
             num(bits) + " bits need " + num(rowsBytes) + " bytes from offset " + num(pixelOffset) +
             ", the file has " + num(size));
    }
}

QImage decodeBitmapFile(QByteArrayView file) {
    if (file.size() < 2 || file[0] != 'B' || file[1] != 'M') {
        fail("Bitmap image is not valid");
    }
    checkBitmapFile(file);

    // Qt's reader only; nothing else may guess at the data.
    QByteArray bytes = QByteArray::fromRawData(file.data(), file.size());
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    reader.setAutoDetectImageFormat(false);
    QImage image;
    if (!reader.read(&image)) {
        fail("Bitmap image could not be decoded: " + reader.errorString().toStdString());
    }
    // One pixel format for every picture, whatever the file's depth.
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                         : QImage::Format_RGB32);
}

}  // namespace

QImage readGlyphData(QByteArrayView data) {
    if (data.size() < 4) {
        fail("Bitmap data is truncated: its byte count needs 4 bytes, " + num(data.size()) +
             " are there");
    }
    const std::uint32_t count = u32(data, 0);
    const std::int64_t after = data.size() - 4;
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
    return decodeBitmapFile(data.sliced(4));
}

QImage readPictureData(QByteArrayView data) {
    if (data.isEmpty()) {
        fail("Picture data is empty: its class name length is missing");
    }
    const qsizetype nameLength = static_cast<unsigned char>(data[0]);
    if (1 + nameLength > data.size()) {
        fail("Picture data is truncated: its class name needs " + num(nameLength) + " bytes, " +
             num(data.size() - 1) + " are there");
    }
    const QByteArrayView name = data.sliced(1, nameLength);
    for (const char* type : kBitmapTypes) {
        if (name == QByteArrayView(type)) {
            return readGlyphData(data.sliced(1 + nameLength));
        }
    }
    return {};  // no picture type of that name: the picture stays empty
}

}  // namespace seatrush::skin
