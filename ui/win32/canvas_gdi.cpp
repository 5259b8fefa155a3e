#include "canvas_gdi.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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

// Art in place is the program's stored pixels themselves, opaque and in the back buffer's own
// byte order: its shown parts (all of it, where no key colour is left out) copied row by row.
void GdiCanvas::drawInPlace(const DeviceArt& art) {
    const auto copy = [&](const Rect& part) {
        const Rect area = part.intersected(art.device).intersected(clip_);
        const auto bytes = static_cast<std::size_t>(area.width) * 4;
        for (int y = area.top; y < area.bottom(); ++y) {
            const std::size_t from = (static_cast<std::size_t>(y - art.device.top) *
                                          static_cast<std::size_t>(art.device.width) +
                                      static_cast<std::size_t>(area.left - art.device.left)) *
                                     4;
            std::memcpy(bits_ +
                            static_cast<std::size_t>(y) * static_cast<std::size_t>(size_.width) +
                            area.left,
                        art.inPlace.data() + from, bytes);
        }
    };
    if (art.shown.empty()) {
        copy(art.device);
    }
    for (const Rect& part : art.shown) {
        copy(part);
    }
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
        if (!art.inPlace.empty()) {
            drawInPlace(art);
            return;
        }
        for (int y = area.top; y < area.bottom(); ++y) {
            std::uint32_t* row =
                bits_ + static_cast<std::size_t>(y) * static_cast<std::size_t>(size_.width);
            const std::uint32_t* from =
                art.pixels.data() + static_cast<std::size_t>(y - art.device.top) *
                                        static_cast<std::size_t>(art.device.width);
            const std::uint32_t* in = from + (area.left - art.device.left);
            std::uint32_t* out = row + area.left;
            // Art is opaque where it is drawn and 0 where the key colour is left out. A select,
            // not a branch: the compiler makes it a few vector steps for many pixels at once.
            for (int i = 0; i < area.width; ++i) {
                const std::uint32_t p = in[i];
                out[i] = p != 0 ? p : out[i];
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

// Bilinear, straight into the pixels: GDI's own stretching is blocky, or left to the driver.
// A key-coloured source pixel is left out whole: the nearest source pixel decides.
void GdiCanvas::drawPictureScaled(const Rect& logical, const skin::Picture& picture,
                                  bool leaveOutKey) {
    const Rect to = scale_ == 1.0 ? logical : toDevice(logical, scale_);
    const Rect area = to.intersected(clip_);
    if (area.empty() || picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() <
            static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height)) {
        return;
    }
    GdiFlush();
    const std::uint32_t key = picture.keyColour();
    const double sx = static_cast<double>(picture.width) / to.width;
    const double sy = static_cast<double>(picture.height) / to.height;
    for (int y = area.top; y < area.bottom(); ++y) {
        const double fy = std::clamp((y - to.top + 0.5) * sy - 0.5, 0.0, picture.height - 1.0);
        const int y0 = static_cast<int>(fy);
        const int y1 = std::min(y0 + 1, picture.height - 1);
        const double wy = fy - y0;
        std::uint32_t* row =
            bits_ + static_cast<std::size_t>(y) * static_cast<std::size_t>(size_.width);
        for (int x = area.left; x < area.right(); ++x) {
            const double fx = std::clamp((x - to.left + 0.5) * sx - 0.5, 0.0, picture.width - 1.0);
            const int x0 = static_cast<int>(fx);
            const int x1 = std::min(x0 + 1, picture.width - 1);
            const double wx = fx - x0;
            if (leaveOutKey && picture.pixel(wx < 0.5 ? x0 : x1, wy < 0.5 ? y0 : y1) == key) {
                continue;
            }
            const std::uint32_t p00 = picture.pixel(x0, y0), p10 = picture.pixel(x1, y0);
            const std::uint32_t p01 = picture.pixel(x0, y1), p11 = picture.pixel(x1, y1);
            std::uint32_t out = 0;
            for (int shift = 0; shift <= 16; shift += 8) {
                const auto c = [shift](std::uint32_t p) { return (p >> shift) & 0xFF; };
                const double top = c(p00) + (c(p10) - static_cast<double>(c(p00))) * wx;
                const double bottom = c(p01) + (c(p11) - static_cast<double>(c(p01))) * wx;
                out |= static_cast<std::uint32_t>(top + (bottom - top) * wy + 0.5) << shift;
            }
            row[x] = out;
        }
    }
}

void GdiCanvas::fillRect(const Rect& area, Colour colour) {
    const Rect r = (scale_ == 1.0 ? area : toDevice(area, scale_)).intersected(clip_);
    if (r.empty()) {
        return;
    }
    GdiFlush();
    for (int y = r.top; y < r.bottom(); ++y) {
        std::uint32_t* row =
            bits_ + static_cast<std::size_t>(y) * static_cast<std::size_t>(size_.width);
        std::fill(row + r.left, row + r.right(), colour & 0xFFFFFF);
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
