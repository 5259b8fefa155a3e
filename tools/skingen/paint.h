#pragma once
// Small painting helpers the artwork shares: a portable random source, a Gaussian blur, layers.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdint>

namespace skingen {

// splitmix64: the same numbers on every compiler (the standard distributions are not).
class Rng {
  public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    double uniform(double lo, double hi);  // [lo, hi)
    int below(int n);                      // [0, n)

  private:
    std::uint64_t state_;
};

// The scale everything is drawn at: every image made here has that many device pixels per
// logical one (its devicePixelRatio), so the drawing code speaks logical pixels throughout.
void setArtScale(double scale);
double artScale();

// A transparent premultiplied ARGB layer of w x h logical pixels.
QImage layer(int w, int h);

// The logical rectangle of an image drawn at the art scale, as a new image.
QImage cut(const QImage& image, const QRect& logical);

// Gaussian blur of a premultiplied ARGB image; pixels beyond the edges count as transparent.
// sigma is in logical pixels.
QImage blurred(const QImage& src, double sigma);

// src drawn over dst at `at` with Qt's SourceOver.
void composite(QImage& dst, const QImage& src, QPoint at = {}, double opacity = 1.0);

// A painter with antialiasing and smooth transforms on.
void prepare(QPainter& p);

// The path filled into a layer of the given size, offset, then blurred: a soft shadow or glow.
QImage softShape(const QPainterPath& path, QSize size, QColor colour, double sigma,
                 QPointF offset = {});

// Coverage (0..1) of `path`, blurred: a mask for glows, one value a device pixel.
std::vector<float> blurredCoverage(const QPainterPath& path, QSize size, double sigma);

QColor mix(QColor a, QColor b, double t);

}  // namespace skingen
