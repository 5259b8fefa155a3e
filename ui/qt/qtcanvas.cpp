#include "qtcanvas.h"

#include <algorithm>

#include <QByteArray>
#include <QColor>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPaintEngine>
#include <QRegion>
#include <QString>
#include <QStringList>
#include <QTransform>

#include "carriedfonts.h"
#include "embedded.h"
#include "storedbytes.h"

namespace seatrush::ui {

namespace {

QRect toQRect(const Rect& r) {
    return {r.left, r.top, r.width, r.height};
}

// Whether copy is the masked form of picture: every pixel the same, the key-coloured ones
// transparent.
bool isMaskedFormOf(const QImage& copy, const skin::Picture& picture) {
    if (copy.width() != picture.width || copy.height() != picture.height) {
        return false;
    }
    const std::uint32_t key = picture.keyColour();
    const auto* masked = reinterpret_cast<const std::uint32_t*>(copy.constBits());
    const std::uint32_t* source = picture.pixels.data();
    const std::size_t n = picture.pixels.size();
    bool same = true;
    for (std::size_t i = 0; i < n; ++i) {
        same &= masked[i] == (source[i] == key ? 0u : source[i]);
    }
    return same;
}

}  // namespace

QImage sharedImage(const skin::Picture& picture) {
    if (picture.empty()) {
        return {};
    }
    // Every pixel is opaque: RGB32 is drawn as a plain copy onto the window.
    return QImage(reinterpret_cast<const uchar*>(picture.pixels.data()), picture.width,
                  picture.height, picture.width * 4, QImage::Format_RGB32);
}

const QImage& MaskedPictures::masked(const skin::Picture& picture) {
    if (picture.id != skin::PictureId::none) {
        // The program's own pictures never change: known by their identity alone.
        QImage& copy = own_[picture.id];
        if (copy.isNull()) {
            copy = maskedCopy(picture);
        }
        return copy;
    }
    QImage& copy = copies_[picture.pixels.data()];
    if (!copy.isNull() && isMaskedFormOf(copy, picture)) {
        return copy;
    }
    copy = maskedCopy(picture);
    return copy;
}

QImage MaskedPictures::maskedCopy(const skin::Picture& picture) {
    // Premultiplied, so drawing it is a plain blend: opaque pixels are already in that form.
    QImage copy(picture.width, picture.height, QImage::Format_ARGB32_Premultiplied);
    const std::uint32_t key = picture.keyColour();
    auto* out = reinterpret_cast<std::uint32_t*>(copy.bits());
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        const std::uint32_t p = picture.pixels[i];
        out[i] = p == key ? 0u : p;
    }
    return copy;
}

QString Fonts::loadEmbedded() {
    static const QString family = [] {
        const std::span<const std::uint8_t> data = skin::countdownFont();
        // The bytes are the program's own and live as long as it: no copy for Qt.
        const int id = QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
            reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size())));
        return id < 0 ? QString() : QFontDatabase::applicationFontFamilies(id).value(0);
    }();
    return family;
}

const QFont& Fonts::font(const FontSpec& spec) {
    const Key key{spec.family, spec.fallback,  spec.height,
                  spec.bold,   spec.underline, spec.fallbackHeight};
    auto it = fonts_.find(key);
    if (it != fonts_.end()) {
        return it->second;
    }
    // Before the first font is resolved, so that the embedded face is there to be chosen.
    loadEmbedded();
    const QString family = QString::fromStdString(spec.family);
    const QString fallback = QString::fromStdString(spec.fallback);
    QStringList families{family};
    int height = spec.height;
    if (!fallback.isEmpty()) {
        // A stand-in with a size of its own is chosen here; else Qt tries the two in order.
        if (spec.fallbackHeight > 0 && !QFontDatabase::hasFamily(family)) {
            families = QStringList{fallback};
            height = spec.fallbackHeight;
        } else if (spec.fallbackHeight <= 0) {
            families.append(fallback);
        }
    }
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(height);
    font.setBold(spec.bold);
    font.setUnderline(spec.underline);
    return fonts_.emplace(key, font).first->second;
}

QtCanvas::QtCanvas(QPainter& painter, MaskedPictures& masked, Fonts& fonts, SkinArt* art)
    : painter_(painter), masked_(masked), fonts_(fonts), art_(art) {
    const double ratio = painter.device() != nullptr ? painter.device()->devicePixelRatio() : 1.0;
    if (art_ != nullptr && ratio != 1.0) {
        art_->setScale(ratio);
        scale_ = art_->scale();
        // From here on the painter speaks device pixels; texts switch back for their drawing.
        painter_.setWorldTransform(QTransform::fromScale(1.0 / scale_, 1.0 / scale_));
    }
}

void QtCanvas::setClip(const Rect& clip) {
    // A clip is kept in device pixels, whatever transform comes after it.
    painter_.setClipRect(toQRect(scale_ == 1.0 ? clip : toDevice(clip, scale_)));
}

void QtCanvas::drawPicture(Point at, const skin::Picture& picture, bool leaveOutKey) {
    if (picture.empty()) {
        return;
    }
    if (scale_ != 1.0) {
        const DeviceArt& art = art_->art(picture, at, leaveOutKey);
        if (art.empty()) {
            return;
        }
        if (!art.inPlace.empty()) {
            drawInPlace(art);
            return;
        }
        const QImage image(reinterpret_cast<const uchar*>(art.pixels.data()), art.device.width,
                           art.device.height, art.device.width * 4,
                           QImage::Format_ARGB32_Premultiplied);
        painter_.drawImage(QPoint(art.device.left, art.device.top), image);
        return;
    }
    const QPoint to(at.x, at.y);
    if (leaveOutKey) {
        painter_.drawImage(to, masked_.masked(picture));
    } else {
        painter_.drawImage(to, sharedImage(picture));
    }
}

// Art in place is the program's stored pixels themselves, all opaque: a plain copy, made a band
// of rows at a time. At its first drawing each band drawn whole gives its pages back to the
// program's file, so the window does not hold its largest pictures whole beside the screen's own
// copy of them until something repaints them.
void QtCanvas::drawInPlace(const DeviceArt& art) {
    constexpr int kBandBytes = 512 * 1024;
    const int width = art.device.width;
    const int height = art.device.height;
    const auto stride = static_cast<std::size_t>(width) * 4;
    const QImage image(art.inPlace.data(), width, height, static_cast<qsizetype>(stride),
                       QImage::Format_RGB32);
    const QPoint at(art.device.left, art.device.top);
    const bool giveBack = !art.pagesGivenBack;
    art.pagesGivenBack = true;
    // What this paint covers, in device pixels (the painter speaks them here): the widget's
    // region to repaint, within the canvas's own clip.
    QRegion painted;
    if (giveBack) {
        painted =
            painter_.paintEngine() != nullptr ? painter_.paintEngine()->systemClip() : QRegion();
        if (painted.isEmpty()) {
            painted = QRegion(at.x(), at.y(), width, height);
        }
        if (painter_.hasClipping()) {
            painted &= painter_.clipRegion();
        }
    }
    const int bandRows = std::max(1, kBandBytes / (width * 4));
    int letGoFrom = -1;  // the first row of the run of bands drawn whole so far
    for (int top = 0; top < height; top += bandRows) {
        const QRect band(0, top, width, std::min(bandRows, height - top));
        const auto draw = [&](const QRect& inArt) {
            const QRect part = inArt.intersected(band);
            if (!part.isEmpty()) {
                painter_.drawImage(part.topLeft() + at, image, part);
            }
        };
        if (art.shown.empty()) {
            draw(band);
        }
        for (const Rect& shown : art.shown) {
            draw(QRect(shown.left - at.x(), shown.top - at.y(), shown.width, shown.height));
        }
        if (!giveBack || !(QRegion(band.translated(at)) - painted).isEmpty()) {
            letGoFrom = -1;
            continue;
        }
        // From the band before, when it was whole too: a page that straddles two bands goes
        // once both are drawn.
        const int from = letGoFrom >= 0 ? letGoFrom : top;
        const std::size_t end = static_cast<std::size_t>(band.bottom() + 1) * stride;
        const std::size_t first = static_cast<std::size_t>(from) * stride;
        skin::letGoOfStoredBytes(art.inPlace.subspan(first, end - first));
        letGoFrom = top;
    }
}

void QtCanvas::drawPictureScaled(const Rect& to, const skin::Picture& picture, bool leaveOutKey) {
    if (picture.empty() || to.empty()) {
        return;
    }
    painter_.save();
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Logical like every place the form gives; the painter may be speaking device pixels.
    const QRect device = toQRect(scale_ == 1.0 ? to : toDevice(to, scale_));
    painter_.drawImage(device, leaveOutKey ? masked_.masked(picture) : sharedImage(picture));
    painter_.restore();
}

void QtCanvas::fillRect(const Rect& area, Colour colour) {
    painter_.fillRect(toQRect(scale_ == 1.0 ? area : toDevice(area, scale_)),
                      QColor::fromRgb(0xFF000000u | colour));
}

void QtCanvas::drawText(Point at, std::string_view text, const FontSpec& font, Colour colour) {
    // Texts are placed in logical pixels and drawn at the device's resolution.
    if (scale_ != 1.0) {
        painter_.setWorldTransform(QTransform());
    }
    // A face the program carries needs nothing of the system's fonts; any other goes to Qt.
    CarriedFonts& carried = CarriedFonts::instance();
    if (carried.draws(font, text)) {
        carried.draw(painter_, at, text, font, colour);
    } else {
        const QFont& qfont = fonts_.font(font);
        painter_.setFont(qfont);
        painter_.setPen(QColor::fromRgb(0xFF000000u | colour));
        // The text's top-left corner is given: its baseline lies one ascent below.
        const QFontMetrics metrics(qfont);
        painter_.drawText(QPoint(at.x, at.y + metrics.ascent()),
                          QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }
    if (scale_ != 1.0) {
        painter_.setWorldTransform(QTransform::fromScale(1.0 / scale_, 1.0 / scale_));
    }
}

}  // namespace seatrush::ui
