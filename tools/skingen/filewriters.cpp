#include "filewriters.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace skingen {
namespace {

void put16(QByteArray& out, std::uint16_t v) {
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

void put32(QByteArray& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

// Median cut over the pixels: splits the box with the widest channel range at its median until
// there are `count` boxes, then takes each box's mean. Deterministic for the same pixels.
std::vector<QRgb> medianCut(const std::vector<QRgb>& pixels, int count) {
    std::vector<std::vector<QRgb>> boxes{pixels};
    auto range = [](const std::vector<QRgb>& box, int channel) {
        int lo = 255, hi = 0;
        for (QRgb c : box) {
            const int v = (c >> (16 - 8 * channel)) & 0xFF;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        return hi - lo;
    };
    while (int(boxes.size()) < count) {
        int best = -1, bestRange = 0, bestChannel = 0;
        for (int i = 0; i < int(boxes.size()); ++i) {
            for (int ch = 0; ch < 3; ++ch) {
                const int r = range(boxes[i], ch);
                if (r > bestRange) {
                    bestRange = r;
                    best = i;
                    bestChannel = ch;
                }
            }
        }
        if (best < 0)
            break;  // every box holds a single colour
        auto box = std::move(boxes[best]);
        const int shift = 16 - 8 * bestChannel;
        std::stable_sort(box.begin(), box.end(), [shift](QRgb a, QRgb b) {
            return ((a >> shift) & 0xFF) < ((b >> shift) & 0xFF);
        });
        const auto mid = box.begin() + long(box.size() / 2);
        boxes[best] = std::vector<QRgb>(box.begin(), mid);
        boxes.emplace_back(mid, box.end());
    }
    std::vector<QRgb> palette;
    for (const auto& box : boxes) {
        long r = 0, g = 0, b = 0;
        for (QRgb c : box) {
            r += qRed(c);
            g += qGreen(c);
            b += qBlue(c);
        }
        const long n = long(box.size());
        palette.push_back(qRgb(int((r + n / 2) / n), int((g + n / 2) / n), int((b + n / 2) / n)));
    }
    return palette;
}

int nearest(const std::vector<QRgb>& palette, QRgb c) {
    int best = 0;
    long bestDist = -1;
    for (int i = 0; i < int(palette.size()); ++i) {
        const long dr = qRed(c) - qRed(palette[i]);
        const long dg = qGreen(c) - qGreen(palette[i]);
        const long db = qBlue(c) - qBlue(palette[i]);
        const long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (bestDist < 0 || d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    return best;
}

// A BITMAPFILEHEADER and a BITMAPINFOHEADER, uncompressed; `height` negative for top row first.
// The rows start at `rowsAt`, which may leave a gap after the 54 bytes of headers.
void putBmpHeaders(QByteArray& out, int width, int height, int bits, std::uint32_t rowsAt,
                   std::uint32_t rowsSize) {
    out.append("BM", 2);
    put32(out, rowsAt + rowsSize);  // file size
    put16(out, 0);
    put16(out, 0);
    put32(out, rowsAt);  // offset of the pixel rows
    put32(out, 40);      // header size
    put32(out, std::uint32_t(width));
    put32(out, std::uint32_t(height));
    put16(out, 1);                    // planes
    put16(out, std::uint16_t(bits));  // bits per pixel
    put32(out, 0);                    // no compression
    put32(out, rowsSize);
    put32(out, 0);  // resolution
    put32(out, 0);
    put32(out, 0);  // colours used
    put32(out, 0);  // colours important
    for (std::uint32_t gap = 54; gap < rowsAt; ++gap)
        out.append('\0');
}

}  // namespace

QByteArray bmpFile(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int w = image.width(), h = image.height();
    const std::uint32_t stride = (std::uint32_t(w) * 3 + 3) & ~3u;
    const std::uint32_t rowsSize = stride * std::uint32_t(h);
    QByteArray out;
    out.reserve(int(54 + rowsSize));
    putBmpHeaders(out, w, h, 24, 54, rowsSize);  // bottom row first
    for (int y = h - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            out.append(char(qBlue(line[x])));
            out.append(char(qGreen(line[x])));
            out.append(char(qRed(line[x])));
        }
        for (std::uint32_t pad = std::uint32_t(w) * 3; pad < stride; ++pad)
            out.append('\0');
    }
    return out;
}

QByteArray bmpFileInPlace(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int w = image.width(), h = image.height();
    const std::uint32_t rowsSize = std::uint32_t(w) * 4 * std::uint32_t(h);
    constexpr std::uint32_t kRowsAt = 56;  // two bytes past the headers: the rows 4-byte aligned
    QByteArray out;
    out.reserve(int(kRowsAt + rowsSize));
    putBmpHeaders(out, w, -h, 32, kRowsAt, rowsSize);  // top row first
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            out.append(char(qBlue(line[x])));
            out.append(char(qGreen(line[x])));
            out.append(char(qRed(line[x])));
            out.append(char(0xFF));
        }
    }
    return out;
}

QByteArray icoFile(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    constexpr int kSize = 32;
    std::vector<QRgb> pixels;
    std::map<QRgb, int> distinct;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const QRgb c = image.pixel(x, y) | 0xFF000000u;
            pixels.push_back(c);
            distinct.emplace(c, 0);
        }
    }
    std::vector<QRgb> palette;
    if (distinct.size() <= 256) {
        for (const auto& [c, unused] : distinct)
            palette.push_back(c);
    } else {
        palette = medianCut(pixels, 256);
    }

    constexpr std::uint32_t kImageBytes = 40 + 256 * 4 + kSize * kSize + kSize * 4;  // 2216
    QByteArray out;
    // ICONDIR and its one entry
    put16(out, 0);
    put16(out, 1);  // icon
    put16(out, 1);  // one image
    out.append(char(kSize));
    out.append(char(kSize));
    out.append('\0');  // 256 colours are written as 0
    out.append('\0');
    put16(out, 1);  // planes
    put16(out, 8);  // bits per pixel
    put32(out, kImageBytes);
    put32(out, 6 + 16);
    // The image: a bitmap header whose height counts the colour rows and the mask rows.
    put32(out, 40);
    put32(out, kSize);
    put32(out, 2 * kSize);
    put16(out, 1);
    put16(out, 8);
    put32(out, 0);
    put32(out, kSize * kSize + kSize * 4);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < int(palette.size()) ? palette[i] : 0;
        out.append(char(qBlue(c)));
        out.append(char(qGreen(c)));
        out.append(char(qRed(c)));
        out.append('\0');
    }
    for (int y = kSize - 1; y >= 0; --y) {
        for (int x = 0; x < kSize; ++x)
            out.append(char(nearest(palette, pixels[y * kSize + x])));
    }
    out.append(QByteArray(kSize * 4, '\0'));  // mask: all opaque (32 bits a row, no padding)
    return out;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

}  // namespace skingen
