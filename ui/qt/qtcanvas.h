#pragma once
// The window core's canvas on a QPainter, with what it keeps between paints: the masked copies
// of the pictures drawn with their key colour left out, and the QFonts for the texts that the
// faces the program carries (carriedfonts.h) cannot show.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <cstdint>
#include <map>
#include <tuple>
#include <unordered_map>

#include "canvas.h"
#include "skinart.h"

namespace seatrush::ui {

// A picture's pixels as a QImage that shares them (no copy): it must not outlive the picture.
QImage sharedImage(const skin::Picture& picture);

// The pictures that are drawn with their key colour left out, each as an ARGB32 copy whose
// key-coloured pixels are transparent, made at its first drawing.
class MaskedPictures {
  public:
    const QImage& masked(const skin::Picture& picture);
    [[nodiscard]] std::size_t size() const { return own_.size() + copies_.size(); }

  private:
    static QImage maskedCopy(const skin::Picture& picture);
    // The program's own pictures, by their identity.
    std::map<skin::PictureId, QImage> own_;
    // Any other, by its pixel buffer. A buffer freed and handed out again for other pixels is
    // caught by the check that the copy still matches.
    std::unordered_map<const std::uint32_t*, QImage> copies_;
};

// Qt's QFont for each FontSpec, and the embedded countdown face registered with Qt once per
// process: for texts no carried face can show. Asking for one reads the system's fonts.
class Fonts {
  public:
    const QFont& font(const FontSpec& spec);
    // Registers the embedded countdown font with Qt, once; the family it brings, or empty
    // when Qt could not read it.
    static QString loadEmbedded();

  private:
    using Key = std::tuple<std::string, std::string, int, bool, bool, int>;
    std::map<Key, QFont> fonts_;
};

// At a device pixel ratio other than 1 the pictures come from `art` (made for the painter's
// ratio) and are put on the device pixels that belong to their logical place, 1:1; the texts are
// drawn at their logical place and size, at the device's full resolution.
class QtCanvas final : public Canvas {
  public:
    QtCanvas(QPainter& painter, MaskedPictures& masked, Fonts& fonts, SkinArt* art = nullptr);

    void setClip(const Rect& clip) override;
    void drawPicture(Point at, const skin::Picture& picture, bool leaveOutKey) override;
    void drawPictureScaled(const Rect& to, const skin::Picture& picture, bool leaveOutKey) override;
    void fillRect(const Rect& area, Colour colour) override;
    void drawText(Point at, std::string_view text, const FontSpec& font, Colour colour) override;

  private:
    void drawInPlace(const DeviceArt& art);

    QPainter& painter_;
    MaskedPictures& masked_;
    Fonts& fonts_;
    SkinArt* art_;
    double scale_ = 1.0;
};

}  // namespace seatrush::ui
