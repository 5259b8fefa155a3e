#pragma once
// The window's pictures in their stored form, and reading them.
//
// A picture control's data: one length byte, the picture type's class name, a 32-bit
// little-endian byte count, then a bitmap file of exactly that many bytes.
// A glyph's data: the count, then the bitmap file.

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QString>
#include <stdexcept>

namespace seatrush::skin {

// Raised for data that cannot be read; what() says why (for example "Bitmap image is not valid").
class PictureError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The class names of the picture types that read as bitmaps, compared exactly.
inline constexpr const char* kBitmapTypes[] = {"TBitmap", "TPNGImage"};

// `data` is the whole property. An unknown class name gives a null image and no error (the rest
// is not read); a count of 0 gives a null image. Everything else throws PictureError: data cut
// short, bytes left after the bitmap file, a payload not starting with "BM" ("Bitmap image is not
// valid"), and a bitmap whose header contradicts its size or asks for what is not supported
// (compressed rows, more than 16384 pixels a side or 2^24 in all). Uncompressed 1-, 4-, 8-, 16-,
// 24- and 32-bit files read, bottom-up or top-down; the image comes back as RGB32 (ARGB32 if the
// file has alpha).
QImage readPictureData(QByteArrayView data);
QImage readGlyphData(QByteArrayView data);

struct ButtonPictures {
    QImage active;
    QImage passive;
    QImage pushed;
};

// Everything the window shows, read once from the embedded skin through the readers above.
struct Skin {
    QImage background;    // 550 x 309
    QImage instructions;  // 205 x 121
    ButtonPictures start;
    ButtonPictures stop;
    ButtonPictures close;
    ButtonPictures help;
};

// Throws PictureError, naming the picture, when one is missing, broken or empty.
Skin loadSkin();
// The same from a folder holding the stored pictures under the embedded names
// (background.picture, instructions.picture, start_active.glyph, ...): for tests.
Skin loadSkinFrom(const QString& folder);

}  // namespace seatrush::skin
