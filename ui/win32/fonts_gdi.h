#pragma once
// The window's fonts on GDI: a FontSpec chosen among the installed faces (the family, else its
// fallback, as the system reports the face it really gave), fonts carried inside the program,
// and text measurement, with one font object per description for the program's lifetime.

#include <windows.h>

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "canvas.h"
#include "geometry.h"

namespace seatrush::ui::win32 {

// The family name (name id 1, Windows platform) of a TrueType or OpenType font file: the name
// GDI lists the face under. Empty when the data is not such a file or has no such name.
std::wstring fontFamilyName(std::span<const std::uint8_t> font);

// The same font for a window at DPI scale * 96: its pixel sizes times the scale.
FontSpec atScale(const FontSpec& spec, double scale);

class FontSet {
  public:
    FontSet();
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    // Makes the font file in `bytes` usable by this process alone, installed nowhere; the bytes
    // need not outlive the call. A FontSpec that names `alias` gets it too, whatever family the
    // file declares. Returns that family, or an empty string when the system would not take it.
    std::wstring addEmbedded(std::span<const std::uint8_t> bytes, std::string_view alias);

    // The font for the description (made at the first request, then kept).
    HFONT font(const FontSpec& spec);
    // The face the system really uses for the description.
    std::wstring faceName(const FontSpec& spec);
    // Width of the text and height of its line, as TextOutW draws it.
    Size measure(std::string_view text, const FontSpec& spec);

  private:
    struct Made {
        HFONT font;
        std::wstring face;
    };
    const Made& made(const FontSpec& spec);
    HFONT create(const std::wstring& face, int height, const FontSpec& spec) const;
    std::wstring faceOf(HFONT font) const;

    HDC dc_;  // for asking about fonts and measuring
    using Key = std::tuple<std::string, std::string, int, int, bool, bool>;
    std::map<Key, Made> fonts_;
    std::map<std::wstring, std::wstring> aliases_;  // lower-case asked name -> real face
    std::vector<HANDLE> embedded_;
};

}  // namespace seatrush::ui::win32
