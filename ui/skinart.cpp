#include "skinart.h"

#include <cmath>
#include <utility>

namespace seatrush::ui {

SkinArt::Fetch SkinArt::defaultFetch() {
    return [](std::string_view name, int scale) { return skin::largerPicture(name, scale); };
}

SkinArt::SkinArt(const skin::Skin& skin, Fetch fetch) : fetch_(std::move(fetch)) {
    for (const skin::NamedPicture& named : skin::namedPictures(skin)) {
        // A pushed glyph is its passive one: the first name found is as good as the other.
        names_.emplace(identify(*named.picture), std::string(named.name));
    }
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

SkinArt::Identity SkinArt::identify(const skin::Picture& picture) {
    // FNV-1a over the pixels.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const std::uint32_t p : picture.pixels) {
        hash = (hash ^ p) * 0x100000001b3ull;
    }
    return {picture.width, picture.height, hash};
}

const std::string* SkinArt::nameOf(const skin::Picture& picture) {
    if (picture.empty()) {
        return nullptr;
    }
    const std::size_t n = picture.pixels.size();
    const std::uint32_t first = picture.pixels.front();
    const std::uint32_t middle = picture.pixels[n / 2];
    const std::uint32_t last = picture.pixels.back();
    auto it = seen_.find(picture.pixels.data());
    // A buffer freed and handed out again for other pixels is caught, in practice, by its size
    // and three pixels.
    if (it == seen_.end() || it->second.width != picture.width ||
        it->second.height != picture.height || it->second.first != first ||
        it->second.middle != middle || it->second.last != last) {
        it = seen_
                 .insert_or_assign(picture.pixels.data(), Seen{picture.width, picture.height, first,
                                                               middle, last, identify(picture)})
                 .first;
    }
    const auto named = names_.find(it->second.identity);
    return named == names_.end() ? nullptr : &named->second;
}

skin::Picture SkinArt::larger(const std::string& name, int scale) {
    ++decodedCount_;
    try {
        return fetch_(name, scale);
    } catch (const skin::PictureError&) {
        // A larger copy that does not read is as good as none: the 1x picture stands in.
        return {};
    }
}

const DeviceArt& SkinArt::art(const skin::Picture& picture, Point origin, bool leaveOutKey) {
    const std::string* name = nameOf(picture);
    const Identity identity = name != nullptr ? seen_.at(picture.pixels.data()).identity
                                              : (picture.empty() ? Identity{} : identify(picture));
    const auto key = std::make_tuple(identity, origin.x, origin.y, leaveOutKey);
    auto it = art_.find(key);
    if (it != art_.end()) {
        return it->second;
    }
    // Decoded for this art alone: the form draws each picture at one place, so the art is all
    // that is kept.
    skin::Picture set;
    std::vector<StoredSet> sets;
    if (name != nullptr && scale_ > 1.0) {
        // Only the set this scale is made from: 2x for every scale above 1 but the odd whole
        // ones, which repeat the 1x pixels.
        const double whole = std::round(scale_);
        const bool oddWhole = std::abs(scale_ - whole) < 1e-7 && static_cast<int>(whole) % 2 == 1;
        const int wanted = oddWhole ? 0 : 2;
        if (wanted > 0) {
            set = larger(*name, wanted);
            if (!set.empty()) {
                sets.push_back({wanted, &set});
            }
        }
    }
    return art_.emplace(key, artForScale(picture, sets, scale_, origin, leaveOutKey)).first->second;
}

}  // namespace seatrush::ui
