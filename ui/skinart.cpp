#include "skinart.h"

#include <cmath>
#include <utility>

namespace seatrush::ui {

SkinArt::Fetch SkinArt::defaultFetch() {
    return [](std::string_view name, int scale) { return skin::largerPicture(name, scale); };
}

SkinArt::FetchInPlace SkinArt::defaultFetchInPlace() {
    return [](std::string_view name, int scale) { return skin::largerPixelsInPlace(name, scale); };
}

SkinArt::SkinArt(Fetch fetch) : fetch_(std::move(fetch)) {}

void SkinArt::drawStoredSetsInPlace(FetchInPlace fetch) {
    inPlace_ = std::move(fetch);
    art_.clear();
    decodedCount_ = 0;
}

void SkinArt::setScale(double scale) {
    scale = usableScale(scale);
    if (scale == scale_) {
        return;
    }
    scale_ = scale;
    art_.clear();
    decodedCount_ = 0;
}

SkinArt::Key SkinArt::keyOf(const skin::Picture& picture, Point origin, bool leaveOutKey) {
    Key key{picture.id, picture.width, picture.height, 0, origin.x, origin.y, leaveOutKey};
    if (picture.id == skin::PictureId::none) {
        // FNV-1a over the pixels.
        std::uint64_t hash = 0xcbf29ce484222325ull;
        for (const std::uint32_t p : picture.pixels) {
            hash = (hash ^ p) * 0x100000001b3ull;
        }
        key.hash = hash;
    }
    return key;
}

skin::Picture SkinArt::larger(skin::PictureId id, int scale) {
    const skin::PictureEntry* entry = skin::entryOf(id);
    if (entry == nullptr) {
        return {};
    }
    ++decodedCount_;
    try {
        return fetch_(entry->name, scale);
    } catch (const skin::PictureError&) {
        // A larger copy that does not read is as good as none: the 1x picture stands in.
        return {};
    }
}

namespace {

// A picture whose key-coloured pixels lie scattered is drawn from art of its own instead: the
// program's glyphs have theirs in a few runs along an edge.
constexpr std::size_t kMostShownParts = 64;

// The parts of a picture at `scale` that are not of its key colour, in device pixels: the runs
// of each row, a run that goes on unchanged in the next rows taken together with them.
std::vector<Rect> partsShown(const skin::Picture& picture, int scale, Point origin) {
    const std::uint32_t key = picture.keyColour();
    std::vector<Rect> parts;
    std::vector<std::size_t> open;  // parts that reach the row above, by index
    for (int y = 0; y < picture.height; ++y) {
        std::vector<std::size_t> next;
        for (int x = 0; x < picture.width;) {
            if (picture.pixel(x, y) == key) {
                ++x;
                continue;
            }
            const int from = x;
            while (x < picture.width && picture.pixel(x, y) != key) {
                ++x;
            }
            const Rect run{scale * (origin.x + from), scale * (origin.y + y), scale * (x - from),
                           scale};
            std::size_t at = parts.size();
            for (const std::size_t i : open) {
                Rect& above = parts[i];
                if (above.left == run.left && above.width == run.width &&
                    above.bottom() == run.top) {
                    above.height += scale;
                    at = i;
                    break;
                }
            }
            if (at == parts.size()) {
                parts.push_back(run);
                if (parts.size() > kMostShownParts) {
                    return {};
                }
            }
            next.push_back(at);
        }
        open = std::move(next);
    }
    return parts;
}

}  // namespace

// Nothing of the set is touched but its header and the check of its pixels: the host draws
// the stored bytes themselves, with the key colour left out by drawing only the parts shown.
DeviceArt SkinArt::inPlaceArt(const skin::Picture& picture, int scale, Point origin,
                              bool leaveOutKey) {
    const skin::PictureEntry* entry = skin::entryOf(picture.id);
    if (entry == nullptr) {
        return {};
    }
    const skin::PixelsInPlace stored = inPlace_(entry->name, scale);
    if (stored.empty() || stored.width != scale * picture.width ||
        stored.height != scale * picture.height) {
        return {};
    }
    DeviceArt art;
    if (leaveOutKey) {
        if (picture.pixels.size() !=
            static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height)) {
            return {};
        }
        art.shown = partsShown(picture, scale, origin);
        if (art.shown.empty()) {
            return {};
        }
    }
    ++decodedCount_;
    art.device = {scale * origin.x, scale * origin.y, stored.width, stored.height};
    art.inPlace = stored.bytes;
    art.method = DeviceArt::Method::stored;
    art.sourceScale = scale;
    return art;
}

const DeviceArt& SkinArt::art(const skin::Picture& picture, Point origin, bool leaveOutKey) {
    const Key key = keyOf(picture, origin, leaveOutKey);
    auto it = art_.find(key);
    if (it != art_.end()) {
        return it->second;
    }
    // Decoded for this art alone: the form draws each picture at one place, so the art is all
    // that is kept.
    skin::Picture set;
    std::vector<StoredSet> sets;
    if (picture.id != skin::PictureId::none && !picture.empty() && scale_ > 1.0) {
        // Only the set this scale is made from: 2x for every scale above 1 but the odd whole
        // ones, which repeat the 1x pixels.
        const double whole = std::round(scale_);
        const bool oddWhole = std::abs(scale_ - whole) < 1e-7 && static_cast<int>(whole) % 2 == 1;
        const int wanted = oddWhole ? 0 : 2;
        if (wanted > 0) {
            if (inPlace_ && scale_ == wanted) {
                DeviceArt stored = inPlaceArt(picture, wanted, origin, leaveOutKey);
                if (!stored.empty()) {
                    return art_.emplace(key, std::move(stored)).first->second;
                }
            }
            set = larger(picture.id, wanted);
            if (!set.empty() && scale_ == wanted) {
                // The set is the art itself: taken over, not copied.
                DeviceArt stored =
                    artFromStoredSet(picture, std::move(set), wanted, origin, leaveOutKey);
                if (!stored.pixels.empty()) {
                    return art_.emplace(key, std::move(stored)).first->second;
                }
            } else if (!set.empty()) {
                sets.push_back({wanted, &set});
            }
        }
    }
    return art_.emplace(key, artForScale(picture, sets, scale_, origin, leaveOutKey)).first->second;
}

}  // namespace seatrush::ui
