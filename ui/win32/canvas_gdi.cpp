#include "canvas_gdi.h"

#include <cmath>
#include <stdexcept>

#include "text_win32.h"

namespace seatrush::ui::win32 {

GdiCanvas::GdiCanvas(FontSet& fonts, Size size, double scale, SkinArt* art)
    : fonts_(fonts),
      size_(size),
      scale_(art != nullptr ? usableScale(scale) : 1.0),
      art_(art),
      clip_{0, 0, size.width, size.height} {
    if (art_ != nullptr) {
        art_->setScale(scale_);
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size.width;
    info.bmiHeader.biHeight = -size.height;  // top row first, as the pictures are
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dc_ == nullptr || bitmap_ == nullptr || bits == nullptr) {
        if (bitmap_ != nullptr) {
            DeleteObject(bitmap_);
        }
        if (dc_ != nullptr) {
            DeleteDC(dc_);
        }
        throw std::runtime_error("Out of system resources");
    }
    bits_ = static_cast<std::uint32_t*>(bits);
    oldBitmap_ = SelectObject(dc_, bitmap_);
    SetBkMode(dc_, TRANSPARENT);
    SetTextAlign(dc_, TA_LEFT | TA_TOP | TA_NOUPDATECP);
}

GdiCanvas::~GdiCanvas() {
    SelectObject(dc_, oldBitmap_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
}

std::uint32_t GdiCanvas::pixel(int x, int y) const {
    GdiFlush();
    return bits_[static_cast<std::size_t>(y) * static_cast<std::size_t>(size_.width) +
                 static_cast<std::size_t>(x)] &
           0xFFFFFF;
}

void GdiCanvas::setClip(const Rect& clip) {
    clip_ = (scale_ == 1.0 ? clip : toDevice(clip, scale_))
                .intersected({0, 0, size_.width, size_.height});
    const HRGN region = CreateRectRgn(clip_.left, clip_.top, clip_.right(), clip_.bottom());
    SelectClipRgn(dc_, region);  // the DC keeps a copy
    DeleteObject(region);
}

void GdiCanvas::drawPicture(Point at, const skin::Picture& picture, bool leaveOutKey) {
    if (scale_ != 1.0) {
        const DeviceArt& art = art_->art(picture, at, leaveOutKey);
        const Rect area = art.device.intersected(clip_);
        if (area.empty()) {
            return;
        }
        GdiFlush();
        for (int y = area.top; y < area.bottom(); ++y) {
            std::uint32_t* row =
                bits_ + static_cast<std::size_t>(y) * static_cast<std::size_t>(size_.width);
            const std::uint32_t* from =
                art.pixels.data() + static_cast<std::size_t>(y - art.device.top) *
                                        static_cast<std::size_t>(art.device.width);
            for (int x = area.left; x < area.right(); ++x) {
                // Art is opaque where it is drawn and 0 where the key colour is left out.
                const std::uint32_t p = from[x - art.device.left];
                if (p != 0) {
                    row[x] = p;
                }
            }
        }
        return;
    }
    const Rect area = Rect{at.x, at.y, picture.width, picture.height}.intersected(clip_);
    if (area.empty() || picture.pixels.size() < static_cast<std::size_t>(picture.width) *
                                                    static_cast<std::size_t>(picture.height)) {
        return;
    }
    // GDI may still be drawing into these pixels.
    GdiFlush();
    const std::uint32_t key = picture.keyColour();
    for (int y = area.top; y < area.bottom(); ++y) {
        std::uint32_t* row =
            bits_ + static_cast<std::size_t>(y) * static_cast<std::size_t>(size_.width);
        for (int x = area.left; x < area.right(); ++x) {
            const std::uint32_t p = picture.pixel(x - at.x, y - at.y);
            if (!leaveOutKey || p != key) {
                row[x] = p;
            }
        }
    }
}

void GdiCanvas::drawText(Point at, std::string_view text, const FontSpec& font, Colour colour) {
    if (clip_.empty()) {
        return;
    }
    const std::wstring wide = widen(text);
    if (wide.empty()) {
        return;
    }
    const FontSpec made = scale_ == 1.0 ? font : atScale(font, scale_);
    const Point to = scale_ == 1.0 ? at : Point{toDevice(at.x, scale_), toDevice(at.y, scale_)};
    const HGDIOBJ old = SelectObject(dc_, fonts_.font(made));
    SetTextColor(dc_, RGB(colour >> 16 & 0xFF, colour >> 8 & 0xFF, colour & 0xFF));
    TextOutW(dc_, to.x, to.y, wide.c_str(), static_cast<int>(wide.size()));
    SelectObject(dc_, old);
}

}  // namespace seatrush::ui::win32
