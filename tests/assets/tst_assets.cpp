// Conformance of the committed window pictures and the program icon: the exact file format, the
// key colours and where they lie, how the glyphs line up with the background, and the icon's
// structure. Reads the files in assets/ as they are committed; needs no Qt.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

const std::string kAssets = SEATRUSH_ASSETS_DIR;

int failures = 0;
int checks = 0;

void check(bool ok, const std::string& what) {
    ++checks;
    if (!ok) {
        ++failures;
        std::printf("FAIL: %s\n", what.c_str());
    }
}

std::vector<std::uint8_t> readAll(const std::string& name) {
    std::ifstream in(kAssets + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t u32(const std::vector<std::uint8_t>& d, size_t at) {
    return std::uint32_t(d[at]) | std::uint32_t(d[at + 1]) << 8 | std::uint32_t(d[at + 2]) << 16 |
           std::uint32_t(d[at + 3]) << 24;
}
std::uint16_t u16(const std::vector<std::uint8_t>& d, size_t at) {
    return std::uint16_t(d[at] | d[at + 1] << 8);
}

using Rgb = std::uint32_t;  // 0xRRGGBB

struct Bitmap {
    int w = 0, h = 0;
    std::vector<Rgb> px;  // top row first
    Rgb at(int x, int y) const { return px[size_t(y * w + x)]; }
};

struct Rect {
    int x, y, w, h;
    bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// Checks a bitmap file's size and every field of its two headers, uncompressed, its rows at
// `rowsAt` (a gap of zeros after the 54 bytes of headers up to there); `height` as the file
// must give it (negative: top row first). False when the size is wrong, with nothing read.
bool bmpHeadersAre(const std::string& name, const std::vector<std::uint8_t>& d, int w,
                   std::uint32_t height, int bits, std::uint32_t rowsAt, std::uint32_t rows) {
    check(d.size() == rowsAt + rows, name + ": file is " + std::to_string(d.size()) +
                                         " bytes, not " + std::to_string(rowsAt + rows));
    if (d.size() != rowsAt + rows)
        return false;
    const struct {
        const char* field;
        std::uint32_t got, want;
    } fields[] = {
        {"type", u16(d, 0), 0x4D42},
        {"file size", u32(d, 2), rowsAt + rows},
        {"reserved 1", u16(d, 6), 0},
        {"reserved 2", u16(d, 8), 0},
        {"offset of the rows", u32(d, 10), rowsAt},
        {"header size", u32(d, 14), 40},
        {"width", u32(d, 18), std::uint32_t(w)},
        {"height", u32(d, 22), height},
        {"planes", u16(d, 26), 1},
        {"bits per pixel", u16(d, 28), std::uint32_t(bits)},
        {"compression", u32(d, 30), 0},
        {"size of the rows", u32(d, 34), rows},
        {"horizontal resolution", u32(d, 38), 0},
        {"vertical resolution", u32(d, 42), 0},
        {"colours used", u32(d, 46), 0},
        {"colours important", u32(d, 50), 0},
    };
    for (const auto& f : fields) {
        check(f.got == f.want, name + ": " + f.field + " is " + std::to_string(f.got) + ", not " +
                                   std::to_string(f.want));
    }
    bool gapZero = true;
    for (std::uint32_t p = 54; p < rowsAt; ++p)
        gapZero &= d[p] == 0;
    check(gapZero, name + ": the gap before the rows is not zero");
    return true;
}

// Checks every header field of a 24-bit bottom-up bitmap file and decodes it.
std::optional<Bitmap> readBmp(const std::string& name, int w, int h) {
    const auto d = readAll(name);
    const std::uint32_t stride = (std::uint32_t(w) * 3 + 3) & ~3u;
    const std::uint32_t rows = stride * std::uint32_t(h);
    if (!bmpHeadersAre(name, d, w, std::uint32_t(h), 24, 54, rows))
        return std::nullopt;
    Bitmap b{w, h, std::vector<Rgb>(size_t(w * h))};
    bool padZero = true;
    for (int y = 0; y < h; ++y) {
        const size_t row = 54 + size_t(h - 1 - y) * stride;
        for (int x = 0; x < w; ++x) {
            const size_t p = row + size_t(x) * 3;
            b.px[size_t(y * w + x)] = Rgb(d[p + 2]) << 16 | Rgb(d[p + 1]) << 8 | d[p];
        }
        for (size_t p = row + size_t(w) * 3; p < row + stride; ++p)
            padZero &= d[p] == 0;
    }
    check(padZero, name + ": row padding is not zero");
    return b;
}

// Checks every header field of a 2x picture's bitmap file, 32-bit top-down with its rows at byte
// 56 and every fourth byte 0xFF (the form the program draws where it lies), and decodes it.
std::optional<Bitmap> readBmpInPlace(const std::string& name, int w, int h) {
    const auto d = readAll(name);
    const std::uint32_t rows = std::uint32_t(w) * 4 * std::uint32_t(h);
    if (!bmpHeadersAre(name, d, w, std::uint32_t(-h), 32, 56, rows))
        return std::nullopt;
    Bitmap b{w, h, std::vector<Rgb>(size_t(w * h))};
    bool opaque = true;
    for (size_t i = 0; i < size_t(w * h); ++i) {
        const size_t p = 56 + 4 * i;
        b.px[i] = Rgb(d[p + 2]) << 16 | Rgb(d[p + 1]) << 8 | d[p];
        opaque &= d[p + 3] == 0xFF;
    }
    check(opaque, name + ": a fourth byte is not 0xFF");
    return b;
}

std::string hex(Rgb c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%06X", unsigned(c));
    return buf;
}

// One row per picture file; everything below is driven by it.
struct Picture {
    const char* file;
    int w, h;
    std::optional<Rgb> key;  // the glyph's key colour, its bottom-left pixel
    Rect keyZone;            // the only place where key-coloured pixels may lie
    int keyCount;
    std::optional<Rect> backdrop;  // where its backdrop is cut from the background
    bool lit;                      // active glyph: the backdrop brightened by a glow
};

const Rect kNone{0, 0, 0, 0};
const Rect kStartBackdrop{37, 51, 187, 97};
const Rect kCloseBackdrop{509, 273, 41, 36};
const Rect kHelpBackdrop{0, 253, 64, 56};
const Rect kInstructionsBackdrop{79, 175, 205, 121};

const Picture kPictures[] = {
    {"background.bmp", 550, 309, {}, kNone, 0, {}, false},
    {"instructions.bmp", 205, 121, {}, kNone, 0, kInstructionsBackdrop, false},
    {"instructions_winamp.bmp", 205, 121, {}, kNone, 0, kInstructionsBackdrop, false},
    {"start_active.bmp", 187, 97, 0x6FB030, {0, 93, 187, 4}, 240, kStartBackdrop, true},
    {"start_passive.bmp", 187, 97, 0x6FB030, {0, 93, 187, 4}, 292, kStartBackdrop, false},
    {"stop_active.bmp", 187, 97, 0x6FB030, {0, 93, 187, 4}, 240, kStartBackdrop, true},
    {"stop_passive.bmp", 187, 97, 0x6FB030, {0, 93, 187, 4}, 292, kStartBackdrop, false},
    {"close_active.bmp", 41, 36, 0x7E8176, {0, 34, 3, 2}, 5, kCloseBackdrop, true},
    {"close_passive.bmp", 41, 36, 0x7E8176, {0, 34, 3, 2}, 5, kCloseBackdrop, false},
    {"help_active.bmp", 64, 56, 0x69BE25, {0, 55, 1, 1}, 1, kHelpBackdrop, true},
    {"help_passive.bmp", 64, 56, 0x65BC20, {0, 54, 7, 2}, 6, kHelpBackdrop, false},
};

// The band along a picture's edges where only the backdrop lies.
constexpr int kBand = 2;

bool inBand(const Bitmap& b, int x, int y) {
    return x < kBand || y < kBand || x >= b.w - kBand || y >= b.h - kBand;
}

void checkKeyColour(const Picture& pic, const Bitmap& b) {
    const Rgb key = *pic.key;
    check(b.at(0, b.h - 1) == key, std::string(pic.file) + ": bottom-left pixel is " +
                                       hex(b.at(0, b.h - 1)) + ", not " + hex(key));
    int inZone = 0, outside = 0;
    for (int y = 0; y < b.h; ++y) {
        for (int x = 0; x < b.w; ++x) {
            if (b.at(x, y) != key)
                continue;
            if (pic.keyZone.contains(x, y)) {
                ++inZone;
            } else {
                if (outside++ == 0) {
                    check(false, std::string(pic.file) + ": key colour at (" + std::to_string(x) +
                                     ", " + std::to_string(y) + "), outside its corner");
                }
            }
        }
    }
    check(outside == 0,
          std::string(pic.file) + ": " + std::to_string(outside) + " stray key-coloured pixels");
    check(inZone == pic.keyCount, std::string(pic.file) + ": " + std::to_string(inZone) +
                                      " key-coloured pixels, not " + std::to_string(pic.keyCount));
}

// Passive pictures equal the background at their backdrop rectangle along their edges; lit ones
// are that backdrop brightened, never darkened.
void checkBackdrop(const Picture& pic, const Bitmap& b, const Bitmap& background) {
    const Rect r = *pic.backdrop;
    int differ = 0, darker = 0, brighter = 0;
    for (int y = 0; y < b.h; ++y) {
        for (int x = 0; x < b.w; ++x) {
            if (!inBand(b, x, y) || (pic.key && b.at(x, y) == *pic.key))
                continue;
            const Rgb g = b.at(x, y), bg = background.at(r.x + x, r.y + y);
            differ += g != bg;
            for (int shift : {16, 8, 0}) {
                const int gc = int(g >> shift & 0xFF), bc = int(bg >> shift & 0xFF);
                darker += gc < bc;
                brighter += gc > bc;
            }
        }
    }
    if (pic.lit) {
        check(darker == 0, std::string(pic.file) + ": " + std::to_string(darker) +
                               " channels along the edges darker than the backdrop");
        check(brighter > 0, std::string(pic.file) + ": no glow reaches the edges");
    } else {
        check(differ == 0, std::string(pic.file) + ": " + std::to_string(differ) +
                               " pixels along the edges differ from the background at (" +
                               std::to_string(r.x) + ", " + std::to_string(r.y) + ")");
    }
}

// Pixels that differ between two pictures of the same size all lie inside `box`.
void checkDifferOnlyIn(const std::string& what, const Bitmap& a, const Bitmap& b, Rect box) {
    int outside = 0, inside = 0;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x)
            if (a.at(x, y) != b.at(x, y))
                ++(box.contains(x, y) ? inside : outside);
    check(outside == 0, what + ": " + std::to_string(outside) + " pixels differ outside the box");
    check(inside > 0, what + ": no difference inside the box");
}

// The lettering's dark grey lies only on its three rows of lines, from about x 21.
void checkLettering(const std::string& name, const Bitmap& b) {
    const Rect lines[3] = {{17, 28, 188, 20}, {17, 49, 188, 20}, {17, 70, 188, 16}};
    int ink[3] = {0, 0, 0}, stray = 0;
    for (int y = 0; y < b.h; ++y) {
        for (int x = 0; x < b.w; ++x) {
            const Rgb c = b.at(x, y);
            const int r = int(c >> 16), g = int(c >> 8 & 0xFF), bl = int(c & 0xFF);
            if (r > 100 || g > 100 || bl > 100)
                continue;  // not the lettering's dark grey
            bool placed = false;
            for (int i = 0; i < 3; ++i) {
                if (lines[i].contains(x, y)) {
                    ++ink[i];
                    placed = true;
                    break;
                }
            }
            stray += !placed;
        }
    }
    check(stray == 0, name + ": " + std::to_string(stray) + " dark pixels off the three lines");
    for (int i = 0; i < 3; ++i)
        check(ink[i] > 150, name + ": line " + std::to_string(i + 1) + " has almost no lettering");
}

void checkIcon() {
    const auto d = readAll("mainicon.ico");
    check(d.size() == 22 + 2216, "mainicon.ico: " + std::to_string(d.size()) + " bytes, not 2238");
    if (d.size() != 22 + 2216)
        return;
    check(u16(d, 0) == 0 && u16(d, 2) == 1 && u16(d, 4) == 1,
          "mainicon.ico: not an icon directory of one image");
    check(d[6] == 32 && d[7] == 32, "mainicon.ico: the image is not 32 x 32");
    check(d[8] == 0 && d[9] == 0, "mainicon.ico: colour count / reserved not 0 (256 colours)");
    check(u16(d, 10) == 1 && u16(d, 12) == 8, "mainicon.ico: entry is not 1 plane, 8 bpp");
    check(u32(d, 14) == 2216, "mainicon.ico: image size is " + std::to_string(u32(d, 14)));
    check(u32(d, 18) == 22, "mainicon.ico: image offset is " + std::to_string(u32(d, 18)));
    const size_t h = 22;
    check(u32(d, h) == 40 && u32(d, h + 4) == 32 && u32(d, h + 8) == 64,
          "mainicon.ico: header is not 40 bytes of a 32 x (2 x 32) image");
    check(u16(d, h + 12) == 1 && u16(d, h + 14) == 8 && u32(d, h + 16) == 0,
          "mainicon.ico: header is not 1 plane, 8 bpp, uncompressed");
    const size_t palette = h + 40, indexes = palette + 1024, mask = indexes + 1024;
    bool maskZero = true;
    for (size_t i = mask; i < mask + 128; ++i)
        maskZero &= d[i] == 0;
    check(maskZero, "mainicon.ico: mask is not all zero (some pixel is transparent)");
    // The logo: black lettering and a blue globe in the lower right (rows stored bottom up).
    int black = 0, blueLowerRight = 0;
    std::map<int, int> used;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const int i = d[indexes + size_t((31 - y) * 32 + x)];
            ++used[i];
            const int b = d[palette + size_t(i) * 4], g = d[palette + size_t(i) * 4 + 1],
                      r = d[palette + size_t(i) * 4 + 2];
            black += r < 60 && g < 60 && b < 60;
            blueLowerRight += x >= 20 && y >= 20 && b > 150 && b > r + 60;
        }
    }
    check(black >= 40, "mainicon.ico: no black lettering");
    check(blueLowerRight >= 10, "mainicon.ico: no blue globe at the lower right");
    check(used.size() > 16, "mainicon.ico: uses only " + std::to_string(used.size()) + " colours");
}

}  // namespace

// The 2x drawing of a picture: the same art, so its 2 x 2 blocks average to the 1x pixels up to
// what the finer drawing changes (soft edges, text rendered at twice the size), and, for a glyph,
// cut from the 2x background at twice its backdrop's place.
void checkLarger(const Picture& pic, const Bitmap& one, const Bitmap& two,
                 const Bitmap& background2) {
    const std::string name = std::string("2x/") + pic.file;
    long total = 0;
    int far = 0;
    int compared = 0;
    for (int y = 0; y < one.h; ++y) {
        for (int x = 0; x < one.w; ++x) {
            if (pic.key && one.at(x, y) == *pic.key)
                continue;  // placed on purpose in the 1x picture alone
            bool isFar = false;
            for (int shift : {16, 8, 0}) {
                int sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        sum += int(two.at(2 * x + dx, 2 * y + dy) >> shift & 0xFF);
                const int d = std::abs((sum + 2) / 4 - int(one.at(x, y) >> shift & 0xFF));
                total += d;
                isFar |= d > 48;
            }
            far += isFar;
            ++compared;
        }
    }
    const double mean = double(total) / (3.0 * compared);
    check(mean < 3.0,
          name + ": differs from the 1x picture by " + std::to_string(mean) + " on average");
    check(far * 50 < compared,
          name + ": " + std::to_string(far) + " pixels far from the 1x picture");
    // An active glyph's glow reaches its edges; a passive one's edges are the background's.
    if (pic.backdrop && !pic.lit) {
        int off = 0;
        const Rect at = *pic.backdrop;
        for (int y = 0; y < two.h; ++y)
            for (int x = 0; x < two.w; ++x)
                if ((x < 2 * kBand || y < 2 * kBand || x >= two.w - 2 * kBand ||
                     y >= two.h - 2 * kBand) &&
                    two.at(x, y) != background2.at(2 * at.x + x, 2 * at.y + y))
                    ++off;
        check(off == 0, name + ": " + std::to_string(off) +
                            " pixels of its edge differ from the 2x background");
    }
}

// The desktop's icons: PNG files of the named size.
void checkDesktopIcons() {
    for (int size : {48, 128, 256}) {
        const std::string name = "icons/" + std::to_string(size) + ".png";
        const auto d = readAll(name);
        const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        const bool png =
            d.size() > 33 && std::equal(std::begin(signature), std::end(signature), d.begin());
        check(png, name + ": not a PNG file");
        if (!png)
            continue;
        auto be32 = [&](size_t at) {
            return std::uint32_t(d[at]) << 24 | std::uint32_t(d[at + 1]) << 16 |
                   std::uint32_t(d[at + 2]) << 8 | d[at + 3];
        };
        check(be32(16) == std::uint32_t(size) && be32(20) == std::uint32_t(size),
              name + ": not " + std::to_string(size) + " pixels square");
    }
}

int main() {
    std::map<std::string, Bitmap> bitmaps;
    std::map<std::string, std::vector<std::uint8_t>> bytes;
    for (const auto& pic : kPictures) {
        bytes[pic.file] = readAll(pic.file);
        if (auto b = readBmp(pic.file, pic.w, pic.h))
            bitmaps[pic.file] = *b;
    }
    if (bitmaps.size() != std::size(kPictures)) {
        std::printf("%d checks, %d failed: pictures unreadable, stopping\n", checks, failures);
        return 1;
    }
    const Bitmap& background = bitmaps["background.bmp"];
    for (const auto& pic : kPictures) {
        const Bitmap& b = bitmaps[pic.file];
        if (pic.key)
            checkKeyColour(pic, b);
        if (pic.backdrop)
            checkBackdrop(pic, b, background);
    }
    // Each button's pushed picture is its passive file itself; every file is a distinct picture.
    for (auto a = bytes.begin(); a != bytes.end(); ++a)
        for (auto b = std::next(a); b != bytes.end(); ++b)
            check(a->second != b->second, a->first + " and " + b->first + " are the same bytes");
    // Start and Stop differ in the lettering alone; the two instructions in their first line.
    const Rect lettering{24, 31, 140, 30};
    checkDifferOnlyIn("start/stop active", bitmaps["start_active.bmp"], bitmaps["stop_active.bmp"],
                      lettering);
    checkDifferOnlyIn("start/stop passive", bitmaps["start_passive.bmp"],
                      bitmaps["stop_passive.bmp"], lettering);
    checkDifferOnlyIn("instructions first line", bitmaps["instructions.bmp"],
                      bitmaps["instructions_winamp.bmp"], {0, 26, 205, 23});
    checkLettering("instructions.bmp", bitmaps["instructions.bmp"]);
    checkLettering("instructions_winamp.bmp", bitmaps["instructions_winamp.bmp"]);
    checkIcon();
    std::map<std::string, Bitmap> larger;
    for (const auto& pic : kPictures) {
        if (auto b = readBmpInPlace(std::string("2x/") + pic.file, 2 * pic.w, 2 * pic.h))
            larger[pic.file] = *b;
    }
    if (larger.size() == std::size(kPictures)) {
        for (const auto& pic : kPictures)
            checkLarger(pic, bitmaps[pic.file], larger[pic.file], larger["background.bmp"]);
    } else {
        check(false, "the 2x pictures do not all read");
    }
    checkDesktopIcons();
    std::printf("%d checks, %d failed\n", checks, failures);
    return failures == 0 ? 0 : 1;
}
