/*
 * Turns a 1x picture into device pixels for one display scale, picking a stored larger set where
 * one fits and otherwise averaging areas of the chosen set. artForScale runs choose to pick the
 * set and method, builds per-axis tap lists with taps once per device column and row, then fills
 * each device pixel from them; artFromStoredSet skips all that when a set matches the scale
 * exactly and takes its pixels over. Both keep the 1x picture as the judge of the key colour.
 * toDevice and toLogical share the kSlack tolerance, so a device pixel maps back to the logical
 * pixel whose range holds it.
 */
#include "scaledart.h"

#include <algorithm>
#include <cmath>

namespace seatrush::ui {

namespace {

// Products like 37 * 1.25 must land on the whole number they mean.
constexpr double kSlack = 1e-7;

// The pixels of one set that the area [from, to) (in that set's pixels) covers, with how much
// of each; the area is first cut to the picture [0, size).
struct Tap {
    int index;
    double weight;
};

// Example: from 2.5, to 4.0, size 8 gives pixel 2 with width 0.5 and pixel 3 with 1.0, normalised
// to weights 1/3 and 2/3.
std::vector<Tap> taps(double from, double to, int size) {
    from = std::max(from, 0.0);
    to = std::min(to, static_cast<double>(size));
    std::vector<Tap> out;
    if (to <= from) {
        // Only where a set finer than the picture would be stretched past its edge.
        out.push_back({std::clamp(static_cast<int>(std::floor(from)), 0, size - 1), 1.0});
        return out;
    }
    double total = 0;
    // The slack keeps float error such as 2.9999999 or 3.0000001 from adding a tap of near-zero
    // width.
    for (int i = static_cast<int>(std::floor(from + kSlack)); i < to - kSlack; ++i) {
        const double w = std::min(to, i + 1.0) - std::max(from, static_cast<double>(i));
        if (w > kSlack) {
            out.push_back({i, w});
            total += w;
        }
    }
    for (Tap& t : out) {
        t.weight /= total;
    }
    return out;
}

struct Choice {
    const skin::Picture* picture;
    int scale;
    DeviceArt::Method method;
};

// The pixel-count check rejects a set whose width and height fit but whose buffer does not, so
// pixel() stays within it.
bool fits(const StoredSet& set, const skin::Picture& base) {
    return set.picture != nullptr && set.scale >= 1 && !set.picture->empty() &&
           set.picture->width == base.width * set.scale &&
           set.picture->height == base.height * set.scale &&
           set.picture->pixels.size() == static_cast<std::size_t>(set.picture->width) *
                                             static_cast<std::size_t>(set.picture->height);
}

Choice choose(const skin::Picture& base, std::span<const StoredSet> sets, double scale) {
    // The 1x picture is always usable at scale 1, so the whole-number branch below always finds a
    // divisor.
    std::vector<StoredSet> usable{{1, &base}};
    for (const StoredSet& set : sets) {
        if (set.scale > 1 && fits(set, base)) {
            usable.push_back(set);
        }
    }
    std::sort(usable.begin(), usable.end(),
              [](const StoredSet& a, const StoredSet& b) { return a.scale < b.scale; });
    const double whole = std::round(scale);
    if (std::abs(scale - whole) < kSlack && whole >= 1) {
        const int n = static_cast<int>(whole);
        // Largest first: for scale 4 with sets 2 and 3, the 3 does not divide 4 and the 2x set is
        // repeated twice each way.
        for (auto it = usable.rbegin(); it != usable.rend(); ++it) {
            if (n % it->scale == 0) {
                return {it->picture, it->scale,
                        it->scale == n ? DeviceArt::Method::stored : DeviceArt::Method::repeated};
            }
        }
    }
    // Fractional scale: 1.5 with sets 2 and 3 picks the 2x set; 0.5 picks the 1x picture, since 1
    // > 0.5.
    for (const StoredSet& set : usable) {
        if (set.scale > scale) {
            return {set.picture, set.scale, DeviceArt::Method::resampled};
        }
    }
    // Reached only for a fractional scale above every usable set, e.g. 2.5 with only a 2x set.
    return {usable.back().picture, usable.back().scale, DeviceArt::Method::resampled};
}

}  // namespace

double usableScale(double scale) {
    if (!std::isfinite(scale) || scale <= 0) {
        return 1.0;
    }
    return std::clamp(scale, 0.25, 8.0);
}

int toDevice(int logical, double scale) {
    // Example: 37 at 1.25 is 46.25 and starts at device pixel 47; the slack keeps an exact product
    // such as 4 * 1.25 at 5 instead of 6.
    return static_cast<int>(std::ceil(logical * usableScale(scale) - kSlack));
}

int toLogical(int device, double scale) {
    // Inverse of toDevice: at 1.25, device 46 gives 36.8, so logical 36, and device 47 gives 37.6,
    // so logical 37.
    return static_cast<int>(std::floor(device / usableScale(scale) + kSlack));
}

int toLogical(double logical) {
    return static_cast<int>(std::floor(logical + 1e-4));
}

Rect toDevice(const Rect& logical, double scale) {
    const int left = toDevice(logical.left, scale);
    const int top = toDevice(logical.top, scale);
    // Each edge is converted on its own, so rectangles that touch in logical units touch in device
    // pixels, with no gap and no overlap.
    return {left, top, toDevice(logical.right(), scale) - left,
            toDevice(logical.bottom(), scale) - top};
}

DeviceArt artForScale(const skin::Picture& base, std::span<const StoredSet> sets, double scale,
                      Point origin, bool leaveOutKey) {
    scale = usableScale(scale);
    DeviceArt art;
    if (base.empty() || base.pixels.size() != static_cast<std::size_t>(base.width) *
                                                  static_cast<std::size_t>(base.height)) {
        // A malformed base gives empty pixels and a zero-size device rectangle at the origin,
        // which DeviceArt::empty reports.
        art.device = {toDevice(origin.x, scale), toDevice(origin.y, scale), 0, 0};
        return art;
    }
    const Choice from = choose(base, sets, scale);
    art.method = from.method;
    art.sourceScale = from.scale;
    art.device = toDevice(Rect{origin.x, origin.y, base.width, base.height}, scale);
    const int w = art.device.width;
    const int h = art.device.height;
    // Filled with 0 so that pixels skipped as key colour stay fully transparent.
    art.pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);

    // Device pixel X covers logical [X / scale, (X + 1) / scale); in the set's pixels, counted
    // from the picture's corner, that is k * (X / scale - origin).
    const double k = from.scale;
    // Example: scale 1.5, 2x set, origin 0, column 1 spans set pixels 1.333 to 2.667, so pixels 1
    // and 2 each get weight 0.5.
    auto axis = [&](int first, int count, int at, int size) {
        std::vector<std::vector<Tap>> out(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            const int d = first + i;
            out[static_cast<std::size_t>(i)] =
                taps(k * (d / scale - at), k * ((d + 1) / scale - at), size);
        }
        return out;
    };
    const auto columns = axis(art.device.left, w, origin.x, from.picture->width);
    const auto rows = axis(art.device.top, h, origin.y, from.picture->height);
    const std::uint32_t key = base.keyColour();

    for (int y = 0; y < h; ++y) {
        // The 1x pixel this device row belongs to, clamped so rounding at the picture's edge
        // cannot read outside base.
        const int baseY =
            std::clamp(toLogical(art.device.top + y, scale) - origin.y, 0, base.height - 1);
        for (int x = 0; x < w; ++x) {
            const int baseX =
                std::clamp(toLogical(art.device.left + x, scale) - origin.x, 0, base.width - 1);
            if (leaveOutKey && base.pixel(baseX, baseY) == key) {
                continue;
            }
            const auto& tx = columns[static_cast<std::size_t>(x)];
            const auto& ty = rows[static_cast<std::size_t>(y)];
            std::uint32_t out;
            // One tap each way is a plain copy: always the case for the stored and repeated
            // methods.
            if (tx.size() == 1 && ty.size() == 1) {
                out = from.picture->pixel(tx[0].index, ty[0].index);
            } else {
                double r = 0, g = 0, b = 0;
                for (const Tap& row : ty) {
                    for (const Tap& col : tx) {
                        const std::uint32_t p = from.picture->pixel(col.index, row.index);
                        const double wgt = row.weight * col.weight;
                        r += wgt * ((p >> 16) & 0xFF);
                        g += wgt * ((p >> 8) & 0xFF);
                        b += wgt * (p & 0xFF);
                    }
                }
                auto q = [](double v) {
                    return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L));
                };
                // Channels are averaged one by one and rounded; the source's top byte is ignored
                // and the alpha is set to 0xFF below.
                out = q(r) << 16 | q(g) << 8 | q(b);
            }
            art.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                       static_cast<std::size_t>(x)] = 0xFF000000u | out;
        }
    }
    return art;
}

DeviceArt artFromStoredSet(const skin::Picture& base, skin::Picture&& set, int scale, Point origin,
                           bool leaveOutKey) {
    DeviceArt art;
    art.device = {toDevice(origin.x, scale), toDevice(origin.y, scale), 0, 0};
    const std::size_t n = set.pixels.size();
    // usableScale(scale) != scale keeps the scale within 1 to 8, the range artForScale would use.
    if (base.empty() || scale < 1 || usableScale(scale) != scale ||
        set.width != scale * base.width || set.height != scale * base.height ||
        n != static_cast<std::size_t>(set.width) * static_cast<std::size_t>(set.height) ||
        base.pixels.size() !=
            static_cast<std::size_t>(base.width) * static_cast<std::size_t>(base.height)) {
        return art;
    }
    // At a whole scale this rectangle is exactly set.width by set.height, so the taken-over buffer
    // already has the device size and row stride.
    art.device = toDevice(Rect{origin.x, origin.y, base.width, base.height}, scale);
    art.method = DeviceArt::Method::stored;
    art.sourceScale = scale;
    art.pixels = std::move(set.pixels);
    // Device pixel (x, y) of a whole scale is the set's own pixel (x, y) and belongs to the 1x
    // pixel (x / scale, y / scale).
    const std::uint32_t key = base.keyColour();
    for (int y = 0; y < art.device.height; ++y) {
        std::uint32_t* row =
            art.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(set.width);
        for (int x = 0; x < art.device.width; ++x) {
            // A key-coloured 1x pixel blanks its whole scale-by-scale block to 0; every other
            // pixel gets an opaque top byte in place.
            row[x] =
                leaveOutKey && base.pixel(x / scale, y / scale) == key ? 0u : 0xFF000000u | row[x];
        }
    }
    return art;
}

}  // namespace seatrush::ui
