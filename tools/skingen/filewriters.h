#pragma once
// The two file formats the window needs, written byte by byte so that every header field is
// exactly what the window's reader and the conformance tests expect.

#include <QByteArray>
#include <QImage>

namespace skingen {

// A 24-bit uncompressed bottom-up bitmap file: 54-byte header, rows padded to 4 bytes,
// resolution and colour counts 0.
QByteArray bmpFile(const QImage& image);

// A 32-bit uncompressed top-down bitmap file whose rows start at byte 56, each pixel blue,
// green, red and 0xFF: in memory exactly a 0xFFRRGGBB pixel, so a program that embeds the file
// can draw its rows where they lie, with nothing decoded.
QByteArray bmpFileInPlace(const QImage& image);

// An icon file with one 32 x 32 image of 8 bits per pixel: a 256-entry colour table built from
// the image's own colours, and an all-zero mask (every pixel opaque).
QByteArray icoFile(const QImage& image);

bool writeFile(const QString& path, const QByteArray& bytes);

}  // namespace skingen
