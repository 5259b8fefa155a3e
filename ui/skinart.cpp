#include "skinart.h"

#include <cmath>
#include <utility>

namespace seatrush::ui {

SkinArt::Fetch SkinArt::defaultFetch() {
    return [](std::string_view name, int scale) { return skin::largerPicture(name, scale); };
}

SkinArt::SkinArt(Fetch fetch) : fetch_(std::move(fetch)) {}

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
