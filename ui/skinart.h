#pragma once
// The art a host draws at the scale it is painting at: for each of the skin's pictures, made by
// artForScale from the 1x picture and the larger sets the program carries, once, and kept until
// the scale changes. Only the sets that the scale in use needs are ever decoded. The program's
// own pictures are known by their identity; any other is drawn from its own pixels alone.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "picture.h"
#include "scaledart.h"

namespace seatrush::ui {

class SkinArt {
  public:
    // The stored picture `name` (background, instructions, start_active, ... as
    // skin::largerPicture names them) drawn at `scale`; empty where there is none.
    using Fetch = std::function<skin::Picture(std::string_view name, int scale)>;

    // The stored set `name` at `scale` where it lies, for a host that draws DeviceArt::inPlace;
    // empty where it cannot be drawn so. The bytes lie in the program's read-only image, since
    // a host gives their pages back to the file once it has drawn them.
    using FetchInPlace = std::function<skin::PixelsInPlace(std::string_view name, int scale)>;

    explicit SkinArt(Fetch fetch = defaultFetch());
    // The same: the pictures carry their identity, so nothing of the skin need be kept.
    explicit SkinArt(const skin::Skin&, Fetch fetch = defaultFetch()) : SkinArt(std::move(fetch)) {}

    // From here on, a picture drawn at exactly the scale of a set stored in place is drawn from
    // that set where it lies (DeviceArt::inPlace; with its key colour left out, only the parts
    // DeviceArt::shown): no copy of it is decoded or kept. For a host that draws inPlace and
    // shown; others leave it off.
    void drawStoredSetsInPlace(FetchInPlace fetch = defaultFetchInPlace());

    // The scale the next art is made for (usableScale of it). A change drops the art made so far.
    void setScale(double scale);
    [[nodiscard]] double scale() const { return scale_; }

    // The art of a picture the form draws at logical `origin`. A picture that is not one of the
    // program's own (its id none) is made from its own pixels alone. Valid until the next
    // setScale or art call that makes new art.
    const DeviceArt& art(const skin::Picture& picture, Point origin, bool leaveOutKey);

    // How many larger pictures have been read for the scale in use (decoded, each let go once
    // its art is made, or taken where they lie), and how many pieces of art are kept.
    [[nodiscard]] std::size_t decodedSets() const { return decodedCount_; }
    [[nodiscard]] std::size_t artCount() const { return art_.size(); }

    static Fetch defaultFetch();
    static FetchInPlace defaultFetchInPlace();

  private:
    // A picture the art is made for: the program's own by its identity; any other by its size
    // and a hash of its pixels (it has no larger set, and the form may hold copies).
    struct Key {
        skin::PictureId id = skin::PictureId::none;
        int width = 0;
        int height = 0;
        std::uint64_t hash = 0;
        int x = 0;
        int y = 0;
        bool leaveOutKey = false;
        friend auto operator<=>(const Key&, const Key&) = default;
    };
    static Key keyOf(const skin::Picture& picture, Point origin, bool leaveOutKey);
    skin::Picture larger(skin::PictureId id, int scale);
    DeviceArt inPlaceArt(const skin::Picture& picture, int scale, Point origin, bool leaveOutKey);

    Fetch fetch_;
    FetchInPlace inPlace_;
    double scale_ = 1.0;
    std::size_t decodedCount_ = 0;
    std::map<Key, DeviceArt> art_;
};

}  // namespace seatrush::ui
