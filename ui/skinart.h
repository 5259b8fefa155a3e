#pragma once
// The art a host draws at the scale it is painting at: for each of the skin's pictures, made by
// artForScale from the 1x picture and the larger sets the program carries, once, and kept until
// the scale changes. Only the sets that the scale in use needs are ever decoded.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "picture.h"
#include "scaledart.h"

namespace seatrush::ui {

class SkinArt {
  public:
    // The stored picture `name` (background, instructions, start_active, ... as
    // skin::largerPicture names them) drawn at `scale`; empty where there is none.
    using Fetch = std::function<skin::Picture(std::string_view name, int scale)>;

    // Learns which picture of the skin is which (by its pixels: the form may hold copies), so
    // that the larger sets of the pictures the form draws can be found. Keeps no pixels of it.
    explicit SkinArt(const skin::Skin& skin, Fetch fetch = defaultFetch());

    // The scale the next art is made for (usableScale of it). A change drops the art made so far.
    void setScale(double scale);
    [[nodiscard]] double scale() const { return scale_; }

    // The art of a picture the form draws at logical `origin`. A picture that is not one of the
    // skin's is made from its own pixels alone. Valid until the next setScale or art call that
    // makes new art.
    const DeviceArt& art(const skin::Picture& picture, Point origin, bool leaveOutKey);

    // How many larger pictures have been decoded for the scale in use (each is let go once its
    // art is made), and how many pieces of art are kept.
    [[nodiscard]] std::size_t decodedSets() const { return decodedCount_; }
    [[nodiscard]] std::size_t artCount() const { return art_.size(); }

    static Fetch defaultFetch();

  private:
    // A picture's identity: its size and a hash of all its pixels.
    struct Identity {
        int width = 0;
        int height = 0;
        std::uint64_t hash = 0;
        friend auto operator<=>(const Identity&, const Identity&) = default;
    };
    static Identity identify(const skin::Picture& picture);
    const std::string* nameOf(const skin::Picture& picture);
    skin::Picture larger(const std::string& name, int scale);

    Fetch fetch_;
    double scale_ = 1.0;
    std::map<Identity, std::string> names_;
    // The identity of a pixel buffer already seen, checked by its size and a few pixels.
    struct Seen {
        int width, height;
        std::uint32_t first, middle, last;
        Identity identity;
    };
    std::map<const std::uint32_t*, Seen> seen_;
    std::size_t decodedCount_ = 0;
    std::map<std::tuple<Identity, int, int, bool>, DeviceArt> art_;
};

}  // namespace seatrush::ui
