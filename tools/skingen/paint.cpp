/*
 * Provides the drawing toolkit the artwork shares: a repeatable random source, one process-wide
 * art scale, and transparent layers built at that scale, plus cutting, blurring and compositing of
 * them. layer stamps each image with the current scale as its devicePixelRatio. cut and blurred
 * read that ratio back from the image, so they turn logical sizes and sigmas into device pixels
 * without the global. Blurs run through kernel and blurPlanes on float planes. softShape and
 * blurredCoverage first fill a path into a layer and then blur it.
 */
#include "paint.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace skingen {

std::uint64_t Rng::next() {
    // Each call advances the state by a fixed step and then mixes it, so one seed always yields
    // the same sequence.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Rng::uniform(double lo, double hi) {
    // Keeps the top 53 bits, which a double holds exactly, and scales them into [0, 1) before
    // mapping onto [lo, hi).
    return lo + (hi - lo) * double(next() >> 11) * (1.0 / 9007199254740992.0);
}

int Rng::below(int n) {
    return int(next() % std::uint64_t(n));
}

namespace {
// Read by every call to layer, so set it before building layers; images made earlier keep the
// ratio they were given.
double gScale = 1.0;
}  // namespace

void setArtScale(double scale) {
    gScale = scale;
}

double artScale() {
    return gScale;
}

QImage layer(int w, int h) {
    // A 100 x 40 layer at scale 1.5 is 150 x 60 device pixels; lround rounds halves away from
    // zero.
    QImage img(int(std::lround(w * gScale)), int(std::lround(h * gScale)),
               QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(gScale);
    img.fill(Qt::transparent);
    return img;
}

QImage cut(const QImage& image, const QRect& logical) {
    const double s = image.devicePixelRatio();
    // Each coordinate is rounded on its own: at scale 1.5 the logical rect (3, 0, 5, 5) starts at
    // device x 5 (4.5 rounded) and is 8 wide (7.5 rounded).
    QImage out =
        image.copy(int(std::lround(logical.x() * s)), int(std::lround(logical.y() * s)),
                   int(std::lround(logical.width() * s)), int(std::lround(logical.height() * s)));
    out.setDevicePixelRatio(s);
    return out;
}

namespace {

std::vector<float> kernel(double sigma) {
    // Three sigmas each side, with at least one tap: sigma 0.5 gives radius 2 and five taps. The
    // taps are normalised below to sum 1, so flat areas keep their value.
    const int radius = std::max(1, int(std::ceil(sigma * 3.0)));
    std::vector<float> k(size_t(2 * radius + 1));
    double sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        const double v = std::exp(-(i * i) / (2 * sigma * sigma));
        k[size_t(i + radius)] = float(v);
        sum += v;
    }
    for (auto& v : k)
        v = float(v / sum);
    return k;
}

// In-place separable blur of `channels` interleaved float planes of w x h.
void blurPlanes(std::vector<float>& data, int w, int h, int channels, double sigma) {
    // Below this the kernel is close to a single tap, so the data is left as it is. A sigma of 0,
    // as blurredCoverage passes to softShape, ends here.
    if (sigma <= 0.05)
        return;
    const auto k = kernel(sigma);
    const int r = int(k.size() / 2);
    std::vector<float> tmp(data.size(), 0.0f);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < channels; ++c) {
                float acc = 0;
                for (int i = -r; i <= r; ++i) {
                    const int xx = x + i;
                    // Taps beyond the edge are dropped without renormalising, so values near the
                    // edges fade toward zero, that is, toward transparent.
                    if (xx < 0 || xx >= w)
                        continue;
                    acc += k[size_t(i + r)] * data[size_t((y * w + xx) * channels + c)];
                }
                tmp[size_t((y * w + x) * channels + c)] = acc;
            }
        }
    }
    // The vertical pass reads the horizontal result from tmp and writes back into data, completing
    // the two-dimensional blur.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < channels; ++c) {
                float acc = 0;
                for (int i = -r; i <= r; ++i) {
                    const int yy = y + i;
                    if (yy < 0 || yy >= h)
                        continue;
                    acc += k[size_t(i + r)] * tmp[size_t((yy * w + x) * channels + c)];
                }
                data[size_t((y * w + x) * channels + c)] = acc;
            }
        }
    }
}

}  // namespace

QImage blurred(const QImage& source, double sigma) {
    const QImage src = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Sigma arrives in logical pixels; the kernel works in device pixels.
    sigma *= source.devicePixelRatio();
    const int w = src.width(), h = src.height();
    std::vector<float> data(size_t(w * h * 4));
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            float* d = &data[size_t((y * w + x) * 4)];
            d[0] = float(qAlpha(line[x]));
            d[1] = float(qRed(line[x]));
            d[2] = float(qGreen(line[x]));
            d[3] = float(qBlue(line[x]));
        }
    }
    blurPlanes(data, w, h, 4, sigma);
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(source.devicePixelRatio());
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const float* d = &data[size_t((y * w + x) * 4)];
            // Capping each colour at alpha keeps every channel at or below alpha after rounding
            // them separately. For example, alpha 10.4 rounds to 10 and red 10.6 rounds to 11,
            // which is capped to 10.
            auto q = [](float v) { return std::clamp(int(std::lround(v)), 0, 255); };
            const int a = q(d[0]);
            line[x] = qRgba(std::min(q(d[1]), a), std::min(q(d[2]), a), std::min(q(d[3]), a), a);
        }
    }
    return out;
}

void composite(QImage& dst, const QImage& src, QPoint at, double opacity) {
    QPainter p(&dst);
    p.setOpacity(opacity);
    p.drawImage(at, src);
}

void prepare(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::TextAntialiasing);
}

QImage softShape(const QPainterPath& path, QSize size, QColor colour, double sigma,
                 QPointF offset) {
    QImage img = layer(size.width(), size.height());
    {
        // The painter lives in this block so that it ends before blurred reads the pixels.
        QPainter p(&img);
        prepare(p);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPath(path.translated(offset));
    }
    return blurred(img, sigma);
}

std::vector<float> blurredCoverage(const QPainterPath& path, QSize size, double sigma) {
    // Sigma 0 makes softShape skip its blur; the mask is blurred once below, as one float plane
    // instead of four channels.
    const QImage img = softShape(path, size, Qt::white, 0.0);
    const int w = img.width(), h = img.height();
    std::vector<float> data(size_t(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            data[size_t(y * w + x)] = float(qAlpha(img.pixel(x, y))) / 255;
    blurPlanes(data, w, h, 1, sigma * img.devicePixelRatio());
    return data;
}

QColor mix(QColor a, QColor b, double t) {
    // Plain linear interpolation of every component, alpha included: t 0 gives a, t 1 gives b, and
    // t 0.25 from red 0 to red 1 gives 0.25.
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

}  // namespace skingen
