#pragma once
// The faces the program carries (the window's DejaVu Sans and the countdown's blackletter),
// laid out and drawn with FreeType itself. Qt's font database is not involved, so the window's
// first text waits neither for fontconfig's configuration nor for the list of the system's
// fonts, which together were most of the start-up beyond a bare window.
//
// Glyphs are placed and rasterised as Qt's own FreeType engine does with the desktop's usual
// settings (light hinting, grey antialiasing, design advances at quarter-pixel positions, the
// face's kerning table, Qt's ascent and underline), so a text looks the same drawn either way.
// Used on the user-interface thread; the faces may be read beforehand on another (preload).

#include <QImage>
#include <QPainter>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "canvas.h"
#include "geometry.h"

namespace seatrush::ui {

class CarriedFonts {
  public:
    // The program's faces, read at the first call (from any thread; later calls and all
    // drawing on the user-interface thread).
    static CarriedFonts& instance();
    // Reads the faces now, so that the first text need not: for a thread beside Qt's start.
    static void preload() { instance(); }

    CarriedFonts(const CarriedFonts&) = delete;
    CarriedFonts& operator=(const CarriedFonts&) = delete;
    ~CarriedFonts();

    // Whether a carried face stands for font (its family, or its stand-in, is one of them)
    // and has a glyph for every character of text.
    [[nodiscard]] bool draws(const FontSpec& font, std::string_view text);
    // As QFontMetrics gives them: the rounded advance of the line and ascent plus descent.
    // Only for what draws() accepts.
    Size measure(const FontSpec& font, std::string_view text);
    // The line with its top-left corner at `at` (the painter's coordinates), rasterised at the
    // painter's device resolution. Only for what draws() accepts.
    void draw(QPainter& painter, Point at, std::string_view text, const FontSpec& font,
              Colour colour);

    // The family names of the carried faces, in FreeType's words.
    [[nodiscard]] std::vector<std::string> families() const;

  private:
    struct Face;
    // A face at a size, in device pixels for the scale given.
    struct Sized {
        Face* face = nullptr;
        int pixels = 0;     // the logical character height
        bool bold = false;  // drawn bolder than the face is
    };
    // A drawn line: its pixels, premultiplied in the text's colour, and where its origin lies.
    struct Line {
        QImage image;
        QPoint origin;  // the pen's start on the baseline, in the image's pixels
    };

    struct Library;
    CarriedFonts();
    static std::unique_ptr<Face> openFace(Library& library, std::span<const std::uint8_t> data);
    Sized sized(const FontSpec& font);
    Line rasterise(const Sized& s, const std::u32string& text, bool underline, Colour colour,
                   double scale);

    std::unique_ptr<Library> library_;
    std::vector<std::unique_ptr<Face>> faces_;
    // The lines drawn so far (the credit line and its hover, the countdown's digits), kept.
    using LineKey = std::tuple<const Face*, int, bool, bool, Colour, double, std::u32string>;
    std::map<LineKey, Line> lines_;
    qsizetype lineBytes_ = 0;
};

}  // namespace seatrush::ui
