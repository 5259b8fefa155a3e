#pragma once
// The window's back buffer and the canvas that draws into it: a 32-bit top-down DIB section in
// a memory DC, in device pixels. Pictures are copied into its pixels directly (the key colour
// left out by a plain comparison; above 96 DPI the art made for the window's scale, 1:1), text
// goes through GDI on the same DC with fonts made for that scale; the host copies finished areas
// to the screen in one step. The form speaks logical (96-DPI) coordinates throughout.
//
// The host draws in frames: between beginFrame and finishFrame the calls are only noted, and
// finishFrame draws the frame where it differs from the one before it (drawing_list.h). Art the
// program carries is read from its file into the pixels (skin::copyStoredBytes), not from its
// image.

#include <windows.h>

#include <cstdint>
#include <vector>

#include "canvas.h"
#include "drawing_list.h"
#include "fonts_gdi.h"
#include "skinart.h"

namespace seatrush::ui::win32 {

class GdiCanvas final : public Canvas {
  public:
    // size in device pixels; scale is the window's DPI / 96; art (needed when scale is not 1)
    // makes the pictures for that scale.
    GdiCanvas(FontSet& fonts, Size size, double scale = 1.0, SkinArt* art = nullptr);
    ~GdiCanvas() override;
    GdiCanvas(const GdiCanvas&) = delete;
    GdiCanvas& operator=(const GdiCanvas&) = delete;

    [[nodiscard]] HDC dc() const { return dc_; }
    [[nodiscard]] Size size() const { return size_; }
    [[nodiscard]] double scale() const { return scale_; }
    // The pixel at (x, y) as 0xRRGGBB, once GDI has finished its drawing.
    [[nodiscard]] std::uint32_t pixel(int x, int y) const;
    // Every pixel, top row first, as wide as the buffer; valid after GdiFlush().
    [[nodiscard]] const std::uint32_t* bits() const { return bits_; }

    void setClip(const Rect& clip) override;
    void drawPicture(Point at, const skin::Picture& picture, bool leaveOutKey) override;
    void drawPictureScaled(const Rect& to, const skin::Picture& picture, bool leaveOutKey) override;
    void fillRect(const Rect& area, Colour colour) override;
    void drawText(Point at, std::string_view text, const FontSpec& font, Colour colour) override;

    // From here to finishFrame the drawing calls are noted, not drawn.
    void beginFrame();
    // Draws the frame noted since beginFrame where it can differ from the frame before it (all
    // of it for the first frame, or after forgetFrame), exactly as drawing it whole over the
    // buffer would; the device rectangles drawn, disjoint.
    std::vector<Rect> finishFrame();
    // The next frame is drawn whole: the buffer's pixels no longer follow the last one.
    void forgetFrame();

  private:
    void drawInPlace(const DeviceArt& art);
    void useClip(const Rect& device);
    void drawnOutsideFrames();
    void draw(const DrawingOp& op);
    // A call of that kind and place, under the clip in force.
    [[nodiscard]] DrawingOp noteOf(DrawingOp::Kind kind, const Rect& place) const;
    void paintPicture(Point at, const skin::Picture& picture, bool leaveOutKey);
    void paintPictureScaled(const Rect& logical, const skin::Picture& picture, bool leaveOutKey);
    void paintFill(const Rect& area, Colour colour);
    void paintText(Point at, std::string_view text, const FontSpec& font, Colour colour);

    FontSet& fonts_;
    Size size_;
    double scale_;
    SkinArt* art_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
    std::uint32_t* bits_ = nullptr;   // top row first, 0xXXRRGGBB
    Rect clip_;                       // device pixels
    Rect dcClip_;                     // the DC's clip region, in device pixels
    bool noting_ = false;             // between beginFrame and finishFrame
    bool haveFrame_ = false;          // the pixels hold drawn_ drawn whole
    std::vector<DrawingOp> noted_;    // the frame being noted
    std::vector<DrawingOp> drawn_;    // the frame the pixels hold (its pictures not to be read)
    std::vector<Rect> outside_;       // device pixels drawn since, outside a frame
    std::vector<std::uint8_t> rows_;  // stored art's rows on their way from the file
};

}  // namespace seatrush::ui::win32
