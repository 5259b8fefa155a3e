/*
 * GdiCanvas paints into a 32-bit top-down DIB section, either at once or, between beginFrame and
 * finishFrame, by noting each call as a DrawingOp with its clip and its reach in device pixels.
 * finishFrame compares the noted ops with the previous frame's and adds the areas painted between
 * frames. It then replays only the ops that reach each changed rectangle, clipped to it. Pictures,
 * fills and scaled pictures are written straight into the bits after GdiFlush, while text goes
 * through GDI and its clip region. At any scale other than 1, pictures come from the SkinArt,
 * which the constructor sets to the canvas's scale.
 */
#include "canvas_gdi.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "storedbytes.h"
#include "text_win32.h"

namespace seatrush::ui::win32 {
namespace {

// Stored art's rows come from the file this many bytes at a time, where they cannot go straight
// into the pixels.
constexpr std::size_t kRowBytes = 64 * 1024;

}  // namespace

GdiCanvas::GdiCanvas(FontSet& fonts, Size size, double scale, SkinArt* art)
    : fonts_(fonts),
      size_(size),
      scale_(art != nullptr ? usableScale(scale) : 1.0),
      art_(art),
      clip_{0, 0, size.width, size.height},
      dcClip_{0, 0, size.width, size.height} {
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
    // Either call can fail; whatever was made is released before the throw, because the destructor
    // does not run when the constructor throws.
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
    // The DC's first bitmap is kept so that the destructor can select it back.
    oldBitmap_ = SelectObject(dc_, bitmap_);
    SetBkMode(dc_, TRANSPARENT);
    SetTextAlign(dc_, TA_LEFT | TA_TOP | TA_NOUPDATECP);
}

GdiCanvas::~GdiCanvas() {
    // The original bitmap goes back into the DC first, because GDI cannot delete a bitmap that is
    // still selected into a DC.
    SelectObject(dc_, oldBitmap_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
}

std::uint32_t GdiCanvas::pixel(int x, int y) const {
    // GDI may still have text drawing queued, so the read waits for it; only the 24 colour bits
    // are returned.
    GdiFlush();
    return bits_[static_cast<std::size_t>(y) * static_cast<std::size_t>(size_.width) +
                 static_cast<std::size_t>(x)] &
           0xFFFFFF;
}

// Art in place is the program's stored pixels themselves, opaque and in the back buffer's own
// byte order: its shown parts (all of it, where no key colour is left out), read from the
// program's file so that its image pages are never touched. Rows as wide as the buffer go
// straight into the pixels; others through rows_, a few at a time.
void GdiCanvas::drawInPlace(const DeviceArt& art) {
    const Rect area = art.device.intersected(clip_);
    if (area.empty()) {
        return;
    }
    const auto width = static_cast<std::size_t>(size_.width);
    // Bytes per art row, at 4 per pixel: art 640 pixels wide has rows of 2560 bytes.
    const auto artRow = static_cast<std::size_t>(art.device.width) * 4;
    const auto rowAt = [&](int y) {
        return art.inPlace.data() + static_cast<std::size_t>(y - art.device.top) * artRow;
    };
    // With nothing left out and both the art and the clipped area as wide as the buffer, art rows
    // and buffer rows line up byte for byte, so all the clipped rows are copied as one block.
    if (art.shown.empty() && art.device.left == 0 && art.device.width == size_.width &&
        area.width == size_.width) {
        skin::copyStoredBytes({rowAt(area.top), static_cast<std::size_t>(area.height) * artRow},
                              bits_ + static_cast<std::size_t>(area.top) * width);
        return;
    }
    // A band is as many art rows as fit in kRowBytes, and at least one. With 2560-byte rows that
    // is 65536 / 2560 = 25 rows, and rows_ holds one band, or fewer rows when the area is shorter.
    const int band = static_cast<int>(std::max<std::size_t>(1, kRowBytes / artRow));
    rows_.resize(static_cast<std::size_t>(std::min(band, area.height)) * artRow);
    for (int top = area.top; top < area.bottom(); top += band) {
        const int bottom = std::min(top + band, area.bottom());
        skin::copyStoredBytes({rowAt(top), static_cast<std::size_t>(bottom - top) * artRow},
                              rows_.data());
        const Rect these{area.left, top, area.width, bottom - top};
        // Each part is cut to this band's rows within the area, then copied from rows_ at its
        // offset from the art's left edge.
        const auto copy = [&](const Rect& part) {
            const Rect r = part.intersected(these);
            for (int y = r.top; y < r.bottom(); ++y) {
                std::memcpy(
                    bits_ + static_cast<std::size_t>(y) * width + static_cast<std::size_t>(r.left),
                    rows_.data() + static_cast<std::size_t>(y - top) * artRow +
                        static_cast<std::size_t>(r.left - art.device.left) * 4,
                    static_cast<std::size_t>(r.width) * 4);
            }
        };
        // Without shown parts nothing is left out, so the whole art rectangle is copied.
        if (art.shown.empty()) {
            copy(art.device);
        }
        for (const Rect& part : art.shown) {
            copy(part);
        }
    }
}

void GdiCanvas::useClip(const Rect& device) {
    clip_ = device;
    // The DC region is rebuilt only when the rectangle differs from the last one selected; the
    // direct pixel writes read clip_ instead.
    if (device == dcClip_) {
        return;
    }
    dcClip_ = device;
    const HRGN region = CreateRectRgn(device.left, device.top, device.right(), device.bottom());
    SelectClipRgn(dc_, region);  // the DC keeps a copy
    DeleteObject(region);
}

void GdiCanvas::setClip(const Rect& clip) {
    const Rect device = (scale_ == 1.0 ? clip : toDevice(clip, scale_))
                            .intersected({0, 0, size_.width, size_.height});
    // While noting, the clip is only recorded in the ops; finishFrame selects each op's clip when
    // it replays them.
    if (noting_) {
        clip_ = device;  // the clip of the calls noted from here on
        return;
    }
    useClip(device);
}

DrawingOp GdiCanvas::noteOf(DrawingOp::Kind kind, const Rect& place) const {
    DrawingOp op;
    op.kind = kind;
    op.clip = clip_;
    op.place = place;
    return op;
}

void GdiCanvas::drawPicture(Point at, const skin::Picture& picture, bool leaveOutKey) {
    // Outside a frame the call paints at once, and its clip is recorded so that the next frame
    // repaints that area.
    if (!noting_) {
        drawnOutsideFrames();
        paintPicture(at, picture, leaveOutKey);
        return;
    }
    DrawingOp op = noteOf(DrawingOp::Kind::picture, {at.x, at.y, 0, 0});
    notePicture(op, picture);
    op.leaveOutKey = leaveOutKey;
    // scale_ differs from 1 only when art_ is set. The art is made here to learn its device
    // rectangle, and the replay finds it again in the SkinArt's store under the same key.
    op.reach = (scale_ != 1.0 ? art_->art(picture, at, leaveOutKey).device
                              : Rect{at.x, at.y, picture.width, picture.height})
                   .intersected(clip_);
    noted_.push_back(std::move(op));
}

void GdiCanvas::drawPictureScaled(const Rect& logical, const skin::Picture& picture,
                                  bool leaveOutKey) {
    if (!noting_) {
        drawnOutsideFrames();
        paintPictureScaled(logical, picture, leaveOutKey);
        return;
    }
    DrawingOp op = noteOf(DrawingOp::Kind::scaledPicture, logical);
    notePicture(op, picture);
    op.leaveOutKey = leaveOutKey;
    op.reach = (scale_ == 1.0 ? logical : toDevice(logical, scale_)).intersected(clip_);
    noted_.push_back(std::move(op));
}

void GdiCanvas::fillRect(const Rect& area, Colour colour) {
    if (!noting_) {
        drawnOutsideFrames();
        paintFill(area, colour);
        return;
    }
    DrawingOp op = noteOf(DrawingOp::Kind::fill, area);
    op.reach = (scale_ == 1.0 ? area : toDevice(area, scale_)).intersected(clip_);
    op.colour = colour;
    noted_.push_back(std::move(op));
}

// A text's reach is its measured box grown by its height on every side: room for the overhang
// of italic and swash letters.
void GdiCanvas::drawText(Point at, std::string_view text, const FontSpec& font, Colour colour) {
    if (!noting_) {
        drawnOutsideFrames();
        paintText(at, text, font, colour);
        return;
    }
    DrawingOp op = noteOf(DrawingOp::Kind::text, {at.x, at.y, 0, 0});
    op.colour = colour;
    op.text = std::string(text);
    op.font = font;
    const std::wstring wide = widen(text);
    // With an empty clip or empty text nothing is measured, and paintText draws nothing in either
    // case.
    if (!clip_.empty() && !wide.empty()) {
        const FontSpec made = scale_ == 1.0 ? font : atScale(font, scale_);
        const Point to = scale_ == 1.0 ? at : Point{toDevice(at.x, scale_), toDevice(at.y, scale_)};
        const HGDIOBJ old = SelectObject(dc_, fonts_.font(made));
        SIZE extent{};
        GetTextExtentPoint32W(dc_, wide.c_str(), static_cast<int>(wide.size()), &extent);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc_, &metrics);
        SelectObject(dc_, old);
        // The margin is the largest of the font heights and the measured height. Text 100 wide and
        // 16 high at (10,20) has margin 16 and reaches (-6,4), 132 by 48, before clipping.
        const int margin = std::max({static_cast<int>(metrics.tmHeight), made.height,
                                     made.fallbackHeight, static_cast<int>(extent.cy)});
        op.reach = Rect{to.x - margin, to.y - margin, static_cast<int>(extent.cx) + 2 * margin,
                        std::max(static_cast<int>(extent.cy), margin) + 2 * margin}
                       .intersected(clip_);
    }
    noted_.push_back(std::move(op));
}

// Drawn between frames (a part of the window painted as it is): drawn again at the next frame,
// which cannot tell from its calls whether these pixels still follow the last one.
void GdiCanvas::drawnOutsideFrames() {
    if (!clip_.empty()) {
        // These rectangles join the changed area at the next finishFrame. Past 32 entries the list
        // is passed through disjoint.
        outside_.push_back(clip_);
        if (outside_.size() > 32) {
            outside_ = disjoint(std::move(outside_));
        }
    }
}

void GdiCanvas::beginFrame() {
    // Until finishFrame, draw calls only note ops, and each frame starts with none.
    noting_ = true;
    noted_.clear();
}

void GdiCanvas::forgetFrame() {
    // Without a previous frame, the next finishFrame repaints the whole surface.
    haveFrame_ = false;
    drawn_.clear();
    outside_.clear();
}

void GdiCanvas::draw(const DrawingOp& op) {
    switch (op.kind) {
        case DrawingOp::Kind::picture:
            paintPicture(op.place.topLeft(), *op.picture, op.leaveOutKey);
            break;
        case DrawingOp::Kind::scaledPicture:
            paintPictureScaled(op.place, *op.picture, op.leaveOutKey);
            break;
        case DrawingOp::Kind::fill:
            paintFill(op.place, op.colour);
            break;
        case DrawingOp::Kind::text:
            paintText(op.place.topLeft(), op.text, op.font, op.colour);
            break;
    }
}

std::vector<Rect> GdiCanvas::finishFrame() {
    noting_ = false;
    const Rect all{0, 0, size_.width, size_.height};
    // The first frame, or the first after forgetFrame, changes everything. Otherwise the change is
    // what differs from the previous frame's ops, plus what was painted between frames, made
    // disjoint.
    std::vector<Rect> changed{all};
    if (haveFrame_) {
        changed = changedArea(drawn_, noted_, all);
        changed.insert(changed.end(), outside_.begin(), outside_.end());
        changed = disjoint(std::move(changed));
    }
    outside_.clear();
    // For each changed rectangle every op is replayed in its noted order, within its own clip and
    // that rectangle, so later ops still cover earlier ones as in a full paint; an op whose reach
    // misses the rectangle is skipped.
    for (const Rect& area : changed) {
        for (const DrawingOp& op : noted_) {
            const Rect clip = op.clip.intersected(area);
            if (!clip.intersected(op.reach).empty()) {
                useClip(clip);
                draw(op);
            }
        }
    }
    // Pointers are dropped before the ops become the previous frame, so drawn_ keeps none that
    // could outlive the caller's pictures.
    for (DrawingOp& op : noted_) {
        op.picture = nullptr;
    }
    drawn_ = std::move(noted_);
    noted_.clear();
    haveFrame_ = true;
    return changed;
}

void GdiCanvas::paintPicture(Point at, const skin::Picture& picture, bool leaveOutKey) {
    if (scale_ != 1.0) {
        // The art's device rectangle locates its rows: buffer row y reads art row y -
        // art.device.top.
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
    // A picture with fewer pixels than width times height is not drawn at all, so pixel never
    // reads past its data.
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
void GdiCanvas::paintPictureScaled(const Rect& logical, const skin::Picture& picture,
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
    // Source pixels per device pixel. Each device pixel's centre maps back as (x + 0.5) * sx -
    // 0.5, clamped to the picture. Drawn 10 wide over 20 device pixels, sx is 0.5 and column 3
    // maps to 1.25: x0 1, x1 2, wx 0.25.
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
            // Blue, green and red are blended one at a time, and the +0.5 rounds to the nearest
            // value. The top byte of out stays 0.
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

void GdiCanvas::paintFill(const Rect& area, Colour colour) {
    const Rect r = (scale_ == 1.0 ? area : toDevice(area, scale_)).intersected(clip_);
    if (r.empty()) {
        return;
    }
    GdiFlush();
    for (int y = r.top; y < r.bottom(); ++y) {
        std::uint32_t* row =
            bits_ + static_cast<std::size_t>(y) * static_cast<std::size_t>(size_.width);
        // Only the 24 colour bits are stored, as in the pixels that pixel() returns.
        std::fill(row + r.left, row + r.right(), colour & 0xFFFFFF);
    }
}

void GdiCanvas::paintText(Point at, std::string_view text, const FontSpec& font, Colour colour) {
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
    // Colour keeps red in bits 16-23 and blue in bits 0-7, and RGB takes them as separate bytes.
    SetTextColor(dc_, RGB(colour >> 16 & 0xFF, colour >> 8 & 0xFF, colour & 0xFF));
    // TextOutW is limited by the DC's clip region, which useClip keeps the same as clip_.
    TextOutW(dc_, to.x, to.y, wide.c_str(), static_cast<int>(wide.size()));
    SelectObject(dc_, old);
}

}  // namespace seatrush::ui::win32
