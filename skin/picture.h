#pragma once
// The window's pictures in their stored form, and reading them, with no toolkit: both hosts and
// the tests get the same plain pixels.
//
// A picture control's data: one length byte, the picture type's class name, a 32-bit
// little-endian byte count, then a bitmap file of exactly that many bytes.
// A glyph's data: the count, then the bitmap file.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue.h"

namespace seatrush::skin {

// Raised for data that cannot be read; what() says why (for example "Bitmap image is not valid").
class PictureError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A decoded picture: width x height pixels, top row first, each 0xFFRRGGBB (always opaque: the
// only transparency of the window is an image button's key colour).
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    // Which of the program's own pictures this is; none for any other (a skin of the user's
    // own keeps its own pixels and is drawn from them alone).
    PictureId id = PictureId::none;

    [[nodiscard]] bool empty() const { return width <= 0 || height <= 0; }
    // (x, y) must lie inside the picture.
    [[nodiscard]] std::uint32_t pixel(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
    // The bottom-left pixel, which an image button leaves out; 0 for an empty picture.
    [[nodiscard]] std::uint32_t keyColour() const { return empty() ? 0 : pixel(0, height - 1); }

    // The same pixels, whatever their identity.
    friend bool operator==(const Picture& a, const Picture& b) {
        return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
    }
};

// The class names of the picture types that read as bitmaps, compared exactly.
inline constexpr const char* kBitmapTypes[] = {"TBitmap", "TPNGImage"};

using Bytes = std::span<const std::uint8_t>;

// `data` is the whole property. An unknown class name gives an empty picture and no error (the
// rest is not read); a count of 0 gives an empty picture. Everything else throws PictureError:
// data cut short, bytes left after the bitmap file, a payload not starting with "BM" ("Bitmap
// image is not valid"), and a bitmap whose header contradicts its size or asks for what is not
// supported (compressed rows, more than 16384 pixels a side or 2^24 in all), or whose pixels use
// colours past its colour table. Uncompressed 1-, 4-, 8-, 16-, 24- and 32-bit files read (16 and
// 32 bits also with channel masks), bottom-up or top-down, with 12-, 40-, 108- or 124-byte
// headers; an alpha channel is ignored.
Picture readPictureData(Bytes data);
Picture readGlyphData(Bytes data);

struct ButtonPictures {
    Picture active;
    Picture passive;
    Picture pushed;
};

// Everything the window shows, read once from the embedded skin through the readers above.
struct Skin {
    Picture background;    // 550 x 309
    Picture instructions;  // 205 x 121
    ButtonPictures start;
    ButtonPictures stop;
    ButtonPictures close;
    ButtonPictures help;
};

// Throws PictureError, naming the picture, when one is missing, broken or empty. Each picture
// carries its identity.
Skin loadSkin();
// The same from a folder holding the stored pictures under the embedded names
// (background.picture, instructions.picture, start_active.glyph, ...): pictures that are not
// the program's own, so they carry no identity.
Skin loadSkinFrom(const std::string& folder);

// The skin's picture of that identity; id must not be none.
Picture& pictureOf(Skin& skin, PictureId id);
const Picture& pictureOf(const Skin& skin, PictureId id);

// Each of the skin's pictures with its name: background, instructions, then start_active,
// start_passive, start_pushed and the same for stop, close and help.
struct NamedPicture {
    std::string_view name;
    const Picture* picture;
};
std::vector<NamedPicture> namedPictures(const Skin& skin);

// A picture's pixels where they lie in its stored bytes, 4 bytes each (blue, green, red, 0xFF:
// in memory a 0xFFRRGGBB pixel), top row first, no gap between rows: a host draws them from
// there, with nothing decoded or copied. Empty where the stored form is not of that kind.
struct PixelsInPlace {
    int width = 0;
    int height = 0;
    std::span<const std::uint8_t> bytes;
    [[nodiscard]] bool empty() const { return bytes.empty(); }
};

// The pixels of a glyph's stored form (readGlyphData's) in place: only a well-formed 32-bit
// uncompressed top-down bitmap whose every fourth byte is 0xFF and whose rows lie 4-byte aligned
// in memory; empty for anything else, which readGlyphData still reads (or refuses).
// Opacity::known leaves the fourth bytes unread: only for the program's own stored sets, which
// its tests read every one of, since reading them here would bring in every page of a large set
// before a single row is drawn (and a host gives the pages back as it draws).
// `headers`, where given, is a copy of glyphData's first kGlyphHeadBytes (all of it, if
// shorter): the count and the headers are read from there instead, so that a caller can keep
// the stored bytes' pages untouched until it draws their rows.
enum class Opacity { checked, known };
inline constexpr std::size_t kGlyphHeadBytes = 4 + 14 + 124;
PixelsInPlace pixelsInPlace(Bytes glyphData, Opacity opacity = Opacity::checked,
                            Bytes headers = {});

// The picture of that name as the artwork generator drew it at `scale` times its 1x size (2:
// twice as many pixels each way), decoded from the program's embedded copy; empty when the
// program carries none. A pushed glyph is its passive one. Throws PictureError for a stored
// copy that does not read.
Picture largerPicture(std::string_view name, int scale);
Picture largerPicture(PictureId id, int scale);
// The same in place (pixelsInPlace, its opacity known), without decoding or reading its pixels;
// empty where the program carries none or its stored form is not drawable in place.
PixelsInPlace largerPixelsInPlace(std::string_view name, int scale);
// The same for a picture the caller holds: only when it is the program's own picture of that
// name (by its identity: a skin read from elsewhere keeps its own pixels) and the copy is
// exactly `scale` times its size; empty otherwise, also for a copy that does not read.
Picture largerPictureOf(std::string_view name, const Picture& picture, int scale);

}  // namespace seatrush::skin
