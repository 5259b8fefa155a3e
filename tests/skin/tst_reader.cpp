// The reader of stored pictures, case by case: each row is the stored data and what reading it
// must give (a picture with known pixels, an empty picture, or an error naming the fault). Every
// picture that reads is also checked against what Qt's own reader makes of the same file.
#include <QtTest>

#include <QBuffer>
#include <QImageReader>

#include <climits>
#include <cstdint>
#include <functional>
#include <optional>

#include "picture.h"
#include "pixels.h"

using seatrush::skin::Bytes;
using seatrush::skin::Picture;
using seatrush::skin::PictureError;
using seatrush::skin::readGlyphData;
using seatrush::skin::readPictureData;

namespace {

// Writes v as four bytes, least significant first, as every multi-byte bitmap field is stored;
// 0x00000036 gives 36 00 00 00.
QByteArray le32(std::uint32_t v) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i) {
        b[i] = static_cast<char>((v >> (8 * i)) & 0xff);
    }
    return b;
}
// Two bytes, low byte first, for the 16-bit fields: planes, bits per pixel, and every field of a
// 12-byte core header.
QByteArray le16(std::uint16_t v) {
    QByteArray b(2, '\0');
    b[0] = static_cast<char>(v & 0xff);
    b[1] = static_cast<char>(v >> 8);
    return b;
}
// Overwrites the four bytes at offset at and keeps the size, which is how the rows below patch
// single header fields: 2 file size, 10 pixel offset, 14 header size, 18 width, 22 height, 30
// compression, 34 rows size.
void put32(QByteArray& b, int at, std::uint32_t v) {
    b.replace(at, 4, le32(v));
}
// Same as put32 for a 16-bit field, such as planes at 26 or bits per pixel at 28.
void put16(QByteArray& b, int at, std::uint16_t v) {
    b.replace(at, 2, le16(v));
}

// A picture whose every pixel differs, so a swapped row, column or channel shows.
QImage pattern(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Red follows x, green follows y and blue mixes both, so (1, 0) is (48, 23, 13) and
            // (0, 1) is (11, 82, 7).
            img.setPixel(x, y,
                         qRgb((x * 37 + 11) & 0xff, (y * 59 + 23) & 0xff, (x * 13 + y * 7) & 0xff));
        }
    }
    return img;
}

// Writes a bitmap file by hand (not through Qt), from rows already in the file's byte layout.
struct Layout {
    // The defaults give the plain form: 40-byte header, 24 bits, no compression.
    Layout(int w, int h, int b = 24, std::uint32_t header = 40, std::uint32_t comp = 0)
        : width(w), height(h), bits(b), headerSize(header), compression(comp) {}
    int width = 0;
    int height = 0;  // as stored: negative for top-down
    int bits = 24;
    // 12 writes the core header with 16-bit sides; any other value writes the 40-byte fields and
    // zero-fills up to this size.
    std::uint32_t headerSize = 40;
    // Written to the compression field; the rows here use 0 (none) and 3 (bit fields, whose masks
    // go in extraHeader).
    std::uint32_t compression = 0;
    QByteArray extraHeader;  // masks after a 40-byte header
    QByteArray palette;      // colour table bytes
    // Written to the colours-used field; 0 leaves the table size to the bit depth.
    std::uint32_t coloursUsed = 0;
};

int stride(int width, int bits) {
    // Row length in bytes, rounded up to whole 32-bit words: width 5 at 24 bits is 120 bits, (120
    // + 31) / 32 * 4 = 16 bytes; width 19 at 1 bit is 4 bytes.
    return (width * bits + 31) / 32 * 4;
}

// Puts the parts in file order: 14-byte file header, info header, extraHeader, palette, then rows;
// every size and offset field is computed from the parts, so a row that wants them wrong patches
// the result afterwards.
QByteArray bitmapFile(const Layout& l, const QByteArray& rows) {
    QByteArray info;
    if (l.headerSize == 12) {
        // Core header: size, width, height, planes and bits, each 16 bits after the size, so a
        // negative height is stored as its 16-bit two's complement.
        info = le32(12) + le16(static_cast<std::uint16_t>(l.width)) +
               le16(static_cast<std::uint16_t>(l.height)) + le16(1) +
               le16(static_cast<std::uint16_t>(l.bits));
    } else {
        info = le32(l.headerSize) + le32(static_cast<std::uint32_t>(l.width)) +
               le32(static_cast<std::uint32_t>(l.height)) + le16(1) +
               le16(static_cast<std::uint16_t>(l.bits)) + le32(l.compression) +
               le32(static_cast<std::uint32_t>(rows.size())) + le32(0) + le32(0) +
               le32(l.coloursUsed) + le32(0);
        // Zero bytes fill a 108- or 124-byte header past its first 40, which the V4 row later
        // overwrites with its masks.
        info.append(QByteArray(static_cast<int>(l.headerSize) - 40, '\0'));
    }
    // Where the pixel rows start: 14 + 40 = 54 for a plain file, 14 + 40 + 12 = 66 with three
    // masks, 14 + 12 + 6 = 32 for a core header with two 3-byte colours.
    const std::uint32_t offset = 14 + info.size() + l.extraHeader.size() + l.palette.size();
    // The file size field counts everything, headers included, and the two reserved 16-bit fields
    // are written as one zero word.
    QByteArray file = "BM" + le32(offset + rows.size()) + le32(0) + le32(offset);
    return file + info + l.extraHeader + l.palette + rows;
}

// The 24-bit form every window picture has: bottom row first, rows padded to 4 bytes.
QByteArray rows24(const QImage& img, bool topDown = false) {
    QByteArray rows;
    const int s = stride(img.width(), 24);
    for (int i = 0; i < img.height(); ++i) {
        // Bottom-up files store the last image row first; topDown keeps image order for a negative
        // stored height.
        const int y = topDown ? i : img.height() - 1 - i;
        QByteArray row(s, '\0');
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            // Each pixel is blue, green, red; the bytes past 3 * width stay zero as padding.
            row[3 * x] = static_cast<char>(qBlue(c));
            row[3 * x + 1] = static_cast<char>(qGreen(c));
            row[3 * x + 2] = static_cast<char>(qRed(c));
        }
        rows += row;
    }
    return rows;
}

// The plain layout: 40-byte header, 24 bits, positive height, no colour table.
QByteArray bmp24(const QImage& img) {
    return bitmapFile({img.width(), img.height()}, rows24(img));
}

// The glyph form: a 32-bit byte count, then exactly that many bytes of file.
QByteArray glyph(const QByteArray& file) {
    return le32(static_cast<std::uint32_t>(file.size())) + file;
}
QByteArray picture(const QByteArray& className, const QByteArray& file) {
    // The picture form: one length byte, the class name, then the glyph form; for "TPNGImage" that
    // is 1 + 9 + 4 = 14 bytes before the file.
    return QByteArray(1, static_cast<char>(className.size())) + className + glyph(file);
}

// A copy of `file` with one change.
QByteArray with(QByteArray file, const std::function<void(QByteArray&)>& change) {
    // file is taken by value, so the caller's bytes stay as they were.
    change(file);
    return file;
}

// Indexed pictures: a palette, and the expected image in RGB.
QByteArray paletteBytes(const QList<QRgb>& colours, bool core = false) {
    QByteArray p;
    for (QRgb c : colours) {
        p.append(static_cast<char>(qBlue(c)));
        p.append(static_cast<char>(qGreen(c)));
        p.append(static_cast<char>(qRed(c)));
        if (!core) {
            p.append('\0');
        }
    }
    return p;
}

const QList<QRgb> kPalette = {qRgb(0x6F, 0xB0, 0x30), qRgb(0x7E, 0x81, 0x76),
                              qRgb(0xFF, 0xFF, 0xFF), qRgb(0x1B, 0x1B, 0x1B),
                              qRgb(0x69, 0xBE, 0x25), qRgb(0x65, 0xBC, 0x20)};

// Pixel (x, y) of an indexed test picture uses palette entry index(x, y).
int indexAt(int x, int y, int colours) {
    // Spreads the entries over the picture, so a wrong palette lookup or bit position shows: with
    // six colours (1, 1) takes entry (3 + 5) % 6 = 2.
    return (x * 3 + y * 5) % colours;
}

QImage indexedExpected(int w, int h, const QList<QRgb>& colours) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            img.setPixel(x, y, colours[indexAt(x, y, static_cast<int>(colours.size()))]);
        }
    }
    return img;
}

// Packs indexAt's entries at bits per pixel, bottom row first, each row padded to stride.
QByteArray indexedRows(int w, int h, int bits, int colours) {
    QByteArray rows;
    const int s = stride(w, bits);
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(s, '\0');
        for (int x = 0; x < w; ++x) {
            const int i = indexAt(x, y, colours);
            const int bit = x * bits;
            // Pixels fill each byte from its high bits: at 1 bit, x 0 is shift 7 and x 9 is shift
            // 6 in byte 1; at 4 bits, x 1 is shift 0; at 8 bits the shift is always 0.
            const int shift = 8 - bits - bit % 8;  // leftmost pixel in the high bits
            // OR into the zeroed row, so pixels that share a byte keep each other's bits.
            row[bit / 8] = static_cast<char>(static_cast<unsigned char>(row[bit / 8]) | i << shift);
        }
        rows += row;
    }
    return rows;
}

// 16-bit pictures: five bits per channel (six for green in 5-6-5), widened as usual.
int widen(int v, int bits) {
    // Copies the top bits into the freed low bits, so the channel's maximum becomes 255: 31 at 5
    // bits is 248 | 7 = 255, 63 at 6 bits is 252 | 3 = 255, 16 at 5 bits is 128 | 4 = 132.
    return (v << (8 - bits)) | (v >> (2 * bits - 8));
}

// Returns the rows and writes the matching image through expected, which must not be null.
QByteArray rows16(int w, int h, bool green6, QImage* expected) {
    *expected = QImage(w, h, QImage::Format_RGB32);
    QByteArray rows;
    const int s = stride(w, 16);
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(s, '\0');
        for (int x = 0; x < w; ++x) {
            const int r = (x * 7 + 3) & 31;
            const int g = green6 ? (y * 13 + x + 5) & 63 : (y * 13 + x + 5) & 31;
            const int b = (x + y * 3 + 1) & 31;
            // 5-5-5 keeps red at bit 10 and leaves the top bit clear; 5-6-5 moves red to bit 11 so
            // green gets six bits.
            const int v = green6 ? (r << 11 | g << 5 | b) : (r << 10 | g << 5 | b);
            row[2 * x] = static_cast<char>(v & 0xff);
            row[2 * x + 1] = static_cast<char>(v >> 8);
            expected->setPixel(x, y, qRgb(widen(r, 5), widen(g, green6 ? 6 : 5), widen(b, 5)));
        }
        rows += row;
    }
    return rows;
}

// Which entry point a row reads its data with: picture form (class name first) or glyph form
// (count first).
enum class Reader { Picture, Glyph };

Bytes bytes(const QByteArray& b) {
    return {reinterpret_cast<const std::uint8_t*>(b.constData()),
            static_cast<std::size_t>(b.size())};
}

Picture readAs(Reader reader, const QByteArray& data) {
    return reader == Reader::Picture ? readPictureData(bytes(data)) : readGlyphData(bytes(data));
}

// The bitmap file inside stored data that has read.
QByteArray bitmapFileOf(Reader reader, const QByteArray& data) {
    // Offset of the bitmap file: length byte, name and count for a picture ("TBitmap" gives 1 + 7
    // + 4 = 12), the 4-byte count for a glyph.
    const int skip = reader == Reader::Picture ? 1 + static_cast<unsigned char>(data[0]) + 4 : 4;
    return data.mid(skip);
}

// The same file through Qt's own BMP reader; a null image when it refuses the file.
QImage qtRead(const QByteArray& file) {
    // QBuffer takes a non-const QByteArray pointer, so the file is copied first.
    QByteArray copy = file;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    // Only the BMP plugin may read it, so bytes that are not a bitmap give a null image, not an
    // image read as some other format.
    reader.setAutoDetectImageFormat(false);
    QImage image;
    if (!reader.read(&image)) {
        return {};
    }
    // RGB32 drops alpha and any indexed form, so comparisons see opaque colours.
    return image.convertToFormat(QImage::Format_RGB32);
}

// What every decoded picture must be: as many pixels as its sides say, each opaque.
QString malformed(const Picture& p) {
    // The count is checked in size_t so width * height cannot overflow int.
    if (p.width < 1 || p.height < 1 ||
        p.pixels.size() != static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height)) {
        return QStringLiteral("%1 x %2 with %3 pixels")
            .arg(p.width)
            .arg(p.height)
            .arg(p.pixels.size());
    }
    for (std::size_t i = 0; i < p.pixels.size(); ++i) {
        // The top byte of a pixel is its alpha; anything but 0xFF is reported with the pixel
        // printed as 8 hex digits.
        if (p.pixels[i] >> 24 != 0xFF) {
            return QStringLiteral("pixel %1 is not opaque: %2").arg(i).arg(p.pixels[i], 8, 16);
        }
    }
    return {};
}

}  // namespace

// Lets the Reader enum be a QTest data column.
Q_DECLARE_METATYPE(Reader)

class ReaderTest : public QObject {
    Q_OBJECT

  private slots:
    void read_data();
    void read();
    void committedLayoutReadsAsBitmap();
};

void ReaderTest::read_data() {
    QTest::addColumn<Reader>("reader");
    QTest::addColumn<QByteArray>("data");
    // The data rows expect one of three outcomes: expected set, expected null with error empty, or
    // error set.
    QTest::addColumn<QImage>("expected");  // null: an empty picture
    QTest::addColumn<QString>("error");    // non-empty: must fail, with this in the message
    // 5 for 16-bit rows, whose channels are widened from 5 or 6 bits; 8 elsewhere.
    QTest::addColumn<int>("precision");    // significant bits of each colour channel
    QTest::addColumn<bool>("qtAgrees");    // Qt's reader is a fair second opinion

    const QImage img3x2 = pattern(3, 2);
    const QImage img5x3 = pattern(5, 3);  // 15 bytes a row, padded to 16
    const QByteArray file3x2 = bmp24(img3x2);
    const QByteArray file5x3 = bmp24(img5x3);
    // A null image: the row expects an empty picture.
    const QImage none;
    // An empty error string: the row expects no error.
    const QString ok;

    auto row = [](const char* name, Reader r, const QByteArray& d, const QImage& e,
                  const QString& err, int precision = 8, bool qtAgrees = true) {
        QTest::newRow(name) << r << d << e << err << precision << qtAgrees;
    };
    const auto P = Reader::Picture;
    const auto G = Reader::Glyph;

    // --- pictures that read
    row("glyph 24-bit", G, glyph(file3x2), img3x2, ok);
    // Under either accepted class name the file after it is read as a bitmap.
    row("picture TBitmap", P, picture("TBitmap", file5x3), img5x3, ok);
    row("picture TPNGImage reads as bitmap", P, picture("TPNGImage", file5x3), img5x3, ok);
    // A negative height marks rows stored top first; the picture must come out the same as the
    // bottom-up one.
    row("top-down 24-bit", G, glyph(bitmapFile({5, -3}, rows24(img5x3, /*topDown=*/true))), img5x3,
        ok);
    row("one pixel", G, glyph(bmp24(pattern(1, 1))), pattern(1, 1), ok);
    // The rows size field at 34 may be 0 instead of the true length.
    row("rows size field 0 is allowed", G,
        glyph(with(file5x3, [](QByteArray& f) { put32(f, 34, 0); })), img5x3, ok);
    {
        // Pixel rows further on than the headers end, with the gap counted in the file size.
        QByteArray f = file3x2;
        // Six filler bytes at 54, just past the headers; the offset at 10 moves to 60 and the file
        // size follows, so rows are found by offset, not by header length.
        f.insert(54, QByteArray(6, '\x55'));
        put32(f, 2, static_cast<std::uint32_t>(f.size()));
        put32(f, 10, 60);
        row("gap before the pixel rows", G, glyph(f), img3x2, ok);
    }
    {
        // Extra bytes counted in the file size but past the last row are accepted.
        QByteArray f = file3x2 + QByteArray(8, '\x77');
        put32(f, 2, static_cast<std::uint32_t>(f.size()));
        row("bytes after the rows inside the file", G, glyph(f), img3x2, ok);
    }
    {
        const QList<QRgb> pal = kPalette;
        // coloursUsed 6 makes the table 24 bytes, not 256 entries; width 7 pads each row to 8
        // bytes.
        Layout l{7, 3, 8};
        l.palette = paletteBytes(pal);
        l.coloursUsed = static_cast<std::uint32_t>(pal.size());
        row("8-bit with a short colour table", G,
            glyph(bitmapFile(l, indexedRows(7, 3, 8, static_cast<int>(pal.size())))),
            indexedExpected(7, 3, pal), ok);
    }
    {
        const QList<QRgb> pal = kPalette.mid(0, 2);
        // coloursUsed stays 0, so the table size comes from the depth: two entries; 19 pixels fill
        // three bytes, padded to 4.
        Layout l{19, 2, 1};
        l.palette = paletteBytes(pal);
        row("1-bit", G, glyph(bitmapFile(l, indexedRows(19, 2, 1, 2))), indexedExpected(19, 2, pal),
            ok);
    }
    {
        QList<QRgb> pal = kPalette;
        while (pal.size() < 16) {
            pal.append(qRgb(static_cast<int>(pal.size()) * 9, 40, 200));
        }
        Layout l{5, 4, 4};
        l.palette = paletteBytes(pal);
        row("4-bit", G, glyph(bitmapFile(l, indexedRows(5, 4, 4, 16))), indexedExpected(5, 4, pal),
            ok);
    }
    {
        const QList<QRgb> pal = kPalette.mid(0, 2);
        // A 12-byte core header with 3-byte table entries.
        Layout l{6, 2, 1, 12};
        l.palette = paletteBytes(pal, /*core=*/true);
        row("core header, 1-bit", G, glyph(bitmapFile(l, indexedRows(6, 2, 1, 2))),
            indexedExpected(6, 2, pal), ok);
    }
    row("core header, 24-bit", G, glyph(bitmapFile({3, 2, 24, 12}, rows24(img3x2))), img3x2, ok);
    // A 124-byte header whose fields past 40 bytes are all zero.
    row("v5 header, 24-bit", G, glyph(bitmapFile({3, 2, 24, 124}, rows24(img3x2))), img3x2, ok);
    {
        // 32 bits with a plain header: the fourth byte is unused, so the picture is opaque.
        QByteArray rows;
        for (int y = 1; y >= 0; --y) {
            for (int x = 0; x < 2; ++x) {
                const QRgb c = pattern(2, 2).pixel(x, y);
                rows.append(static_cast<char>(qBlue(c)));
                rows.append(static_cast<char>(qGreen(c)));
                rows.append(static_cast<char>(qRed(c)));
                // The fourth byte is 0x10, not 0 or 0xFF; with width 2 a row is 8 bytes, so no
                // padding.
                rows.append('\x10');
            }
        }
        row("32-bit", G, glyph(bitmapFile({2, 2, 32}, rows)), pattern(2, 2), ok);
    }
    {
        QImage expected;
        const QByteArray rows = rows16(3, 3, false, &expected);
        row("16-bit 5-5-5", G, glyph(bitmapFile({3, 3, 16}, rows)), expected, ok, 5);
    }
    {
        QImage expected;
        const QByteArray rows = rows16(3, 2, true, &expected);
        Layout l{3, 2, 16, 40, 3};
        // Compression 3 with three masks after the 40-byte header; the pixel offset becomes 66.
        l.extraHeader = le32(0xF800) + le32(0x07E0) + le32(0x001F);
        row("16-bit 5-6-5 bit fields", G, glyph(bitmapFile(l, rows)), expected, ok, 5);
    }
    {
        QImage expected;
        const QByteArray rows = rows16(4, 2, true, &expected);
        Layout l{4, 2, 16, 40, 3};
        // A zero green mask: green must read as 0, so the expected picture is rewritten with green
        // cleared.
        l.extraHeader = le32(0xF800) + le32(0) + le32(0x001F);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 4; ++x) {
                const QRgb c = expected.pixel(x, y);
                expected.setPixel(x, y, qRgb(qRed(c), 0, qBlue(c)));
            }
        }
        row("16-bit with no green mask", G, glyph(bitmapFile(l, rows)), expected, ok, 5);
    }
    {
        // Masks in an order of their own: the file's, not the usual one, says where each is.
        const QImage img = pattern(3, 2);
        QByteArray rows;
        for (int y = 1; y >= 0; --y) {
            for (int x = 0; x < 3; ++x) {
                const QRgb c = img.pixel(x, y);
                // Red in bits 24 to 31, green 16 to 23, blue 8 to 15; the low byte 0x5A lies under
                // no mask.
                rows += le32(std::uint32_t(qRed(c)) << 24 | std::uint32_t(qGreen(c)) << 16 |
                             std::uint32_t(qBlue(c)) << 8 | 0x5A);
            }
        }
        Layout l{3, 2, 32, 40, 3};
        l.extraHeader = le32(0xFF000000) + le32(0x00FF0000) + le32(0x0000FF00);
        row("32-bit bit fields, red in the top byte", G, glyph(bitmapFile(l, rows)), img, ok);
    }
    {
        // Ten bits a channel: the top eight count.
        QImage expected(3, 2, QImage::Format_RGB32);
        QByteArray rows;
        for (int y = 1; y >= 0; --y) {
            for (int x = 0; x < 3; ++x) {
                // Each channel is 10 bits; the expected colour is the value shifted right by 2, so
                // x 1 gives red 308 and 77.
                const std::uint32_t r = (x * 301 + 7) & 0x3FF;
                const std::uint32_t g = (y * 517 + x * 3) & 0x3FF;
                const std::uint32_t b = (x * 97 + y * 401 + 2) & 0x3FF;
                rows += le32(r << 20 | g << 10 | b);
                expected.setPixel(x, y, qRgb(int(r >> 2), int(g >> 2), int(b >> 2)));
            }
        }
        Layout l{3, 2, 32, 40, 3};
        l.extraHeader = le32(0x3FF00000) + le32(0x000FFC00) + le32(0x000003FF);
        // Qt 6.4 reads channels wider than 8 bits as black.
        row("32-bit 10-10-10 bit fields", G, glyph(bitmapFile(l, rows)), expected, ok, 8, false);
    }
    {
        // A V4 header with an alpha mask: the window's pictures are opaque, so alpha is
        // ignored, even where it is 0.
        const QImage img = pattern(4, 2);
        QByteArray rows;
        for (int y = 1; y >= 0; --y) {
            for (int x = 0; x < 4; ++x) {
                const QRgb c = img.pixel(x, y);
                rows.append(static_cast<char>(qBlue(c)));
                rows.append(static_cast<char>(qGreen(c)));
                rows.append(static_cast<char>(qRed(c)));
                // Alpha 0, 85, 170 and 255 across each row, so pixels with alpha 0 must still come
                // out opaque.
                rows.append(static_cast<char>(x * 85));
            }
        }
        // The masks go at 54 to 69: red, green, blue, then alpha, inside the 108-byte header after
        // its first 40 bytes.
        QByteArray f = bitmapFile({4, 2, 32, 108, 3}, rows);
        put32(f, 54, 0x00FF0000);
        put32(f, 58, 0x0000FF00);
        put32(f, 62, 0x000000FF);
        put32(f, 66, 0xFF000000);
        row("32-bit V4 with alpha", G, glyph(f), img, ok);
    }
    {
        const QList<QRgb> pal = kPalette.mid(0, 5);
        Layout l{6, -3, 8};
        l.palette = paletteBytes(pal);
        l.coloursUsed = 5;
        // indexedRows writes bottom-up; a top-down file holds the same rows the other way.
        const QByteArray bottomUp = indexedRows(6, 3, 8, 5);
        const int s = stride(6, 8);
        QByteArray rows;
        // i 2 is the last chunk of the bottom-up rows, which is image row 0, so it goes first.
        for (int i = 2; i >= 0; --i) {
            rows += bottomUp.mid(i * s, s);
        }
        row("top-down 8-bit", G, glyph(bitmapFile(l, rows)), indexedExpected(6, 3, pal), ok);
    }

    // --- empty pictures, no error
    row("unknown class name", P, picture("TJPEGImage", file3x2), none, ok);
    row("class name in other case", P, picture("tpngimage", file3x2), none, ok);
    row("class name TBITMAP", P, picture("TBITMAP", file3x2), none, ok);
    row("class name a prefix", P, picture("TPNGImag", file3x2), none, ok);
    row("class name with a suffix", P, picture("TBitmap2", file3x2), none, ok);
    row("class name with a trailing zero", P, picture(QByteArray("TBitmap\0", 8), file3x2), none,
        ok);
    row("empty class name", P, picture("", file3x2), none, ok);
    // The name says TIcon with only "junk" after it, too short for a count: an unknown name must
    // give an empty picture without reading further.
    row("unknown class name, rest unread", P, QByteArray("\x05TIcon", 6) + "junk", none, ok);
    // A count of 0 with nothing after it gives an empty picture, in either form.
    row("glyph count 0", G, le32(0), none, ok);
    row("picture count 0", P, QByteArray("\x07TBitmap", 8) + le32(0), none, ok);

    // --- not a bitmap
    const QString notValid = QStringLiteral("Bitmap image is not valid");
    // The signature becomes "BA".
    row("not BM", G, glyph(with(file3x2, [](QByteArray& f) { f[1] = 'A'; })), none, notValid);
    row("bm in lower case", G,
        glyph(with(file3x2,
                   [](QByteArray& f) {
                       f[0] = 'b';
                       f[1] = 'm';
                   })),
        none, notValid);
    // A real PNG signature is refused as a bitmap, even under the class name that says PNG.
    row("PNG signature under TPNGImage", P,
        picture("TPNGImage", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)), none, notValid);
    row("one byte B", G, glyph("B"), none, notValid);

    // --- the stored form broken
    row("empty picture data", P, QByteArray(), none, "class name length is missing");
    // The length byte asks for 9 bytes of name; only 5 follow.
    row("class name cut short", P, QByteArray("\x09TPNGI", 6), none, "class name needs 9 bytes");
    row("count cut short", G, QByteArray("\x10\x00\x00", 3), none, "byte count needs 4 bytes");
    row("count cut short after class", P, QByteArray("\x07TBitmap\x01\x00", 10), none,
        "byte count needs 4 bytes");
    // The count promises one byte more than follows.
    row("count past the end", G, le32(static_cast<std::uint32_t>(file3x2.size() + 1)) + file3x2,
        none, "byte count says");
    row("count far past the end", G, le32(0xFFFFFFFF) + file3x2, none, "byte count says");
    row("picture count past the end", P, picture("TPNGImage", file3x2).chopped(1), none,
        "byte count says");
    // Data past the counted file is refused, with the leftover count in the message.
    row("bytes after the stored bitmap", G, glyph(file3x2) + "x", none,
        "1 bytes after the bitmap file");
    row("bytes after a count of 0", G, le32(0) + "xyz", none, "3 bytes after the bitmap file");

    // --- the bitmap file's header contradicting itself or the data
    auto sizedTo = [](const QByteArray& f, int n) {
        return with(f.left(n),
                    [](QByteArray& g) { put32(g, 2, static_cast<std::uint32_t>(g.size())); });
    };
    row("header cut short", G, glyph(sizedTo(file3x2, 30)), none, "header needs 54 bytes");
    // 14 bytes hold the file header, but the info header's size field needs bytes 14 to 17.
    row("file header only", G, glyph(file3x2.left(14)), none, "need 18");
    row("file size field too large", G,
        glyph(with(file3x2, [&](QByteArray& f) { put32(f, 2, f.size() + 1); })), none,
        "file size field says");
    row("file size field too small", G,
        glyph(with(file3x2, [&](QByteArray& f) { put32(f, 2, f.size() - 1); })), none,
        "file size field says");
    row("file size field 0", G, glyph(with(file3x2, [](QByteArray& f) { put32(f, 2, 0); })), none,
        "file size field says 0");
    {
        // The 5 x 3 file loses one byte of the top row's padding; a short row is still refused.
        QByteArray f = file5x3.chopped(1);
        put32(f, 2, static_cast<std::uint32_t>(f.size()));
        row("last pixel row short by a byte", G, glyph(f), none, "pixel rows are truncated");
        // 16 bytes is one whole row; the rows size field is zeroed so that row count is the only
        // check left to fail.
        QByteArray g = file5x3.chopped(16);
        put32(g, 2, static_cast<std::uint32_t>(g.size()));
        put32(g, 34, 0);
        row("a pixel row missing", G, glyph(g), none, "pixel rows are truncated");
    }
    row("pixel offset past the end", G,
        glyph(with(file3x2, [](QByteArray& f) { put32(f, 10, 0x7FFFFFFF); })), none,
        "pixel rows are truncated");
    row("pixel offset inside the headers", G,
        glyph(with(file3x2, [](QByteArray& f) { put32(f, 10, 14); })), none,
        "lies inside the headers");
    // The offset 58 leaves 20 bytes, but two rows of 12 need 24.
    row("pixel offset past the rows", G,
        glyph(with(file3x2, [](QByteArray& f) { put32(f, 10, 58); })), none,
        "pixel rows are truncated");
    // The true rows size is 24; 12 contradicts it.
    row("rows size field contradicting", G,
        glyph(with(file3x2, [](QByteArray& f) { put32(f, 34, 12); })), none,
        "rows size field says 12");
    row("header size 0", G, glyph(with(file3x2, [](QByteArray& f) { put32(f, 14, 0); })), none,
        "header size 0 is not supported");
    row("header size 52", G, glyph(with(file3x2, [](QByteArray& f) { put32(f, 14, 52); })), none,
        "header size 52 is not supported");
    // A 124-byte header needs 14 + 124 = 138 bytes; the file is cut to 60.
    row("header size past the file", G,
        glyph(sizedTo(bitmapFile({3, 2, 24, 124}, rows24(img3x2)), 60)), none,
        "header needs 138 bytes");
    row("planes 2", G, glyph(with(file3x2, [](QByteArray& f) { put16(f, 26, 2); })), none,
        "planes field is 2");
    // 1, 4, 8, 16, 24 and 32 read above; these depths must be refused.
    for (int bits : {0, 2, 7, 48}) {
        const QByteArray name = "bits per pixel " + QByteArray::number(bits);
        row(name.constData(), G, glyph(with(file3x2, [&](QByteArray& f) { put16(f, 28, bits); })),
            none, QStringLiteral("%1 bits per pixel is not supported").arg(bits));
    }
    // 16 bits per pixel is refused in a core header even though it reads with a 40-byte header.
    row("16 bits in a core header", G, glyph(bitmapFile({3, 2, 16, 12}, QByteArray(16, '\0'))),
        none, "16 bits per pixel is not supported");
    row("run-length compression", G, glyph(with(file3x2, [](QByteArray& f) { put32(f, 30, 1); })),
        none, "compression 1 is not supported");
    row("compression 4", G, glyph(with(file3x2, [](QByteArray& f) { put32(f, 30, 4); })), none,
        "compression 4 is not supported");
    row("bit fields at 24 bits", G, glyph(with(file3x2, [](QByteArray& f) { put32(f, 30, 3); })),
        none, "bit-field compression needs 16 or 32");
    {
        // 12 bytes of masks promised after the header, but the pixels start right there.
        Layout l{3, 2, 16, 40, 3};
        // Compression 3 with no masks written: the offset of 54 falls before where the masks would
        // end at 66.
        row("bit-field masks missing", G, glyph(bitmapFile(l, QByteArray(16, '\0'))), none,
            "lies inside the headers");
    }
    {
        // 300 entries is more than 8 bits can index (256).
        Layout l{4, 2, 8};
        l.coloursUsed = 300;
        l.palette = QByteArray(300 * 4, '\0');
        row("colour table longer than 8 bits allow", G, glyph(bitmapFile(l, QByteArray(8, '\0'))),
            none, "colour table of 300 entries");
        // Three entries at 1 bit, which can index only two.
        Layout m{4, 2, 1};
        m.coloursUsed = 3;
        m.palette = QByteArray(12, '\0');
        row("three colours at 1 bit", G, glyph(bitmapFile(m, QByteArray(8, '\0'))), none,
            "colour table of 3 entries");
    }
    {
        // Six colours claimed, four written: the pixel offset points into the colour table.
        Layout l{7, 3, 8};
        l.palette = paletteBytes(kPalette.mid(0, 4));
        l.coloursUsed = 6;
        QByteArray f = bitmapFile(l, indexedRows(7, 3, 8, 4));
        row("colour table cut short", G, glyph(f), none, "lies inside the headers");
        // coloursUsed 0 at 8 bits means 256 entries, 54 + 1024 = 1078 bytes, but the file is only
        // the 54 header bytes.
        const QByteArray whole = bitmapFile(Layout{7, 3, 8}, QByteArray());
        row("colour table past the file", G, glyph(whole), none, "colour table need 1078 bytes");
    }
    {
        // Six colours in the table, and a pixel that asks for the seventh.
        Layout l{7, 3, 8};
        l.palette = paletteBytes(kPalette);
        l.coloursUsed = 6;
        QByteArray rows = indexedRows(7, 3, 8, 6);
        // Rows are 8 bytes and the third row in the file is image row 0, so byte 2 * 8 + 4 is
        // pixel (4, 0), set to entry 6.
        rows[2 * stride(7, 8) + 4] = 6;  // the last row in the file is the top one
        row("colour past the colour table", G, glyph(bitmapFile(l, rows)), none,
            "pixel (4, 0) uses colour 6, but the colour table ends at colour 5");
        Layout m{9, 2, 1};
        m.palette = paletteBytes(kPalette.mid(0, 1));
        m.coloursUsed = 1;
        // Rows are 4 bytes; byte 5 is the second byte of the file's second row, image row 0, and
        // its high bit is x 8.
        row("1-bit with one colour, a pixel set", G,
            glyph(bitmapFile(m, QByteArray("\x00\x00\x00\x00\x00\x80\x00\x00", 8))), none,
            "pixel (8, 0) uses colour 1, but the colour table ends at colour 0");
    }
    // Patches width and height into the 3 x 2 file and zeroes the rows size, so only the dimension
    // and truncation checks judge it.
    auto dims = [&](std::int32_t w, std::int32_t h) {
        return glyph(with(file3x2, [&](QByteArray& f) {
            put32(f, 18, static_cast<std::uint32_t>(w));
            put32(f, 22, static_cast<std::uint32_t>(h));
            put32(f, 34, 0);
        }));
    };
    row("width 0", G, dims(0, 2), none, "width 0 is out of range");
    row("width negative", G, dims(-3, 2), none, "width -3 is out of range");
    row("width INT_MIN", G, dims(INT_MIN, 2), none, "is out of range");
    row("width absurd", G, dims(100000, 2), none, "width 100000 is out of range");
    row("height 0", G, dims(3, 0), none, "height 0 is out of range");
    row("height INT_MIN", G, dims(3, INT_MIN), none, "height -2147483648 is out of range");
    row("height absurd", G, dims(3, 0x7FFFFFFF), none, "is out of range");
    // Each side is in range alone; 256,000,000 pixels together is refused.
    row("area absurd", G, dims(16000, 16000), none, "16000 x 16000 pixels is too large");
    // Width 30 needs 92-byte rows, 184 bytes in all, against 24 present.
    row("wider than the rows hold", G, dims(30, 2), none, "pixel rows are truncated");
    row("taller than the rows hold", G, dims(3, 3), none, "pixel rows are truncated");
    // A negative height counts rows by its magnitude: 5 rows of 12 bytes against 24.
    row("negative height taller than the rows", G, dims(3, -5), none, "pixel rows are truncated");
    // In a core header the 16-bit height -2 must be refused, not read as top-down.
    row("core header, negative height", G, glyph(bitmapFile({3, -2, 24, 12}, rows24(img3x2))), none,
        "height -2 is out of range");
}

void ReaderTest::read() {
    QFETCH(Reader, reader);
    QFETCH(QByteArray, data);
    QFETCH(QImage, expected);
    QFETCH(QString, error);
    QFETCH(int, precision);
    QFETCH(bool, qtAgrees);

    // Stays empty when reading throws; the message holds the error's text.
    std::optional<Picture> got;
    QString message;
    try {
        got = readAs(reader, data);
    } catch (const PictureError& e) {
        message = QString::fromStdString(e.what());
    }

    if (!error.isEmpty()) {
        QVERIFY2(!got, "read without error");
        QVERIFY2(message.contains(error), qPrintable("message: " + message));
        // For this one message only the exact text passes, with nothing added around it.
        if (error == QLatin1String("Bitmap image is not valid")) {
            QCOMPARE(message, error);
        }
        return;
    }
    QVERIFY2(got, qPrintable("failed: " + message));
    // An empty picture has no pixels and a key colour of 0.
    if (expected.isNull()) {
        QVERIFY(got->empty());
        QVERIFY(got->pixels.empty());
        QCOMPARE(got->keyColour(), 0u);
        return;
    }
    const QString wrong = malformed(*got);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    // An empty result from difference means the pixels match to precision bits per channel.
    const QString differs = difference(*got, expected, precision);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
    if (precision == 8) {
        // The key colour is the bottom-left pixel (0, height - 1); it is compared only for full
        // 8-bit rows.
        QCOMPARE(got->keyColour(), expected.pixel(0, expected.height() - 1));
    }

    // Qt's reader, on the same file, must see the same picture.
    if (!qtAgrees) {
        return;
    }
    // Qt's reader gets only the bitmap file, without the count or class name.
    const QImage qt = qtRead(bitmapFileOf(reader, data));
    QVERIFY2(!qt.isNull(), "Qt's reader refuses the file");
    const QString fromQt = difference(*got, qt, precision);
    QVERIFY2(fromQt.isEmpty(), qPrintable("against Qt's reader: " + fromQt));
}

// The exact layout of the window's pictures: 54-byte header, every field as the pictures have
// them, under the class name the picture controls use; the stored sizes add up as they must.
void ReaderTest::committedLayoutReadsAsBitmap() {
    const QImage img = pattern(41, 36);
    const QByteArray file = bmp24(img);
    // 41 pixels at 3 bytes is 123, padded to 124; 54 + 124 * 36 = 4518.
    QCOMPARE(file.size(), 4518);  // 54 + 124 x 36, as the close glyphs
    QCOMPARE(glyph(file).size(), 4522);
    const QByteArray stored = picture("TPNGImage", file);
    // The picture form adds 14: one length byte, "TPNGImage" and the 4-byte count.
    QCOMPARE(stored.size(), 4518 + 14);
    const Picture got = readPictureData(bytes(stored));
    QCOMPARE(got.width, 41);
    QCOMPARE(got.height, 36);
    QCOMPARE(got.pixel(0, 35), img.pixel(0, 35));
    QCOMPARE(got.pixel(40, 0), img.pixel(40, 0));
    QCOMPARE(got.keyColour(), img.pixel(0, 35));
    // The glyph form of the same file must give an equal picture.
    QVERIFY(readGlyphData(bytes(glyph(file))) == got);
}

QTEST_GUILESS_MAIN(ReaderTest)
#include "tst_reader.moc"
