// The art for a scale: which stored set each scale is made from and how, that every device pixel
// belongs to the logical pixel a press on it hits, that the key colour of the 1x pictures decides
// what is left out at every scale, and that a glyph cut from the background lines up with it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "picture.h"
#include "scaledart.h"
#include "skinart.h"

namespace seatrush::ui {
namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;

// A picture whose every pixel differs: its colour says where it is.
skin::Picture pattern(int w, int h, std::uint32_t salt = 0) {
    skin::Picture p{w, h, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.pixels.push_back(kOpaque | ((std::uint32_t(x) * 7 + salt) & 0xFF) << 16 |
                               (std::uint32_t(y) * 5 & 0xFF) << 8 | ((x * 3 + y) & 0xFF));
    return p;
}

// The 2x set of a picture: each pixel a 2 x 2 block, so that any resampling stays exact to check.
skin::Picture doubled(const skin::Picture& p) {
    skin::Picture out{2 * p.width, 2 * p.height, {}};
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.pixels.push_back(p.pixel(x / 2, y / 2));
    return out;
}

std::uint32_t at(const DeviceArt& art, int x, int y) {
    return art.pixels[std::size_t(y) * std::size_t(art.device.width) + std::size_t(x)];
}

TEST(ArtForScale, ChoosesTheSetAndTheWay) {
    const skin::Picture base = pattern(10, 6);
    const skin::Picture two = pattern(20, 12, 1);
    const std::vector<StoredSet> sets{{2, &two}};
    using M = DeviceArt::Method;
    const struct {
        double scale;
        M method;
        int from;
        int width, height;
    } cases[] = {
        {1.0, M::stored, 1, 10, 6},
        {2.0, M::stored, 2, 20, 12},
        {3.0, M::repeated, 1, 30, 18},
        {4.0, M::repeated, 2, 40, 24},
        {1.25, M::resampled, 2, 13, 8},
        {1.5, M::resampled, 2, 15, 9},
        {1.75, M::resampled, 2, 18, 11},
        {2.5, M::resampled, 2, 25, 15},
        {0.5, M::resampled, 1, 5, 3},
        // Nonsense from a toolkit is scale 1.
        {0.0, M::stored, 1, 10, 6},
        {-2.0, M::stored, 1, 10, 6},
        {std::numeric_limits<double>::quiet_NaN(), M::stored, 1, 10, 6},
        {std::numeric_limits<double>::infinity(), M::stored, 1, 10, 6},
    };
    for (const auto& c : cases) {
        const DeviceArt art = artForScale(base, sets, c.scale, {0, 0}, false);
        const std::string what = "scale " + std::to_string(c.scale);
        EXPECT_EQ(art.method, c.method) << what;
        EXPECT_EQ(art.sourceScale, c.from) << what;
        EXPECT_EQ(art.device.width, c.width) << what;
        EXPECT_EQ(art.device.height, c.height) << what;
        EXPECT_EQ(art.pixels.size(), std::size_t(c.width * c.height)) << what;
    }
    // A "2x" set of the wrong size is passed over: 2 then repeats the 1x pixels.
    const skin::Picture wrong = pattern(20, 13);
    const std::vector<StoredSet> bad{{2, &wrong}, {3, nullptr}};
    const DeviceArt art = artForScale(base, bad, 2.0, {0, 0}, false);
    EXPECT_EQ(art.method, M::repeated);
    EXPECT_EQ(art.sourceScale, 1);
    // An empty picture gives empty art.
    EXPECT_TRUE(artForScale(skin::Picture{}, sets, 2.0, {3, 4}, false).pixels.empty());
}

TEST(ArtForScale, WholeScalesCopyOrRepeatPixelsExactly) {
    const skin::Picture base = pattern(9, 5);
    const skin::Picture two = pattern(18, 10, 3);
    const std::vector<StoredSet> sets{{2, &two}};
    for (const int n : {1, 2, 3, 4, 6}) {
        const DeviceArt art = artForScale(base, sets, n, {5, 7}, false);
        const skin::Picture& from = n % 2 == 0 ? two : base;
        const int k = n % 2 == 0 ? 2 : 1;
        ASSERT_EQ(art.device, (Rect{5 * n, 7 * n, 9 * n, 5 * n})) << n;
        int wrong = 0;
        for (int y = 0; y < art.device.height; ++y)
            for (int x = 0; x < art.device.width; ++x)
                wrong += at(art, x, y) != from.pixel(x * k / n, y * k / n);
        EXPECT_EQ(wrong, 0) << "scale " << n;
    }
}

TEST(ArtForScale, FractionalScalesAverageTheLargerSet) {
    // Columns of the 2x set alternate black and white: at 1.5 a device pixel covers 4/3 of them.
    const skin::Picture base = pattern(6, 2);
    skin::Picture two{12, 4, {}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 12; ++x)
            two.pixels.push_back(x % 2 == 0 ? kOpaque : 0xFFFFFFFFu);
    const std::vector<StoredSet> sets{{2, &two}};
    const DeviceArt art = artForScale(base, sets, 1.5, {0, 0}, false);
    ASSERT_EQ(art.device.width, 9);
    // Pixel 0: 3/4 black, 1/4 white; pixel 1: 1/2 and 1/2; pixel 2: 1/4 black, 3/4 white.
    EXPECT_EQ(at(art, 0, 0), 0xFF404040u);
    EXPECT_EQ(at(art, 1, 0), 0xFF808080u);
    EXPECT_EQ(at(art, 2, 0), 0xFFBFBFBFu);
    EXPECT_EQ(at(art, 3, 0), 0xFF404040u);
    // A flat colour stays exactly that colour: no fringes from the edges.
    const skin::Picture flat{6, 2, std::vector<std::uint32_t>(12, 0xFF336699u)};
    const skin::Picture flat2{12, 4, std::vector<std::uint32_t>(48, 0xFF336699u)};
    const std::vector<StoredSet> flatSets{{2, &flat2}};
    for (const double s : {1.25, 1.5, 1.75})
        for (const std::uint32_t p : artForScale(flat, flatSets, s, {37, 51}, false).pixels)
            ASSERT_EQ(p, 0xFF336699u) << s;
}

// Every device pixel belongs to exactly one logical pixel, the one a press on it hits, and the
// window's size in device pixels is the one the toolkits give it.
TEST(ArtForScale, DevicePixelsPartitionTheLogicalOnes) {
    for (const double s : {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0}) {
        for (int d = 0; d < 2000; ++d) {
            const int l = toLogical(d, s);
            ASSERT_LE(toDevice(l, s), d) << s;
            ASSERT_LT(d, toDevice(l + 1, s)) << s;
            // A toolkit that reports d / s gets the same logical pixel back.
            ASSERT_EQ(toLogical(d / s), l) << s << " " << d;
        }
    }
    const struct {
        double scale;
        int width, height;
    } windows[] = {{1.0, 550, 307}, {1.25, 688, 384}, {1.5, 825, 461}, {2.0, 1100, 614}};
    for (const auto& w : windows) {
        const Rect r = toDevice(Rect{0, 0, 550, 307}, w.scale);
        EXPECT_EQ(r.width, w.width) << w.scale;
        EXPECT_EQ(r.height, w.height) << w.scale;
    }
}

// What is left out at any scale is exactly where the 1x picture has its key colour under the
// device pixel: the same pixels the hit test of the 1x picture refuses.
TEST(ArtForScale, TheOneXKeyColourDecidesWhatIsLeftOut) {
    skin::Picture base = pattern(41, 36);
    const std::uint32_t key = 0xFF7E8176u;
    for (const auto& [x, y] : {std::pair{0, 35}, {1, 35}, {2, 35}, {0, 34}, {1, 34}, {20, 10}})
        base.pixels[std::size_t(y * 41 + x)] = key;
    const skin::Picture two = doubled(pattern(41, 36, 9));
    const std::vector<StoredSet> sets{{2, &two}};
    for (const double s : {1.0, 1.25, 1.5, 2.0, 3.0}) {
        const Point origin{504, 269};
        const DeviceArt art = artForScale(base, sets, s, origin, true);
        int mismatched = 0, leftOut = 0;
        for (int y = 0; y < art.device.height; ++y) {
            for (int x = 0; x < art.device.width; ++x) {
                const int lx = toLogical(art.device.left + x, s) - origin.x;
                const int ly = toLogical(art.device.top + y, s) - origin.y;
                const bool keyed = base.pixel(lx, ly) == key;
                mismatched += keyed != (at(art, x, y) == 0);
                leftOut += at(art, x, y) == 0;
            }
        }
        EXPECT_EQ(mismatched, 0) << s;
        EXPECT_GT(leftOut, 0) << s;
        // Without leaveOutKey every pixel is drawn.
        for (const std::uint32_t p : artForScale(base, sets, s, origin, false).pixels)
            ASSERT_NE(p, 0u) << s;
    }
}

// A glyph carries a copy of the background around its element: drawn at its place, it must match
// the background's own art there at every scale, or a seam would show.
TEST(ArtForScale, AGlyphCutFromTheBackgroundLinesUpWithIt) {
    const skin::Picture background = pattern(120, 80);
    const skin::Picture background2 = pattern(240, 160, 5);
    const Rect cutAt{37, 51, 41, 23};
    auto cut = [](const skin::Picture& from, Rect r) {
        skin::Picture out{r.width, r.height, {}};
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x)
                out.pixels.push_back(from.pixel(r.left + x, r.top + y));
        return out;
    };
    const skin::Picture glyph = cut(background, cutAt);
    const skin::Picture glyph2 = cut(background2, {74, 102, 82, 46});
    const std::vector<StoredSet> bgSets{{2, &background2}};
    const std::vector<StoredSet> glyphSets{{2, &glyph2}};
    for (const double s : {1.25, 1.5, 1.75, 2.0, 2.5, 3.0}) {
        const DeviceArt bg = artForScale(background, bgSets, s, {0, 0}, false);
        const DeviceArt g = artForScale(glyph, glyphSets, s, cutAt.topLeft(), false);
        int seams = 0;
        // All but the glyph's last column and row, which may reach past its edge.
        for (int y = 0; y + 1 < g.device.height; ++y)
            for (int x = 0; x + 1 < g.device.width; ++x)
                seams += at(g, x, y) != at(bg, g.device.left + x, g.device.top + y);
        EXPECT_EQ(seams, 0) << s;
    }
}

// The art taken over from a stored set of exactly the scale is, pixel for pixel, the art made
// from that set: the same place, the same left-out key-coloured pixels, the same method.
TEST(ScaledArt, ArtTakenOverFromAStoredSetIsTheArtMadeFromIt) {
    skin::Picture base = pattern(9, 7, 3);
    // Key-coloured pixels inside, not only at the bottom-left corner.
    const std::uint32_t key = base.keyColour();
    base.pixels[10] = key;
    base.pixels[33] = key;
    struct Case {
        int scale;
        Point origin;
        bool leaveOutKey;
    };
    const Case cases[] = {{2, {0, 0}, false},
                          {2, {37, 51}, true},
                          {2, {504, 269}, false},
                          {4, {0, 252}, true},
                          {3, {79, 175}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " at " << c.origin.x << ","
                                        << c.origin.y << (c.leaveOutKey ? " keyed" : ""));
        skin::Picture set = pattern(c.scale * base.width, c.scale * base.height, 91);
        const StoredSet sets[] = {{c.scale, &set}};
        const DeviceArt made = artForScale(base, sets, c.scale, c.origin, c.leaveOutKey);
        const DeviceArt taken =
            artFromStoredSet(base, skin::Picture(set), c.scale, c.origin, c.leaveOutKey);
        EXPECT_EQ(taken.device, made.device);
        EXPECT_EQ(taken.method, DeviceArt::Method::stored);
        EXPECT_EQ(taken.sourceScale, c.scale);
        EXPECT_EQ(taken.pixels, made.pixels);
    }
    // A set of another size is not taken: nothing made, for artForScale to make it instead.
    EXPECT_TRUE(artFromStoredSet(base, pattern(17, 14), 2, {0, 0}, false).pixels.empty());
    EXPECT_TRUE(
        artFromStoredSet(skin::Picture{}, pattern(18, 14), 2, {0, 0}, false).pixels.empty());
}

// A glyph's stored form of a 3 x 2 bitmap, 32-bit top-down as a host can draw it in place;
// `change` spoils one thing of it.
std::vector<std::uint8_t> storedInPlace(
    const std::function<void(std::vector<std::uint8_t>&)>& change = {}) {
    std::vector<std::uint8_t> f(4 + 56 + 3 * 2 * 4, 0);
    const auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            f[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
    };
    put32(0, std::uint32_t(f.size() - 4));
    f[4] = 'B';
    f[5] = 'M';
    put32(4 + 2, std::uint32_t(f.size() - 4));
    put32(4 + 10, 56);
    put32(4 + 14, 40);
    put32(4 + 18, 3);
    put32(4 + 22, std::uint32_t(-2));
    f[4 + 26] = 1;
    f[4 + 28] = 32;
    for (std::size_t i = 0; i < 6; ++i) {
        put32(4 + 56 + 4 * i, 0xFF000000u | std::uint32_t(i * 0x010203 + 0x102030));
    }
    if (change)
        change(f);
    return f;
}

TEST(PixelsInPlace, OnlyAWellFormedOpaqueTopDown32BitBitmapIsTakenWhereItLies) {
    const std::vector<std::uint8_t> good = storedInPlace();
    const skin::PixelsInPlace in = skin::pixelsInPlace(good);
    ASSERT_FALSE(in.empty());
    EXPECT_EQ(in.width, 3);
    EXPECT_EQ(in.height, 2);
    EXPECT_EQ(in.bytes.data(), good.data() + 4 + 56) << "the stored bytes themselves";
    EXPECT_EQ(in.bytes.size(), 24u);
    // What is drawn in place is what the reader decodes.
    const skin::Picture decoded = skin::readGlyphData(good);
    for (std::size_t i = 0; i < decoded.pixels.size(); ++i) {
        const std::uint8_t* b = &in.bytes[4 * i];
        EXPECT_EQ(decoded.pixels[i], std::uint32_t(b[3]) << 24 | std::uint32_t(b[2]) << 16 |
                                         std::uint32_t(b[1]) << 8 | b[0]);
    }

    using Change = std::function<void(std::vector<std::uint8_t>&)>;
    const struct {
        const char* what;
        Change change;
    } refused[] = {
        {"bottom-up rows", [](auto& f) { f[4 + 22] = 2, f[4 + 23] = f[4 + 24] = f[4 + 25] = 0; }},
        {"24 bits a pixel", [](auto& f) { f[4 + 28] = 24; }},
        {"bit-field compression", [](auto& f) { f[4 + 30] = 3; }},
        {"a pixel not opaque", [](auto& f) { f[4 + 56 + 4 * 4 + 3] = 0x7F; }},
        {"not a bitmap", [](auto& f) { f[5] = 'X'; }},
        {"byte count past the end", [](auto& f) { f[0] += 1; }},
        {"rows cut short", [](auto& f) { f.resize(f.size() - 4), f[0] -= 4, f[4 + 2] -= 4; }},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        EXPECT_TRUE(skin::pixelsInPlace(storedInPlace(r.change)).empty());
    }
    // Rows not 4-byte aligned in memory: the same bytes one further on.
    std::vector<std::uint8_t> shifted(good.size() + 1);
    std::copy(good.begin(), good.end(), shifted.begin() + 1);
    EXPECT_TRUE(skin::pixelsInPlace(skin::Bytes(shifted).subspan(1)).empty());
    EXPECT_TRUE(skin::pixelsInPlace({}).empty());
}

// A host that draws in place gets the stored set itself for a picture at the set's scale; with
// the key colour left out, the parts to draw, which leave out exactly the key's pixels.

// A caller that keeps the stored pages untouched hands over a copy of the first bytes: the
// count and the headers are read from the copy alone, the pixels still lie in the data.
TEST(PixelsInPlace, TheHeadersAreReadFromTheirCopyWhereOneIsGiven) {
    const std::vector<std::uint8_t> good = storedInPlace();
    const std::vector<std::uint8_t> copy = good;  // shorter than kGlyphHeadBytes: all of it
    const skin::PixelsInPlace in = skin::pixelsInPlace(good, skin::Opacity::known, copy);
    ASSERT_FALSE(in.empty());
    EXPECT_EQ(in.width, 3);
    EXPECT_EQ(in.bytes.data(), good.data() + 4 + 56) << "the stored bytes, not the copy's";

    const std::vector<std::uint8_t> wide = storedInPlace([](auto& f) { f[4 + 18] = 4; });
    EXPECT_TRUE(skin::pixelsInPlace(good, skin::Opacity::known, wide).empty())
        << "a copy saying 4 columns: its headers are the ones read";
    EXPECT_FALSE(skin::pixelsInPlace(wide, skin::Opacity::known, copy).empty())
        << "the data's own headers are not read";
    EXPECT_TRUE(
        skin::pixelsInPlace(good, skin::Opacity::known, skin::Bytes(copy).first(20)).empty())
        << "a copy of another length";

    const std::vector<std::uint8_t> longGood = storedInPlace([&](auto& f) {
        // 3 x 13 pixels: longer than the headers' copy.
        f.resize(4 + 56 + 3 * 13 * 4, 0xFF);
        const auto put32 = [&](std::size_t at, std::uint32_t v) {
            for (int k = 0; k < 4; ++k)
                f[at + std::size_t(k)] = std::uint8_t(v >> (8 * k));
        };
        put32(0, std::uint32_t(f.size() - 4));
        put32(4 + 2, std::uint32_t(f.size() - 4));
        put32(4 + 22, std::uint32_t(-13));
    });
    ASSERT_GT(longGood.size(), skin::kGlyphHeadBytes);
    const std::vector<std::uint8_t> head(longGood.begin(),
                                         longGood.begin() + std::ptrdiff_t(skin::kGlyphHeadBytes));
    const skin::PixelsInPlace tall = skin::pixelsInPlace(longGood, skin::Opacity::known, head);
    EXPECT_EQ(tall.height, 13);
    EXPECT_EQ(tall.bytes.size(), 3u * 13u * 4u);
}
TEST(SkinArt, DrawsAStoredSetInPlaceOnlyWhereTheHostAsksAndThePictureIsOpaque) {
    skin::Picture background = pattern(30, 20, 1);
    background.id = skin::PictureId::background;
    skin::Picture glyph = pattern(6, 4, 21);
    glyph.id = skin::PictureId::start_passive;
    // Its key colour (the bottom-left pixel) along the bottom row and once inside.
    const std::uint32_t key = glyph.keyColour();
    for (int x : {1, 2, 5})
        glyph.pixels[std::size_t(3 * 6 + x)] = key;
    glyph.pixels[std::size_t(1 * 6 + 3)] = key;
    skin::Picture scattered = pattern(40, 8, 9);  // the key colour on every other pixel
    scattered.id = skin::PictureId::stop_passive;
    const std::uint32_t scatteredKey = scattered.keyColour();
    for (int y = 0; y < 8; ++y)
        for (int x = (y + 1) % 2; x < 40; x += 2)
            scattered.pixels[std::size_t(y * 40 + x)] = scatteredKey;
    ASSERT_EQ(scattered.keyColour(), scatteredKey);
    std::vector<std::uint8_t> glyphBytes(4 * 12 * 8, 0xFF);
    std::vector<std::uint8_t> scatteredBytes(4 * 80 * 16, 0xFF);
    const skin::Picture background2 = pattern(60, 40, 77);
    std::vector<std::uint8_t> bytes(4 * background2.pixels.size());
    for (std::size_t i = 0; i < background2.pixels.size(); ++i)
        for (int b = 0; b < 4; ++b)
            bytes[4 * i + std::size_t(b)] = std::uint8_t(background2.pixels[i] >> (8 * b));
    std::vector<std::string> decoded, inPlace;
    const auto fetch = [&](std::string_view name, int scale) {
        decoded.push_back(std::string(name) + "@" + std::to_string(scale));
        return name == "background" ? background2 : pattern(12, 8, 5);
    };
    const auto fetchInPlace = [&](std::string_view name, int scale) {
        inPlace.push_back(std::string(name) + "@" + std::to_string(scale));
        if (name == "background")
            return skin::PixelsInPlace{60, 40, bytes};
        if (name == "start_passive")
            return skin::PixelsInPlace{12, 8, glyphBytes};
        if (name == "stop_passive")
            return skin::PixelsInPlace{80, 16, scatteredBytes};
        if (name == "instructions")  // a set of another size is not taken
            return skin::PixelsInPlace{8, 8, skin::Bytes(bytes).first(256)};
        return skin::PixelsInPlace{};
    };

    SkinArt off(fetch);
    off.setScale(2.0);
    EXPECT_TRUE(off.art(background, {0, 0}, false).inPlace.empty()) << "not asked for";

    SkinArt art(fetch);
    art.drawStoredSetsInPlace(fetchInPlace);
    art.setScale(2.0);
    decoded.clear();
    const DeviceArt& two = art.art(background, {2, 3}, false);
    EXPECT_EQ(two.inPlace.data(), bytes.data());
    EXPECT_TRUE(two.pixels.empty());
    EXPECT_EQ(two.device, (Rect{4, 6, 60, 40}));
    EXPECT_EQ(two.method, DeviceArt::Method::stored);
    EXPECT_TRUE(decoded.empty());
    EXPECT_EQ(art.decodedSets(), 1u);
    // With its key colour left out: in place too, only the parts shown drawn. Each device pixel
    // is in one part exactly when its 1x pixel is not of the key colour.
    const DeviceArt& keyed = art.art(glyph, {37, 51}, true);
    EXPECT_EQ(keyed.inPlace.data(), glyphBytes.data());
    EXPECT_TRUE(keyed.pixels.empty());
    EXPECT_LE(keyed.shown.size(), 6u) << "runs going on in the next rows are one part";
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 12; ++x) {
            int in = 0;
            for (const Rect& part : keyed.shown)
                in += part.contains({74 + x, 102 + y});
            EXPECT_EQ(in, glyph.pixel(x / 2, y / 2) == key ? 0 : 1) << x << "," << y;
        }
    }
    // Key pixels scattered all over: art of its own, decoded.
    const DeviceArt& own = art.art(scattered, {0, 0}, true);
    EXPECT_TRUE(own.inPlace.empty());
    EXPECT_FALSE(own.pixels.empty());
    EXPECT_EQ(decoded, std::vector<std::string>{"stop_passive@2"});
    EXPECT_EQ(inPlace,
              (std::vector<std::string>{"background@2", "start_passive@2", "stop_passive@2"}));
    // A set in place of the wrong size is passed over for the decoded one.
    skin::Picture instructions = pattern(8, 6, 2);
    instructions.id = skin::PictureId::instructions;
    EXPECT_TRUE(art.art(instructions, {0, 0}, false).inPlace.empty());
    // At a scale no set is stored at, nothing is taken in place.
    art.setScale(1.5);
    EXPECT_TRUE(art.art(background, {0, 0}, false).inPlace.empty());
    EXPECT_EQ(art.art(background, {0, 0}, false).method, DeviceArt::Method::resampled);
}

TEST(SkinArt, FindsTheLargerSetOfEachPictureAndDecodesOnlyWhatTheScaleNeeds) {
    skin::Skin skin;
    skin.background = pattern(30, 20, 1);
    skin.instructions = pattern(8, 6, 2);
    for (auto* b : {&skin.start, &skin.stop, &skin.close, &skin.help}) {
        const auto salt = std::uint32_t(b - &skin.start) * 16 + 20;
        b->active = pattern(6, 4, salt);
        b->passive = pattern(6, 4, salt + 1);
        b->pushed = b->passive;
    }
    // The program's own pictures, as loadSkin gives them.
    for (const skin::PictureEntry& e : skin::kPictures) {
        skin::pictureOf(skin, e.id).id = e.id;
    }
    std::vector<std::string> fetched;
    const skin::Picture background2 = pattern(60, 40, 77);
    SkinArt art(skin, [&](std::string_view name, int scale) {
        fetched.push_back(std::string(name) + "@" + std::to_string(scale));
        if (name == "background")
            return background2;
        if (name == "help_active")
            throw skin::PictureError("Bitmap image is not valid");
        return skin::Picture{};
    });
    // A copy of the skin's picture (the form keeps its own) is still known.
    const skin::Picture copy = skin.background;

    art.setScale(1.0);
    EXPECT_EQ(art.art(copy, {0, 0}, false).method, DeviceArt::Method::stored);
    art.setScale(3.0);
    EXPECT_EQ(art.art(copy, {0, 0}, false).method, DeviceArt::Method::repeated);
    EXPECT_TRUE(fetched.empty()) << "scales 1 and 3 need no larger set";

    art.setScale(2.0);
    const DeviceArt& two = art.art(copy, {0, 0}, false);
    EXPECT_EQ(two.method, DeviceArt::Method::stored);
    EXPECT_EQ(two.pixels.front(), background2.pixels.front());
    EXPECT_EQ(fetched, std::vector<std::string>{"background@2"});
    // Kept: the same art again, nothing fetched again.
    EXPECT_EQ(&art.art(copy, {0, 0}, false), &two);
    EXPECT_EQ(art.decodedSets(), 1u);

    // A set that does not read leaves the picture to its 1x pixels; one that is not carried too.
    EXPECT_EQ(art.art(skin.help.active, {0, 252}, true).method, DeviceArt::Method::repeated);
    EXPECT_EQ(art.art(skin.stop.passive, {37, 51}, true).method, DeviceArt::Method::repeated);
    // A picture the skin does not have is made from its own pixels, asking for no set; so is
    // one with the very pixels of the skin's but not its identity (a skin of the user's own).
    const std::size_t asked = fetched.size();
    const skin::Picture stranger = pattern(5, 5, 200);
    EXPECT_EQ(art.art(stranger, {1, 1}, false).method, DeviceArt::Method::repeated);
    skin::Picture users = skin.background;
    users.id = skin::PictureId::none;
    EXPECT_EQ(art.art(users, {0, 0}, false).method, DeviceArt::Method::repeated);
    EXPECT_EQ(fetched.size(), asked);

    // Another scale drops the art and the sets made for the last one.
    art.setScale(1.5);
    EXPECT_EQ(art.artCount(), 0u);
    EXPECT_EQ(art.decodedSets(), 0u);
    EXPECT_EQ(art.art(skin.background, {0, 0}, false).method, DeviceArt::Method::resampled);
    EXPECT_EQ(art.art(skin.background, {0, 0}, false).sourceScale, 2);
}

}  // namespace
}  // namespace seatrush::ui
