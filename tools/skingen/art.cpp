/*
 * Paints every picture of the skin. drawBackground builds the 550 × 309 room view in order: field,
 * ribbons, discs, rings and sparkles, then the loudspeaker, which lies on top of all of them. The
 * background Rng is seeded with a fixed value, so the same code always gives the same picture.
 * drawBanner, drawClose and drawHelp each cut a backdrop rectangle out of that background and
 * return a GlyphPair. The first image of the pair is drawn on a glowing backdrop with the lit
 * look, and the second on the plain backdrop. drawInstructions draws a cloud with three lines of
 * text on its backdrop, and drawIcon paints a 128-unit icon at any pixel size.
 */
#include "art.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "paint.h"

namespace skingen {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kW = 550;
constexpr int kH = 309;

// Splits a 0xRRGGBB integer into its channels and adds the given alpha; for example, 0x84C73F
// gives red 132, green 199 and blue 63.
QColor rgba(int rgb, int alpha = 255) {
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, alpha);
}

// Gives the point at parameter t on the quadratic Bézier curve from a through control point c to
// b. For example, t = 0.5 gives 0.25a + 0.5c + 0.25b.
QPointF quadAt(QPointF a, QPointF c, QPointF b, double t) {
    const double u = 1 - t;
    return u * u * a + 2 * u * t * c + t * t * b;
}

// A stroke along a quadratic curve whose width swells from `ends` to `middle`, with round ends.
QPainterPath brushStroke(QPointF a, QPointF c, QPointF b, double ends, double middle) {
    std::vector<QPointF> left, right;
    // Takes 25 samples along the curve; both edge polylines and the stroke width are evaluated
    // only at these samples.
    const int n = 24;
    for (int i = 0; i <= n; ++i) {
        const double t = double(i) / n;
        const QPointF pt = quadAt(a, c, b, t);
        // This is the curve's derivative at t. Turning it by 90° and dividing by its length gives
        // the unit normal, and each edge is offset from the centre line along that normal.
        const QPointF d = 2 * (1 - t) * (c - a) + 2 * t * (b - c);
        const double len = std::hypot(d.x(), d.y());
        const QPointF normal(-d.y() / len, d.x() / len);
        // This is the half width. sin(πt) is 0 at both ends and 1 at t = 0.5, so with ends 4.6 and
        // middle 6.6 the full width runs from 4.6 to 6.6 and back to 4.6.
        const double w = (ends + (middle - ends) * std::sin(kPi * t)) / 2;
        left.push_back(pt + normal * w);
        right.push_back(pt - normal * w);
    }
    // The outline runs out along the left edge and back along the right edge in reverse, so the
    // two edges form a single closed polygon.
    QPainterPath path(left.front());
    for (size_t i = 1; i < left.size(); ++i)
        path.lineTo(left[i]);
    for (size_t i = right.size(); i-- > 0;)
        path.lineTo(right[i]);
    path.closeSubpath();
    QPainterPath caps;
    // The round ends are circles of diameter `ends`, which match the stroke's width at t = 0 and t
    // = 1. They are merged with the polygon into one path.
    caps.addEllipse(a, ends / 2, ends / 2);
    caps.addEllipse(b, ends / 2, ends / 2);
    return path.united(caps);
}

// ---------------------------------------------------------------- background

// The loudspeaker leans a little to the right: its front edge runs from x ~447 at the top to
// x ~423 at the bottom, so the credit line below the middle stays on green up to x ~422.
QTransform speakerTransform() {
    // Qt applies the translate before the rotate, so local point (0, 0) lands on (435, 150). A
    // positive angle turns clockwise on screen.
    QTransform t;
    t.translate(435, 150);
    t.rotate(4.5);
    return t;
}

// This is the cabinet in speaker-local coordinates. It reaches well above, below and to the right
// of the 550 × 309 picture, so on the picture only its front edge and face show.
const QRectF kCabinet(0, -260, 260, 580);

void paintField(QImage& img) {
    QPainter p(&img);
    prepare(p);
    // The base green darkens from the top to the bottom of the picture. The radial stage light is
    // then painted over it.
    QLinearGradient base(0, 0, 0, kH);
    base.setColorAt(0.0, rgba(0x84C73F));
    base.setColorAt(0.45, rgba(0x77BE34));
    base.setColorAt(1.0, rgba(0x67BA23));
    p.fillRect(QRectF(0, 0, kW, kH), base);
    // Stage light from above the middle.
    QRadialGradient light(QPointF(250, 20), 300);
    // The light's alpha falls from 90 at its centre (250, 20) to 0 at a radius of 300, so the
    // lower corners stay nearly at the base colour.
    light.setColorAt(0.0, rgba(0xE8F89A, 90));
    light.setColorAt(0.5, rgba(0xC8EE70, 30));
    light.setColorAt(1.0, rgba(0xC8EE70, 0));
    p.fillRect(QRectF(0, 0, kW, kH), light);
}

// A soft band whose centre line waves from the left edge towards the loudspeaker.
QPainterPath ribbonPath(double y0, double amp, double phase, double rise, double thick,
                        double taper) {
    std::vector<QPointF> top, bottom;
    // The band's points at x = -20 + 480t are sampled at 121 values of t. paintRibbons uses this
    // count to find the top edge: if `steps` changes, the loop there that reads elements 1 to 120
    // must change with it.
    const int steps = 120;
    for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps;
        const double x = -20 + t * 480;
        // The centre line is a sine of about 0.78 periods across the band. It also rises by `rise`
        // pixels in a straight line from left to right.
        const double c = y0 + amp * std::sin(kPi * 1.55 * t + phase) - rise * t;
        // The thickness shrinks to (1 − taper) of `thick` at the right end. A cosine factor makes
        // it breathe between 0.6 and 1.0 of that value.
        const double th = thick * (1.0 - taper * t) * (0.8 + 0.2 * std::cos(kPi * 2.2 * t + phase));
        top.emplace_back(x, c - th / 2);
        bottom.emplace_back(x, c + th / 2);
    }
    // Points 0 to 120 of the path are the top edge from left to right; the bottom edge follows in
    // reverse.
    QPainterPath path(top.front());
    for (size_t i = 1; i < top.size(); ++i)
        path.lineTo(top[i]);
    for (size_t i = bottom.size(); i-- > 0;)
        path.lineTo(bottom[i]);
    path.closeSubpath();
    return path;
}

void paintRibbons(QImage& img) {
    struct Ribbon {
        double y0, amp, phase, rise, thick, taper;
        int colour, alpha;
    };
    const Ribbon ribbons[] = {
        {205, 16, 0.6, 55, 38, 0.55, 0x92D348, 120},  // broad, low
        {160, 24, 0.0, 60, 30, 0.50, 0xA8DD5E, 150},  // the main one, under the countdown
        {182, 20, 1.4, 70, 14, 0.40, 0xC8EC80, 140}, {132, 28, 2.2, 45, 10, 0.30, 0xDDF294, 120},
        {150, 22, 3.3, 80, 5, 0.20, 0xEEF8B0, 150},  // thin bright streak
    };
    QImage layerImg = layer(kW, kH);
    {
        QPainter p(&layerImg);
        prepare(p);
        p.setPen(Qt::NoPen);
        for (const auto& r : ribbons) {
            // Each ribbon keeps its full alpha up to x = 0, falls to 80 % at x ≈ 253 and reaches 0
            // at x = 460. This makes the ribbons vanish where the loudspeaker starts.
            QLinearGradient g(0, 0, 460, 0);
            g.setColorAt(0.0, rgba(r.colour, r.alpha));
            g.setColorAt(0.55, rgba(r.colour, int(r.alpha * 0.8)));
            g.setColorAt(1.0, rgba(r.colour, 0));
            p.setBrush(g);
            p.drawPath(ribbonPath(r.y0, r.amp, r.phase, r.rise, r.thick, r.taper));
        }
    }
    // All five ribbons share one layer, which is blurred once with sigma 1.4 and then laid over
    // the field.
    composite(img, blurred(layerImg, 1.4));
    // A light edge along the top of the main ribbon makes it read as a sweep, not a smear.
    QImage edge = layer(kW, kH);
    {
        QPainter p(&edge);
        prepare(p);
        QLinearGradient g(0, 0, 440, 0);
        g.setColorAt(0.0, rgba(0xF4FBC8, 150));
        g.setColorAt(1.0, rgba(0xF4FBC8, 0));
        p.setPen(QPen(QBrush(g), 1.3));
        p.setBrush(Qt::NoBrush);
        // This copy has thickness 26 instead of the main ribbon's 30. Its top edge therefore lies
        // up to 2 px inside the ribbon, so the light line stays on the band.
        const QPainterPath main = ribbonPath(160, 24, 0.0, 60, 26, 0.5);
        // Only the upper outline: the first half of the polygon.
        QPainterPath upper(main.elementAt(0));
        // The path built by ribbonPath starts with a moveTo to point 0, followed by 120 lineTo
        // elements. Elements 0 to 120 are therefore exactly the upper edge.
        for (int i = 1; i <= 120; ++i)
            upper.lineTo(main.elementAt(i));
        p.drawPath(upper);
    }
    composite(img, blurred(edge, 0.6));
}

struct Disc {
    QPointF c;
    double r;
    QColor colour;
    int blurLevel;  // 0 sharp-ish, 1 soft, 2 very soft
};

void paintDiscs(QImage& img, Rng& rng) {
    const int palette[] = {0xC8F07C, 0xE9F58C, 0xF7F3A0, 0xB4E660, 0xFFFFE0, 0xF0F070};
    std::vector<Disc> discs;
    auto add = [&](QPointF c, double r, double alphaLo, double alphaHi) {
        // The colour index comes from below(6), which matches the palette's six entries. The alpha
        // is picked between alphaLo and alphaHi on a 0 to 1 scale, and the blur level comes from
        // below(3), which gives 0, 1 or 2.
        const QColor col = rgba(palette[rng.below(6)], int(rng.uniform(alphaLo, alphaHi) * 255));
        discs.push_back({c, r, col, rng.below(3)});
    };
    // A crowd along the top.
    for (int i = 0; i < 55; ++i) {
        const double x = rng.uniform(-10, 445);
        // Raising u to the power 1.6 pulls the values towards 0, which crowds the discs near the
        // top edge. For example, u = 0.5 gives 0.33 × 62 − 12 ≈ 8.4.
        const double y = -12 + std::pow(rng.uniform(0, 1), 1.6) * 62;
        add({x, y}, rng.uniform(3, 17), 0.25, 0.65);
    }
    // Two arcs across the middle.
    const QPointF arcA[3] = {{-10, 108}, {200, 18}, {440, 112}};
    const QPointF arcB[3] = {{170, 180}, {320, 112}, {432, 206}};
    for (int i = 0; i < 32; ++i) {
        // Each of the 32 discs takes its own slot of width 1/32 along the arc, with a random
        // offset inside the slot. This spreads the discs evenly without making them look regular.
        const double t = (i + rng.uniform(0, 0.8)) / 32;
        const QPointF pt =
            quadAt(arcA[0], arcA[1], arcA[2], t) + QPointF(rng.uniform(-6, 6), rng.uniform(-8, 8));
        add(pt, rng.uniform(2.5, 11), 0.35, 0.75);
    }
    for (int i = 0; i < 24; ++i) {
        const double t = (i + rng.uniform(0, 0.8)) / 24;
        const QPointF pt =
            quadAt(arcB[0], arcB[1], arcB[2], t) + QPointF(rng.uniform(-5, 5), rng.uniform(-6, 6));
        add(pt, rng.uniform(2.5, 8.5), 0.35, 0.7);
    }
    // A few big, very soft ones in the bottom-left corner, under the help button.
    discs.push_back({{14, 286}, 16, rgba(0xB8E868, 120), 2});
    discs.push_back({{52, 262}, 10, rgba(0xE2F38A, 110), 2});
    discs.push_back({{40, 303}, 8, rgba(0xC8F07C, 90), 2});

    // Each blur level is painted on its own layer and blurred with its sigma. Level 2, with sigma
    // 5.0, includes the three corner discs added by hand above.
    const double sigmas[3] = {0.7, 2.2, 5.0};
    for (int level = 0; level < 3; ++level) {
        QImage l = layer(kW, kH);
        {
            QPainter p(&l);
            prepare(p);
            p.setPen(Qt::NoPen);
            for (const auto& d : discs) {
                if (d.blurLevel != level)
                    continue;
                // Bokeh: a slightly brighter rim than the middle.
                QRadialGradient g(d.c, d.r);
                // The centre gets 75 % of the disc's alpha and the rim from 0.85 outwards gets the
                // full alpha, so the rim reads as a ring.
                QColor inner = d.colour;
                inner.setAlphaF(d.colour.alphaF() * 0.75f);
                g.setColorAt(0.0, inner);
                g.setColorAt(0.85, d.colour);
                g.setColorAt(1.0, d.colour);
                p.setBrush(g);
                p.drawEllipse(d.c, d.r, d.r);
            }
        }
        composite(img, blurred(l, sigmas[level]));
    }
}

void paintRings(QImage& img) {
    QImage l = layer(kW, kH);
    {
        QPainter p(&l);
        prepare(p);
        p.setBrush(Qt::NoBrush);
        const QPointF c(384, 116);
        const double radii[] = {8, 15, 23, 32, 42};
        for (int i = 0; i < 5; ++i) {
            // From the innermost ring outwards, alpha falls by 24 per ring (150, 126, 102, 78, 54)
            // and pen width by 0.25 (2.4 down to 1.4). The rings fade as they widen.
            p.setPen(QPen(rgba(0xEAF8C0, int(150 - i * 24)), 2.4 - i * 0.25));
            p.drawEllipse(c, radii[i], radii[i]);
        }
        const QPointF c2(350, 232);
        const double radii2[] = {5, 11, 18, 26};
        for (int i = 0; i < 4; ++i) {
            p.setPen(QPen(rgba(0xEAF8C0, int(110 - i * 22)), 1.8 - i * 0.2));
            p.drawEllipse(c2, radii2[i], radii2[i]);
        }
    }
    composite(img, blurred(l, 0.6));
}

void paintSparkle(QPainter& p, QPointF c, double len, double alpha) {
    // A white glow of radius 1.1 × len goes under the star. Its alpha is alpha × 150 at the centre
    // and 0 at the rim.
    QRadialGradient glow(c, len * 1.1);
    glow.setColorAt(0, QColor(255, 255, 255, int(alpha * 150)));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(c, len * 1.1, len * 1.1);
    // The four-pointed star has its tips at distance len on the axes. Its waist vertices lie on
    // the diagonals at 0.16 × len, which makes the arms thin.
    const double t = len * 0.16;
    QPainterPath star;
    star.moveTo(c + QPointF(0, -len));
    star.lineTo(c + QPointF(t, -t));
    star.lineTo(c + QPointF(len, 0));
    star.lineTo(c + QPointF(t, t));
    star.lineTo(c + QPointF(0, len));
    star.lineTo(c + QPointF(-t, t));
    star.lineTo(c + QPointF(-len, 0));
    star.lineTo(c + QPointF(-t, -t));
    star.closeSubpath();
    p.setBrush(QColor(255, 255, 255, int(alpha * 255)));
    p.drawPath(star);
}

void paintSparkles(QImage& img, Rng& rng) {
    QImage l = layer(kW, kH);
    {
        QPainter p(&l);
        prepare(p);
        for (int i = 0; i < 22; ++i) {
            // These continue the same Rng after paintDiscs. Changing how many draws either
            // function makes therefore changes every sparkle.
            paintSparkle(p, {rng.uniform(5, 430), rng.uniform(4, 52)}, rng.uniform(2.5, 6.5),
                         rng.uniform(0.7, 1.0));
        }
        // These are the same two arcs as in paintDiscs, so sparkles fall among the disc arcs: 9
        // along the first and 5 along the second, one per slot.
        const QPointF arcA[3] = {{-10, 108}, {200, 18}, {440, 112}};
        for (int i = 0; i < 9; ++i) {
            const double t = (i + rng.uniform(0.1, 0.9)) / 9;
            paintSparkle(p,
                         quadAt(arcA[0], arcA[1], arcA[2], t) +
                             QPointF(rng.uniform(-4, 4), rng.uniform(-10, 10)),
                         rng.uniform(2, 5), rng.uniform(0.6, 0.95));
        }
        const QPointF arcB[3] = {{170, 180}, {320, 112}, {432, 206}};
        for (int i = 0; i < 5; ++i) {
            const double t = (i + rng.uniform(0.1, 0.9)) / 5;
            paintSparkle(p, quadAt(arcB[0], arcB[1], arcB[2], t), rng.uniform(2, 4.5),
                         rng.uniform(0.6, 0.9));
        }
    }
    composite(img, blurred(l, 0.35));
}

void paintDriver(QPainter& p, QPointF c, double r, bool screws) {
    p.setPen(Qt::NoPen);
    // Mounting ring, lit from the upper left.
    QLinearGradient ring(c + QPointF(-r, -r), c + QPointF(r, r));
    ring.setColorAt(0, rgba(0x5A5A5A));
    ring.setColorAt(0.5, rgba(0x262626));
    ring.setColorAt(1, rgba(0x101010));
    p.setBrush(ring);
    p.drawEllipse(c, r, r);
    p.setBrush(rgba(0x050505));
    p.drawEllipse(c, r * 0.9, r * 0.9);
    // Rubber surround.
    QRadialGradient surround(c, r * 0.86, c + QPointF(-r * 0.35, -r * 0.4));
    surround.setColorAt(0.0, rgba(0x5C5C5C));
    surround.setColorAt(0.75, rgba(0x232323));
    surround.setColorAt(1.0, rgba(0x0A0A0A));
    p.setBrush(surround);
    p.drawEllipse(c, r * 0.86, r * 0.86);
    // Cone.
    QRadialGradient cone(c, r * 0.72, c + QPointF(-r * 0.1, -r * 0.12));
    cone.setColorAt(0.0, rgba(0x303030));
    cone.setColorAt(0.6, rgba(0x181818));
    cone.setColorAt(1.0, rgba(0x0C0C0C));
    p.setBrush(cone);
    p.drawEllipse(c, r * 0.72, r * 0.72);
    p.setBrush(Qt::NoBrush);
    // Three faint concentric lines on the cone, at 0.62, 0.5 and 0.4 of r, suggest its ribs.
    for (double k : {0.62, 0.5, 0.4}) {
        p.setPen(QPen(QColor(255, 255, 255, 14), 1.0));
        p.drawEllipse(c, r * k, r * k);
    }
    // Dust cap with a specular highlight.
    p.setPen(Qt::NoPen);
    QRadialGradient cap(c, r * 0.28, c + QPointF(-r * 0.1, -r * 0.12));
    cap.setColorAt(0.0, rgba(0x767676));
    cap.setColorAt(0.5, rgba(0x2C2C2C));
    cap.setColorAt(1.0, rgba(0x0E0E0E));
    p.setBrush(cap);
    p.drawEllipse(c, r * 0.28, r * 0.28);
    QRadialGradient spec(c + QPointF(-r * 0.09, -r * 0.11), r * 0.09);
    spec.setColorAt(0, QColor(255, 255, 255, 150));
    spec.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(spec);
    p.drawEllipse(c + QPointF(-r * 0.09, -r * 0.11), r * 0.09, r * 0.09);
    // Green party light caught on the ring's upper-left edge.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(rgba(0xA8E060, 70), 1.4));
    // drawArc angles are given in sixteenths of a degree and run counterclockwise from three
    // o'clock. The arc covers 100° to 170°, which is the upper-left part of the ring.
    p.drawArc(QRectF(c.x() - r + 1, c.y() - r + 1, 2 * r - 2, 2 * r - 2), 100 * 16, 70 * 16);
    if (screws) {
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 4; ++i) {
            // The screws sit at 45°, 135°, 225° and 315°, at 0.95 r. This places them on the
            // mounting ring, between the black gap at 0.9 r and the ring's edge.
            const double a = kPi / 4 + i * kPi / 2;
            const QPointF s = c + QPointF(std::cos(a), std::sin(a)) * r * 0.95;
            QRadialGradient sg(s, 2.2, s + QPointF(-0.7, -0.7));
            sg.setColorAt(0, rgba(0x8A8A8A));
            sg.setColorAt(1, rgba(0x1A1A1A));
            p.setBrush(sg);
            p.drawEllipse(s, 2.0, 2.0);
        }
    }
}

void paintSpeaker(QImage& img) {
    const QTransform t = speakerTransform();
    QPainterPath cabinet;
    cabinet.addRect(kCabinet);
    // The cabinet mapped into picture coordinates. It shapes the shadow, which is drawn without a
    // transform.
    const QPainterPath worldCabinet = t.map(cabinet);

    // Soft shadow on the green, to the cabinet's left.
    composite(img, softShape(worldCabinet, {kW, kH}, QColor(20, 50, 0, 110), 4.0, {-3, 0}));

    QImage l = layer(kW, kH);
    {
        QPainter p(&l);
        prepare(p);
        p.setTransform(t);
        // The face darkens from the front edge over 130 local pixels. The painter's transform
        // carries the gradient along with the rotated cabinet.
        QLinearGradient front(0, 0, 130, 0);
        front.setColorAt(0.0, rgba(0x1E1E1E));
        front.setColorAt(1.0, rgba(0x0D0D0D));
        p.setPen(Qt::NoPen);
        p.setBrush(front);
        p.drawRect(kCabinet);
        // Bevel of the front edge.
        QLinearGradient bevel(0, 0, 7, 0);
        bevel.setColorAt(0.0, rgba(0x4A4A4A));
        bevel.setColorAt(1.0, rgba(0x1E1E1E, 0));
        p.setBrush(bevel);
        p.drawRect(QRectF(0, kCabinet.top(), 7, kCabinet.height()));
        p.setPen(QPen(rgba(0xB8E878, 90), 1.0));
        p.drawLine(QPointF(0.5, kCabinet.top()), QPointF(0.5, kCabinet.bottom()));

        // Drivers, placed by their centres on the picture.
        const QTransform inv = t.inverted();
        // Both centres are given in picture coordinates and mapped back through the inverse
        // transform. Under the cabinet's transform the drivers land exactly there; since they are
        // circles, only their screws and highlights turn with the cabinet.
        paintDriver(p, inv.map(QPointF(502, 52)), 21, false);
        paintDriver(p, inv.map(QPointF(497, 172)), 52, true);
    }
    // The lower part shades into grey; flat near the bottom, where the close button sits.
    {
        QPainter p(&l);
        prepare(p);
        // SourceAtop keeps the layer's alpha and tints only pixels that are already painted. The
        // grey therefore falls on the cabinet and drivers and leaves the transparent rest of the
        // layer untouched.
        p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        // This second painter has no transform, so the gradient runs in picture y. The grey starts
        // at 185, reaches alpha 150 near y ≈ 231 and is opaque from 268 downwards.
        QLinearGradient grey(0, 185, 0, 268);
        grey.setColorAt(0.0, rgba(0x7F8277, 0));
        grey.setColorAt(0.55, rgba(0x7F8277, 150));
        grey.setColorAt(1.0, rgba(0x7F8277, 255));
        p.fillRect(QRectF(0, 0, kW, kH), grey);
    }
    // A fine vinyl grain over the whole cabinet, so it reads as a surface and not as flat paint.
    Rng grain(0xCAB1'4E7u);
    // Transparent pixels still advance the grain generator, so the noise stays in step with the
    // pixel order regardless of which pixels are painted.
    for (int y = 0; y < l.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(l.scanLine(y));
        for (int x = 0; x < l.width(); ++x) {
            const int a = qAlpha(line[x]);
            if (a == 0) {
                grain.next();
                continue;
            }
            // The noise goes up to ±3 levels and is scaled by the pixel's alpha. For example, a
            // draw of −3 at alpha 128 gives −1.5, which rounds to −2.
            const int n = int(std::lround(grain.uniform(-3.0, 3.0) * a / 255.0));
            // Each channel is clamped to 0..alpha, the range a premultiplied channel can take.
            auto add = [&](int c) { return std::clamp(c + n, 0, a); };
            line[x] = qRgba(add(qRed(line[x])), add(qGreen(line[x])), add(qBlue(line[x])), a);
        }
    }
    composite(img, l);
}

// ---------------------------------------------------------------- glyph helpers

// Painting an element over a backdrop: the passive picture is the backdrop with the element;
// the active one first brightens the backdrop by a white glow around the element's shape.
struct ElementArt {
    QPainterPath shape;                              // where the glow starts
    std::function<void(QPainter&, bool lit)> paint;  // shadow and element
    QRect clip;                                      // nothing is painted outside (keeps the edges)
    double glowNear, glowFar, glowWide;              // strengths at the three distances
    double sigmaNear, sigmaFar, sigmaWide;
};

QImage withElement(const QImage& backdrop, const ElementArt& art, bool lit) {
    // The element is painted on a premultiplied copy of the backdrop. The device pixel ratio is
    // carried over so that the art's logical coordinates fit a high-density backdrop too.
    QImage out = backdrop.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(backdrop.devicePixelRatio());
    QPainter p(&out);
    prepare(p);
    // Clipping to art.clip keeps a band at the picture's border untouched, so the glyph's edges
    // match the background around it.
    p.setClipRect(art.clip);
    art.paint(p, lit);
    p.end();
    return out;
}

QImage glowing(const QImage& backdrop, const ElementArt& art) {
    // The coverage canvas gets a 64-unit margin on every side. This lets a wide blur near the
    // picture's border spread as it would on an endless canvas.
    const int pad = 64;
    const double s = backdrop.devicePixelRatio();
    const QSize size = (QSizeF(backdrop.size()) / s).toSize();
    const QSize padded(size.width() + 2 * pad, size.height() + 2 * pad);
    const QPainterPath shape = art.shape.translated(pad, pad);
    const int padD = int(std::lround(pad * s));
    const int paddedWidthD = int(std::lround(padded.width() * s));
    // The three coverages are blurs of the same shape at three sigmas, and their weighted sum
    // forms the glow.
    const auto near = blurredCoverage(shape, padded, art.sigmaNear);
    const auto far = blurredCoverage(shape, padded, art.sigmaFar);
    const auto wide = blurredCoverage(shape, padded, art.sigmaWide);
    QImage out = backdrop.convertToFormat(QImage::Format_RGB32);
    out.setDevicePixelRatio(s);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // This indexing treats each coverage as a row-major buffer of the padded size in
            // device pixels. Pixel (x, y) of the output sits padD pixels right and down from the
            // buffer's corner.
            const size_t i = size_t((y + padD) * paddedWidthD + x + padD);
            // The sum is capped at 1. For the close button, a pixel fully inside the shape could
            // otherwise reach 1.0 + 0.75 + 0.3.
            const double a = std::min(
                1.0, art.glowNear * near[i] + art.glowFar * far[i] + art.glowWide * wide[i]);
            // Each channel moves towards white by a fraction a. For example, c = 100 with a = 0.5
            // gives 100 + 77.5, which rounds to 178.
            auto lift = [a](int c) { return int(std::lround(c + (255 - c) * a)); };
            line[x] = qRgb(lift(qRed(line[x])), lift(qGreen(line[x])), lift(qBlue(line[x])));
        }
    }
    return out;
}

GlyphPair glyphs(const QImage& backdrop, const ElementArt& art) {
    // The lit picture paints the element over the glowing backdrop; the unlit one paints it over
    // the backdrop unchanged.
    return {withElement(glowing(backdrop, art), art, true), withElement(backdrop, art, false)};
}

void drawSoft(QPainter& p, const QPainterPath& path, QColor colour, double sigma, QPointF offset,
              QSize size) {
    // The soft shape is drawn at the painter's origin and sized to the whole picture, so `size`
    // must be the size of the target in logical pixels.
    p.drawImage(0, 0, softShape(path, size, colour, sigma, offset));
}

// ---------------------------------------------------------------- Start and Stop banner

QPainterPath bannerShape() {
    // An untilted band with a gentle wave along it, its two ends cut in waves, then tilted.
    const double x0 = 13, x1 = 175, top = 21, height = 54;
    // The top edge rises and falls by 3 pixels over one full sine period between x0 and x1. The
    // bottom edge follows the same wave, 54 pixels lower.
    auto topAt = [&](double x) { return top + 3.0 * std::sin((x - x0) / (x1 - x0) * 2 * kPi); };
    QPainterPath path;
    const int n = 60;
    path.moveTo(x0, topAt(x0));
    for (int i = 1; i <= n; ++i) {
        const double x = x0 + (x1 - x0) * i / n;
        path.lineTo(x, topAt(x));
    }
    // The right end runs down over the height with 1.5 periods of sideways wave, of amplitude 3.2.
    for (int i = 1; i <= 24; ++i) {  // right end, waving
        const double s = double(i) / 24;
        path.lineTo(x1 + 3.2 * std::sin(s * 3 * kPi), topAt(x1) + height * s);
    }
    for (int i = n - 1; i >= 0; --i) {
        const double x = x0 + (x1 - x0) * i / n;
        path.lineTo(x, topAt(x) + height);
    }
    // The loop counts down from 23 to 1. It skips s = 1, which is the bottom edge's last point,
    // and s = 0, which closeSubpath rejoins at the start.
    for (int i = 23; i >= 1; --i) {  // left end
        const double s = double(i) / 24;
        path.lineTo(x0 - 3.2 * std::sin(s * 3 * kPi), topAt(x0) + height * s);
    }
    path.closeSubpath();
    // The band is turned 2.5° counterclockwise about (94, 48). bannerTilt must stay the same
    // transform, or the lettering no longer leans with the band.
    QTransform tilt;
    tilt.translate(94, 48);
    tilt.rotate(-2.5);
    tilt.translate(-94, -48);
    return tilt.map(path);
}

QTransform bannerTilt() {
    QTransform tilt;
    tilt.translate(94, 48);
    tilt.rotate(-2.5);
    tilt.translate(-94, -48);
    return tilt;
}

void paintLettering(QPainter& p, const Fonts& fonts, const QString& word) {
    QFont font(fonts.headline);
    font.setPixelSize(60);
    font.setBold(true);
    font.setLetterSpacing(QFont::PercentageSpacing, 93);  // tight, so the letters can be taller
    QPainterPath text;
    text.addText(0, 0, font, word);
    // Tilted with the banner, then scaled about the box's centre until the letters with their
    // outline fit the lettering box: the only place where Start and Stop differ.
    const QRectF box = QRectF(kLetteringBox);
    // The margin of 2.6 is a little more than half of the 4.8 px outline pen, so the outline still
    // fits inside the box.
    const double margin = 2.6;
    QPainterPath letters = text;
    {
        const QRectF b = text.boundingRect();
        QTransform place;
        place.translate(box.center().x(), box.center().y());
        // This first placement only centres the word at 0.4 scale. Tilting it with the banner then
        // changes its bounding box, and the loop below fits that box.
        place.scale(0.4, 0.4);
        place.translate(-b.center().x(), -b.center().y());
        letters = (place * bannerTilt()).map(text);
    }
    // Each pass scales the tilted letters about the box centre by the smaller of the two ratios,
    // so the binding side fills the box less its margins. For example, 140 × 40 of room for 100 ×
    // 20 of letters gives min(1.4, 2.0) = 1.4.
    for (int i = 0; i < 3; ++i) {
        const QRectF b = letters.boundingRect();
        const double k = std::min((box.width() - 2 * margin) / b.width(),
                                  (box.height() - 2 * margin) / b.height());
        QTransform t;
        t.translate(box.center().x(), box.center().y());
        t.scale(k, k);
        t.translate(-b.center().x(), -b.center().y());
        letters = t.map(letters);
    }

    p.save();
    p.setClipRect(kLetteringBox, Qt::IntersectClip);
    drawSoft(p, letters, QColor(40, 70, 0, 90), 1.2, {0.6, 1.6}, kStartBackdrop.size());
    p.setBrush(Qt::NoBrush);
    // A 4.8 px dark outline comes first. The fill that follows, with its own 1.6 px pen, covers
    // the outline's inner half and 0.8 px of its outer half, which leaves a 1.6 px dark rim.
    p.setPen(QPen(rgba(0x2F5C05), 4.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(letters);
    p.setPen(QPen(rgba(0x60A822), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(rgba(0x60A822));
    p.drawPath(letters);
    // Glossy upper half.
    p.setClipPath(letters, Qt::IntersectClip);
    const QRectF inked = letters.boundingRect();
    // The sheen fades from the top of the inked letters to 1 px below their middle. Because of the
    // clip to the letters, it shows only inside the glyphs.
    QLinearGradient gloss(0, inked.top(), 0, inked.center().y() + 1);
    gloss.setColorAt(0, QColor(255, 255, 230, 95));
    gloss.setColorAt(1, QColor(255, 255, 230, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(gloss);
    p.drawRect(QRectF(kLetteringBox));
    p.restore();
}

}  // namespace

QImage drawBackground() {
    QImage img = layer(kW, kH);
    // paintDiscs and then paintSparkles draw from this one generator in turn. Reordering them or
    // adding draws changes both layers.
    Rng rng(0x5EA7'2A5Bu);
    paintField(img);
    paintRibbons(img);
    paintDiscs(img, rng);
    paintRings(img);
    paintSparkles(img, rng);
    // The speaker is painted last so that it covers the ribbons, discs and sparkles that reach
    // towards it.
    paintSpeaker(img);
    return img.convertToFormat(QImage::Format_RGB32);
}

GlyphPair drawBanner(const QImage& background, const Fonts& fonts, const QString& word) {
    const QImage backdrop = cut(background, kStartBackdrop);
    const QSize size = kStartBackdrop.size();
    const QPainterPath shape = bannerShape();
    ElementArt art;
    art.shape = shape;
    // The clip insets 3 px on the left, top and right, and 4 px at the bottom.
    art.clip = QRect(QPoint(3, 3), size - QSize(6, 7));
    // These are the weights for the near, far and wide blur, in that order. The wide blur, at
    // sigma 22, spreads a faint lift far around the banner.
    art.glowNear = 0.8, art.glowFar = 0.4, art.glowWide = 0.16;
    art.sigmaNear = 2.0, art.sigmaFar = 6.0, art.sigmaWide = 22.0;
    art.paint = [=](QPainter& p, bool lit) {
        // In the lit picture the drop shadow has half the alpha (60 instead of 120), because the
        // glow already sets the banner apart.
        drawSoft(p, shape, QColor(20, 60, 0, lit ? 60 : 120), 3.0, {1.5, 3.5}, size);
        // Cream body, a touch darker towards the curling ends and the lower edge.
        QLinearGradient along(10, 0, 180, 0);
        // The light runs along the wave: brighter where the ribbon turns towards it.
        along.setColorAt(0.00, rgba(0xD3D896));
        along.setColorAt(0.06, rgba(0xE9EDBC));
        along.setColorAt(0.14, rgba(0xF2F5CA));
        along.setColorAt(0.32, rgba(0xF8FAD9));
        along.setColorAt(0.56, rgba(0xEBEEBF));
        along.setColorAt(0.80, rgba(0xF6F8D5));
        along.setColorAt(0.93, rgba(0xF0F3C6));
        along.setColorAt(1.00, rgba(0xD3D896));
        p.setPen(Qt::NoPen);
        p.setBrush(along);
        p.drawPath(shape);
        p.save();
        p.setClipPath(shape, Qt::IntersectClip);
        // The vertical sheen spans y 14 to 86, which covers the tilted band. It adds light at the
        // top and shade at the bottom, and is clipped to the banner.
        QLinearGradient across(0, 14, 0, 86);
        across.setColorAt(0.0, QColor(255, 255, 240, 110));
        across.setColorAt(0.25, QColor(255, 255, 240, 0));
        across.setColorAt(0.75, QColor(160, 170, 90, 0));
        across.setColorAt(1.0, QColor(160, 170, 90, 70));
        p.setBrush(across);
        p.drawRect(0, 0, size.width(), size.height());
        p.restore();
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(rgba(0xA9B06A), 1.1));
        p.drawPath(shape);
        // The lettering is painted last, over the band and its border.
        paintLettering(p, fonts, word);
    };
    return glyphs(backdrop, art);
}

GlyphPair drawClose(const QImage& background) {
    const QImage backdrop = cut(background, kCloseBackdrop);
    const QSize size = kCloseBackdrop.size();
    // Two bowed strokes, fuller in the middle than at their ends, as if drawn with a marker.
    const QPointF arms[2][3] = {{{18.0, 15.0}, {23.0, 19.5}, {30.0, 28.0}},
                                {{29.5, 14.0}, {23.5, 21.5}, {17.5, 28.5}}};
    // `cross` collects the filled stroke shapes, while `strokes` keeps just the centre curves for
    // the light streak.
    QPainterPath strokes;
    QPainterPath cross;
    for (const auto& arm : arms) {
        // Each arm is 4.6 px wide at its ends and 6.6 px in the middle. The union merges the two
        // arms where they cross.
        cross = cross.united(brushStroke(arm[0], arm[1], arm[2], 4.6, 6.6));
        strokes.moveTo(arm[0]);
        strokes.quadTo(arm[1], arm[2]);
    }
    // The cross turns 6° clockwise about (23.5, 21). The centre curves are mapped through the same
    // `tilt` later, so that the streak stays on the arms.
    QTransform tilt;
    tilt.translate(23.5, 21);
    tilt.rotate(6);
    tilt.translate(-23.5, -21);
    cross = tilt.map(cross.simplified());

    ElementArt art;
    {
        // The glow starts at the outline's outer edge.
        QPainterPathStroker outline;
        // The outline pen in art.paint is 2.6 px wide, centred on the edge. Adding a stroke of the
        // same width makes the glow's shape end where the painted outline ends.
        outline.setWidth(2.6);
        outline.setJoinStyle(Qt::RoundJoin);
        art.shape = cross.united(outline.createStroke(cross));
    }
    art.clip = QRect(QPoint(3, 3), size - QSize(6, 6));
    art.glowNear = 1.0, art.glowFar = 0.75, art.glowWide = 0.3;
    art.sigmaNear = 2.2, art.sigmaFar = 5.0, art.sigmaWide = 12.0;
    art.paint = [=](QPainter& p, bool lit) {
        // In the lit picture the shadow falls from alpha 130 to 50.
        drawSoft(p, cross, QColor(0, 0, 0, lit ? 50 : 130), 1.1, {1.0, 1.4}, size);
        p.setPen(QPen(rgba(0x1B1B1B), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(rgba(0xD5E6D4));
        p.drawPath(cross);
        // A lighter streak along each stroke.
        p.save();
        p.setClipPath(cross, Qt::IntersectClip);
        p.setPen(QPen(QColor(255, 255, 255, 120), 1.0, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // The centre curves are moved 0.8 px up and to the left and clipped to the cross, so the
        // streak sits towards the lit side of each arm.
        p.drawPath(tilt.map(strokes).translated(-0.8, -0.8));
        p.restore();
    };
    return glyphs(backdrop, art);
}

GlyphPair drawHelp(const QImage& background, const Fonts& fonts) {
    const QImage backdrop = cut(background, kHelpBackdrop);
    const QSize size = kHelpBackdrop.size();
    const QPointF c(33, 33);
    // The disc reaches from 15.7 to 50.3 on both axes.
    const double r = 17.3;
    QPainterPath disc;
    disc.addEllipse(c, r, r);

    QFont font(fonts.headline);
    font.setPixelSize(40);
    font.setBold(true);
    QPainterPath mark;
    mark.addText(0, 0, font, QStringLiteral("?"));
    const QRectF b = mark.boundingRect();
    QTransform fit;
    fit.translate(c.x() + 0.3, c.y() + 0.3);
    // The "?" is scaled so that its bounding box is 21 px tall, whatever the font's size. Its
    // centre lands 0.3 px right and down from the disc's centre.
    fit.scale(21.0 / b.height(), 21.0 / b.height());
    fit.translate(-b.center().x(), -b.center().y());
    mark = fit.map(mark);

    ElementArt art;
    art.shape = disc;
    // The clip's height is 51, so it covers rows 3 to 53; its width is inset 3 px from each side.
    art.clip = QRect(QPoint(3, 3), QSize(size.width() - 6, 51));
    art.glowNear = 0.9, art.glowFar = 0.7, art.glowWide = 0.3;
    art.sigmaNear = 2.4, art.sigmaFar = 6.0, art.sigmaWide = 16.0;
    art.paint = [=](QPainter& p, bool lit) {
        drawSoft(p, disc, QColor(20, 60, 0, lit ? 50 : 110), 1.4, {0.8, 1.4}, size);
        p.setPen(Qt::NoPen);
        // The dark green fill shows only as a 2.2 px rim, because the radial body is painted 2.2
        // px smaller on top of it.
        p.setBrush(rgba(0x4F8F1C));
        p.drawPath(disc);
        QRadialGradient body(c, r - 2.2, c + QPointF(-5, -6));
        body.setColorAt(0.0, rgba(0xDDF270));
        body.setColorAt(0.55, rgba(0xA8D83C));
        body.setColorAt(1.0, rgba(0x7DBA27));
        p.setBrush(body);
        p.drawEllipse(c, r - 2.2, r - 2.2);
        // Gloss on the upper half.
        QLinearGradient gloss(0, c.y() - r + 2, 0, c.y() - 1);
        gloss.setColorAt(0, QColor(255, 255, 255, 170));
        gloss.setColorAt(1, QColor(255, 255, 255, 10));
        p.setBrush(gloss);
        p.drawEllipse(QRectF(c.x() - 11, c.y() - r + 2.6, 22, 13));
        // A 3.2 px dark stroke goes under the white fill, which leaves a 1.6 px dark edge around
        // the mark.
        p.setPen(QPen(rgba(0x1F3D0A), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(mark);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPath(mark);
    };
    return glyphs(backdrop, art);
}

QImage drawInstructions(const QImage& background, const Fonts& fonts, const QString& firstLine) {
    QImage out =
        cut(background, kInstructionsBackdrop).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(background.devicePixelRatio());
    const QSize size = kInstructionsBackdrop.size();
    // A cloud: a rounded body with bumps along its rim.
    QPainterPath cloud;
    // Everything stays 7 pixels inside the picture, so the soft edge and shadow fade out
    // before its border and the border itself is the untouched background.
    cloud.addRoundedRect(QRectF(12, 20, 184, 82), 26, 26);
    // Eleven circles along the top, bottom and sides are united with the rounded body to make the
    // cloud's outline.
    const struct {
        double x, y, r;
    } bumps[] = {{40, 27, 14},  {74, 24, 15}, {110, 23, 14}, {146, 25, 14},
                 {176, 31, 13}, {48, 98, 12}, {88, 101, 11}, {128, 100, 12},
                 {166, 96, 12}, {18, 60, 11}, {187, 63, 10}};
    for (const auto& bp : bumps) {
        QPainterPath e;
        e.addEllipse(QPointF(bp.x, bp.y), bp.r, bp.r);
        cloud = cloud.united(e);
    }
    QPainter p(&out);
    prepare(p);
    p.setClipRect(QRect(QPoint(3, 3), size - QSize(6, 6)));
    // The shadow is drawn directly on the backdrop, under the clip, before the translucent panel.
    drawSoft(p, cloud, QColor(20, 60, 0, 60), 3.0, {1.5, 2.5}, size);
    {
        // The cloud's fill and rim go on a separate layer. That way the whole panel, rim included,
        // is softened by a single blur.
        QImage panel = layer(size.width(), size.height());
        QPainter q(&panel);
        prepare(q);
        QLinearGradient fill(0, 6, 0, 116);
        fill.setColorAt(0, QColor(236, 250, 190, 130));
        fill.setColorAt(1, QColor(196, 236, 130, 105));
        q.setPen(Qt::NoPen);
        q.setBrush(fill);
        q.drawPath(cloud);
        q.setBrush(Qt::NoBrush);
        q.setPen(QPen(QColor(255, 255, 240, 140), 1.4));
        q.drawPath(cloud);
        q.end();
        p.drawImage(0, 0, blurred(panel, 1.0));
    }
    // Ascenders about 12 pixels above the baseline and descenders 3 below it; condensed if the
    // longest line would run past the cloud's right side.
    const QString lines[3] = {firstLine, QStringLiteral("2. select music and play"),
                              QStringLiteral("3. click \u201EStart Game\u201D")};
    QFont font(fonts.hand);
    font.setBold(true);
    font.setPixelSize(17);
    font.setHintingPreference(QFont::PreferVerticalHinting);
    double widest = 0;
    for (const auto& line : lines)
        widest = std::max(widest, QFontMetricsF(font).horizontalAdvance(line));
    // The text starts at x = 21, and 166 px is the width it may take. If the widest line needs 180
    // px, the stretch becomes int(100 × 166 / 180) = 92 %.
    const double room = 166;
    if (widest > room)
        font.setStretch(int(100 * room / widest));
    p.setFont(font);
    p.setPen(rgba(0x3C3B3B));
    // The baselines are 21 px apart.
    const int baselines[3] = {42, 63, 84};
    for (int i = 0; i < 3; ++i)
        p.drawText(QPointF(21, baselines[i]), lines[i]);
    p.end();
    return out.convertToFormat(QImage::Format_RGB32);
}

namespace {

// The icon's art on a 128 x 128 logical canvas.
void paintIcon(QPainter& p, const Fonts& fonts) {
    // The painter's device pixel ratio is set by iconCanvas. That lets this function paint in
    // 128-unit logical coordinates at any pixel size.
    const int s = 128;
    prepare(p);
    // The field runs diagonally from blue at the top left to sand at the bottom right. It fills
    // the whole canvas, which makes the icon opaque.
    QLinearGradient field(0, 0, s, s);
    field.setColorAt(0.0, rgba(0xBFE0F6));
    field.setColorAt(0.45, rgba(0xD2E6EE));
    field.setColorAt(0.55, rgba(0xEBDDA8));
    field.setColorAt(1.0, rgba(0xE9CF8C));
    p.fillRect(QRectF(0, 0, s, s), field);
    // Brush lettering running up to the right, clear of the globe.
    QFont font(fonts.brush);
    font.setBold(true);
    font.setPixelSize(60);
    QPainterPath text;
    text.addText(0, 0, font, QStringLiteral("St"));
    const QRectF b = text.boundingRect();
    QTransform t;
    t.translate(54, 54);
    // The text is turned 38° counterclockwise about its own centre and placed at (54, 54), so it
    // runs up to the right.
    t.rotate(-38);
    t.translate(-b.center().x(), -b.center().y());
    text = t.map(text);
    p.setPen(QPen(Qt::black, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::black);
    p.drawPath(text);
    // The globe.
    const QPointF g(101, 101);
    // The globe's white rim is 5 units wide, and the grid lines on it are 3.2.
    const double r = 22;
    p.setPen(QPen(Qt::white, 5));
    QRadialGradient sea(g, r, g + QPointF(-7, -8));
    sea.setColorAt(0, rgba(0x6FB2F0));
    sea.setColorAt(1, rgba(0x1D5BB8));
    p.setBrush(sea);
    p.drawEllipse(g, r, r);
    p.setPen(QPen(Qt::white, 3.2));
    p.setBrush(Qt::NoBrush);
    // The meridian ellipse is 0.45 r wide and a full r tall.
    p.drawEllipse(g, r * 0.45, r);
    p.drawLine(g + QPointF(0, -r), g + QPointF(0, r));
    p.drawLine(g + QPointF(-r, 0), g + QPointF(r, 0));
    // The latitude lines sit at ±r/2, and their half length is 0.86 r, which is √(1 − 0.25) ≈
    // 0.866 of r. Their ends therefore lie on the circle.
    p.drawLine(g + QPointF(-r * 0.86, -r * 0.5), g + QPointF(r * 0.86, -r * 0.5));
    p.drawLine(g + QPointF(-r * 0.86, r * 0.5), g + QPointF(r * 0.86, r * 0.5));
}

// The icon drawn at `pixels` a side, opaque.
QImage iconCanvas(const Fonts& fonts, int pixels) {
    QImage big(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // A ratio of pixels / 128 makes the 128-unit drawing fill the canvas exactly. For example, 512
    // pixels gives a ratio of 4.
    big.setDevicePixelRatio(pixels / 128.0);
    {
        QPainter p(&big);
        paintIcon(p, fonts);
    }
    // The ratio is reset after painting, so that scaling and the callers treat the image as plain
    // pixels.
    big.setDevicePixelRatio(1);
    return big;
}

}  // namespace

// The small sizes are drawn four times as large and reduced, so that the thin lines of the
// globe keep their weight.
QImage drawIcon(const Fonts& fonts) {
    // The icon is drawn at 128 px and reduced to 32 px, which is four times the target size.
    return iconCanvas(fonts, 128)
        .scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

QImage drawIcon(const Fonts& fonts, int pixels) {
    // A size below 128 is drawn at four times that size and then reduced; for example, 48 is drawn
    // at 192. A size of 128 or more is drawn directly at its own size.
    if (pixels < 128) {
        return iconCanvas(fonts, pixels * 4)
            .scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGB32);
    }
    return iconCanvas(fonts, pixels).convertToFormat(QImage::Format_RGB32);
}

}  // namespace skingen
