#pragma once
// Comparing a decoded picture with Qt's own decoding of the same file, for the skin tests.

#include <QImage>
#include <QSize>
#include <QString>
#include <cstdint>

#include "picture.h"

inline QString hex(std::uint32_t c) {
    return QStringLiteral("#%1").arg(c & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

// Where `got` differs from `want` in the top `precision` bits of a channel (below 8 bits a
// channel may be widened by a shift or by repeating its high bits), or an empty string.
inline QString difference(const seatrush::skin::Picture& got, const QImage& want,
                          int precision = 8) {
    if (QSize(got.width, got.height) != want.size()) {
        return QStringLiteral("size %1 x %2, expected %3 x %4")
            .arg(got.width)
            .arg(got.height)
            .arg(want.width())
            .arg(want.height());
    }
    const int drop = 8 - precision;
    auto top = [&](std::uint32_t c) {
        return qRgb(qRed(c) >> drop, qGreen(c) >> drop, qBlue(c) >> drop);
    };
    for (int y = 0; y < want.height(); ++y) {
        for (int x = 0; x < want.width(); ++x) {
            if (top(got.pixel(x, y)) != top(want.pixel(x, y))) {
                return QStringLiteral("pixel (%1, %2) is %3, expected %4")
                    .arg(x)
                    .arg(y)
                    .arg(hex(got.pixel(x, y)), hex(want.pixel(x, y)));
            }
        }
    }
    return {};
}
