// Any bytes, read both as a picture control's data and as a glyph's: the reader must answer
// with a picture, an empty picture or a PictureError, and nothing else.
#include <QImage>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "picture.h"

namespace {

void check(const QImage& image) {
    if (image.isNull()) {
        return;
    }
    if (image.width() < 1 || image.height() < 1 || image.width() > 16384 ||
        image.height() > 16384 ||
        (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)) {
        std::abort();
    }
    // Touch every pixel, so a picture that is not what it says shows under the sanitizers.
    quint32 sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            sum += line[x];
        }
    }
    volatile quint32 sink = sum;
    (void)sink;
}

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qInstallMessageHandler(quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        check(seatrush::skin::readPictureData(bytes));
    } catch (const seatrush::skin::PictureError&) {
    }
    try {
        check(seatrush::skin::readGlyphData(bytes));
    } catch (const seatrush::skin::PictureError&) {
    }
    return 0;
}
