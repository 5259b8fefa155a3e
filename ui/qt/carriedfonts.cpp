#include "carriedfonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <QString>
#include <QTransform>
#include <algorithm>
#include <cmath>

#include "embedded.h"
#include "seatrush_window_face.h"

namespace seatrush::ui {

namespace {

// FreeType's and Qt's fixed point: 26.6, 64 to the pixel.
using Fixed = long;
constexpr Fixed kOne = 64;

constexpr Fixed floorFixed(Fixed v) {
    return v & -kOne;
}
constexpr int roundFixed(Fixed v) {
    return static_cast<int>((v + kOne / 2) >> 6);
}

// Units of the face's em at a character height, as Qt scales its height metrics.
Fixed scaled(long units, double pixels, long unitsPerEm) {
    return static_cast<Fixed>(static_cast<double>(units) * pixels * kOne) / unitsPerEm;
}

// Qt places a glyph at a quarter of a pixel: the glyph is rasterised that far to the right of
// the pixel the position falls in.
constexpr int kSubPixelPositions = 4;
Fixed subPixelOf(Fixed position) {
    if (position == 0) {
        return 0;
    }
    const Fixed within = position - floorFixed(position) + 1;
    return (within * kSubPixelPositions / kOne) * (kOne / kSubPixelPositions);
}

// The largest character height drawn here, and the most pixel memory the drawn lines keep.
constexpr int kLargestPixels = 2048;
constexpr qsizetype kLineBytes = 16 * 1024 * 1024;

constexpr FT_Int32 kLoadFlags =
    FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_GLOBAL_ADVANCE_WIDTH;

std::u32string toCodePoints(std::string_view text) {
    const QList<uint> ucs4 =
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUcs4();
    return {ucs4.begin(), ucs4.end()};
}

}  // namespace

struct CarriedFonts::Library {
    FT_Library ft = nullptr;
    Library() {
        if (FT_Init_FreeType(&ft) != 0) {
            ft = nullptr;
        }
    }
    ~Library() {
        if (ft != nullptr) {
            FT_Done_FreeType(ft);
        }
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
};

// One face, with the height metrics as Qt derives them from its tables.
struct CarriedFonts::Face {
    FT_Face ft = nullptr;
    std::string family;
    bool boldFace = false;
    long unitsPerEm = 0;
    long ascent = 0;   // in font units: the OS/2 window or typographic ascent, else hhea's
    long descent = 0;  // positive, below the baseline
    long underlinePosition = 0;   // FreeType's: below the baseline is negative
    long underlineThickness = 0;  // 0: the face says nothing

    ~Face() {
        if (ft != nullptr) {
            FT_Done_Face(ft);
        }
    }

    // The glyph for a character; 0 when the face has none.
    [[nodiscard]] FT_UInt glyphFor(char32_t c) const {
        FT_UInt glyph = FT_Get_Char_Index(ft, c);
        if (glyph == 0 && (c == 0xA0 || c == 0x09)) {
            glyph = FT_Get_Char_Index(ft, 0x20);  // Qt draws both as a space
        }
        return glyph;
    }

    // Qt's ascent and descent at a character height, in 26.6.
    [[nodiscard]] Fixed ascentAt(double pixels) const { return scaled(ascent, pixels, unitsPerEm); }
    [[nodiscard]] Fixed descentAt(double pixels) const {
        return scaled(descent, pixels, unitsPerEm);
    }
};

CarriedFonts& CarriedFonts::instance() {
    static CarriedFonts fonts;
    return fonts;
}

CarriedFonts::CarriedFonts() : library_(std::make_unique<Library>()) {
    if (library_->ft == nullptr) {
        return;  // nothing carried can be drawn: every text goes to Qt
    }
    for (const std::span<const std::uint8_t> data :
         {seatrush_window_face(), skin::countdownFont()}) {
        if (std::unique_ptr<Face> face = openFace(*library_, data)) {
            // The first glyph of a face sets up its hinting: done here, off the first paint.
            FT_Set_Pixel_Sizes(face->ft, 0, 11);
            FT_Load_Glyph(face->ft, face->glyphFor(U'o'), kLoadFlags);
            faces_.push_back(std::move(face));
        }
    }
}

CarriedFonts::~CarriedFonts() {
    faces_.clear();  // before the library
}

std::unique_ptr<CarriedFonts::Face> CarriedFonts::openFace(Library& library,
                                                           std::span<const std::uint8_t> data) {
    auto face = std::make_unique<Face>();
    // The bytes are the program's own and live as long as it: FreeType reads them in place.
    if (data.empty() || FT_New_Memory_Face(library.ft, data.data(),
                                           static_cast<FT_Long>(data.size()), 0, &face->ft) != 0) {
        return nullptr;
    }
    FT_Face ft = face->ft;
    if (!FT_IS_SCALABLE(ft) || ft->family_name == nullptr || ft->units_per_EM == 0) {
        return nullptr;
    }
    face->family = ft->family_name;
    face->boldFace = (ft->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    face->unitsPerEm = ft->units_per_EM;
    // As Qt reads them: hhea's, overridden by OS/2's typographic values where the face asks for
    // them, else by its window values.
    if (const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(ft, FT_SFNT_HHEA));
        hhea != nullptr && (hhea->Ascender != 0 || hhea->Descender != 0)) {
        face->ascent = hhea->Ascender;
        face->descent = -hhea->Descender;
    } else {
        face->ascent = ft->ascender;
        face->descent = -ft->descender;
    }
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
        os2 != nullptr && os2->version != 0xFFFF) {
        constexpr FT_UShort kUseTypoMetrics = 0x80;
        if ((os2->fsSelection & kUseTypoMetrics) != 0) {
            if (os2->sTypoAscender != 0 || os2->sTypoDescender != 0) {
                face->ascent = os2->sTypoAscender;
                face->descent = -os2->sTypoDescender;
            }
        } else if (os2->usWinAscent != 0 || os2->usWinDescent != 0) {
            face->ascent = os2->usWinAscent;
            face->descent = os2->usWinDescent;
        }
    }
    face->underlinePosition = ft->underline_position;
    face->underlineThickness = ft->underline_thickness;
    return face;
}

std::vector<std::string> CarriedFonts::families() const {
    std::vector<std::string> names;
    for (const auto& face : faces_) {
        names.push_back(face->family);
    }
    return names;
}

// The named face at its height if it is carried, else the stand-in at the stand-in's own.
CarriedFonts::Sized CarriedFonts::sized(const FontSpec& font) {
    for (const auto& face : faces_) {
        if (face->family == font.family) {
            return {face.get(), font.height, font.bold && !face->boldFace};
        }
    }
    for (const auto& face : faces_) {
        if (!font.fallback.empty() && face->family == font.fallback) {
            const int pixels = font.fallbackHeight > 0 ? font.fallbackHeight : font.height;
            return {face.get(), pixels, font.bold && !face->boldFace};
        }
    }
    return {};
}

bool CarriedFonts::draws(const FontSpec& font, std::string_view text) {
    const Sized s = sized(font);
    // Beyond a few thousand pixels Qt's outlines serve better than one glyph image per text.
    if (s.face == nullptr || s.pixels <= 0 || s.pixels > kLargestPixels) {
        return false;
    }
    const std::u32string chars = toCodePoints(text);
    return std::all_of(chars.begin(), chars.end(),
                       [&](char32_t c) { return s.face->glyphFor(c) != 0; });
}

namespace {

// Sets the face to a character height in pixels, fractions included.
void setHeight(FT_Face face, double pixels) {
    const auto size = static_cast<FT_F26Dot6>(std::lround(pixels * kOne));
    FT_Set_Char_Size(face, 0, size, 72, 72);
}

// The kerning between two glyphs from the face's kerning table, in 26.6 at its current size.
Fixed kerningOf(FT_Face face, FT_UInt previous, FT_UInt glyph) {
    FT_Vector k{};
    if (previous == 0 || !FT_HAS_KERNING(face) ||
        FT_Get_Kerning(face, previous, glyph, FT_KERNING_UNFITTED, &k) != 0) {
        return 0;
    }
    return k.x;
}

// The design advance of the glyph last loaded, unhinted, in 26.6.
Fixed advanceOfLoaded(FT_Face face) {
    return face->glyph->linearHoriAdvance >> 10;  // 16.16 to 26.6
}

}  // namespace

Size CarriedFonts::measure(const FontSpec& font, std::string_view text) {
    const Sized s = sized(font);
    if (s.face == nullptr) {
        return {};
    }
    FT_Face ft = s.face->ft;
    setHeight(ft, s.pixels);
    Fixed width = 0;
    FT_UInt previous = 0;
    for (const char32_t c : toCodePoints(text)) {
        const FT_UInt glyph = s.face->glyphFor(c);
        width += kerningOf(ft, previous, glyph);
        if (FT_Load_Glyph(ft, glyph, kLoadFlags | FT_LOAD_NO_HINTING) == 0) {
            width += advanceOfLoaded(ft);
        }
        previous = glyph;
    }
    return {roundFixed(width),
            roundFixed(s.face->ascentAt(s.pixels)) + roundFixed(s.face->descentAt(s.pixels))};
}

CarriedFonts::Line CarriedFonts::rasterise(const Sized& s, const std::u32string& text,
                                           bool underline, Colour colour, double scale) {
    FT_Face ft = s.face->ft;
    const double devicePixels = s.pixels * scale;
    setHeight(ft, devicePixels);

    // Each glyph's coverage and where it lands, relative to the pen's start on the baseline.
    struct Placed {
        int left = 0;
        int top = 0;  // rows above the baseline
        int width = 0;
        int rows = 0;
        std::vector<std::uint8_t> coverage;
    };
    std::vector<Placed> glyphs;
    Fixed pen = 0;
    FT_UInt previous = 0;
    for (const char32_t c : text) {
        const FT_UInt glyph = s.face->glyphFor(c);
        pen += kerningOf(ft, previous, glyph);
        FT_Vector shift{subPixelOf(pen), 0};
        FT_Set_Transform(ft, nullptr, &shift);
        Fixed advance = 0;
        if (FT_Load_Glyph(ft, glyph, kLoadFlags) == 0) {
            advance = advanceOfLoaded(ft);
            if (s.bold) {
                FT_GlyphSlot_Embolden(ft->glyph);
            }
            if (FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_LIGHT) == 0) {
                const FT_Bitmap& bitmap = ft->glyph->bitmap;
                Placed p;
                p.left = static_cast<int>(pen >> 6) + ft->glyph->bitmap_left;
                p.top = ft->glyph->bitmap_top;
                p.width = static_cast<int>(bitmap.width);
                p.rows = static_cast<int>(bitmap.rows);
                p.coverage.resize(static_cast<std::size_t>(p.width) * p.rows);
                for (int y = 0; y < p.rows; ++y) {
                    const unsigned char* row = bitmap.buffer + static_cast<long>(y) * bitmap.pitch;
                    std::copy(row, row + p.width,
                              p.coverage.begin() + static_cast<std::ptrdiff_t>(y) * p.width);
                }
                if (p.width > 0 && p.rows > 0) {
                    glyphs.push_back(std::move(p));
                }
            }
        }
        FT_Set_Transform(ft, nullptr, nullptr);
        pen += advance;
        previous = glyph;
    }

    // The underline as Qt draws it: one line of the face's thickness (at least a pixel), its
    // middle half a pixel below the rounded-up underline position, kept within the descent.
    int lineTop = 0;
    int lineRows = 0;
    int lineRight = 0;
    if (underline) {
        setHeight(ft, s.pixels);
        const FT_Fixed yScale = ft->size->metrics.y_scale;
        Fixed thickness = FT_MulFix(s.face->underlineThickness, yScale);
        Fixed position = -FT_MulFix(s.face->underlinePosition, yScale) - thickness / 2;
        if (thickness == 0) {
            thickness = kOne;
            position = kOne;
        }
        const double lineWidth = std::max(1, roundFixed(thickness));
        const double offset = static_cast<double>(position) / kOne;
        const double descent = static_cast<double>(s.face->descentAt(s.pixels)) / kOne;
        double middle = std::ceil(offset) + 0.5;
        if (offset <= descent) {
            middle = std::min(middle, descent - 0.5);
        }
        lineTop = static_cast<int>(std::lround((middle - lineWidth / 2) * scale));
        lineRows = std::max(1, static_cast<int>(std::lround(lineWidth * scale)));
        lineRight = static_cast<int>(pen >> 6);
    }

    // The box of it all, with the pen's start at the origin; y grows downwards.
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool any = false;
    auto include = [&](int l, int t, int r, int b) {
        if (!any) {
            left = l, top = t, right = r, bottom = b;
            any = true;
        } else {
            left = std::min(left, l), top = std::min(top, t);
            right = std::max(right, r), bottom = std::max(bottom, b);
        }
    };
    for (const Placed& p : glyphs) {
        include(p.left, -p.top, p.left + p.width, -p.top + p.rows);
    }
    if (lineRows > 0 && lineRight > 0) {
        include(0, lineTop, lineRight, lineTop + lineRows);
    }
    Line line;
    if (!any) {
        return line;
    }
    line.image = QImage(right - left, bottom - top, QImage::Format_ARGB32_Premultiplied);
    line.image.fill(0);
    line.origin = QPoint(-left, -top);
    // Its pixels are the device's: drawn one to one.
    line.image.setDevicePixelRatio(scale);
    const QRgb opaque = 0xFF000000u | colour;
    // Where glyphs overlap, the later one is laid over the earlier, as Qt blends them in turn.
    auto cover = [&](int x, int y, int amount) {
        auto* pixel = reinterpret_cast<QRgb*>(line.image.scanLine(y)) + x;
        const int was = qAlpha(*pixel);
        const int alpha = was + (amount * (255 - was) + 127) / 255;
        *pixel = qPremultiply(qRgba(qRed(opaque), qGreen(opaque), qBlue(opaque), alpha));
    };
    for (const Placed& p : glyphs) {
        for (int y = 0; y < p.rows; ++y) {
            for (int x = 0; x < p.width; ++x) {
                const int amount = p.coverage[static_cast<std::size_t>(y) * p.width + x];
                if (amount != 0) {
                    cover(p.left - left + x, -p.top - top + y, amount);
                }
            }
        }
    }
    for (int y = 0; y < lineRows; ++y) {
        for (int x = 0; x < lineRight; ++x) {
            cover(x - left, lineTop + y - top, 255);
        }
    }
    return line;
}

void CarriedFonts::draw(QPainter& painter, Point at, std::string_view text, const FontSpec& font,
                        Colour colour) {
    const Sized s = sized(font);
    if (s.face == nullptr || text.empty()) {
        return;
    }
    const QTransform device = painter.deviceTransform();
    // At the device's own resolution: a scaled screen gets glyphs made for its pixels.
    const double scale = std::max(0.01, std::abs(device.m11()));
    const std::u32string chars = toCodePoints(text);
    const LineKey key{s.face, s.pixels, s.bold, font.underline, colour, scale, chars};
    auto it = lines_.find(key);
    if (it == lines_.end()) {
        Line line = rasterise(s, chars, font.underline, colour, scale);
        // A bound for texts that keep changing, or huge ones.
        if (lines_.size() >= 64 || lineBytes_ + line.image.sizeInBytes() > kLineBytes) {
            lines_.clear();
            lineBytes_ = 0;
        }
        lineBytes_ += line.image.sizeInBytes();
        it = lines_.emplace(key, std::move(line)).first;
    }
    const Line& line = it->second;
    if (line.image.isNull()) {
        return;
    }
    // The pen starts on a whole device pixel, on the baseline one (logical) ascent down.
    const int ascent = roundFixed(s.face->ascentAt(s.pixels));
    const QPointF start = device.map(QPointF(at.x, at.y + ascent));
    const QPointF corner(std::round(start.x()) - line.origin.x(),
                         std::round(start.y()) - line.origin.y());
    painter.drawImage(device.inverted().map(corner), line.image);
}

}  // namespace seatrush::ui
