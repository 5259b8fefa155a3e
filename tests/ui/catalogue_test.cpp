// The one table of the skin's pictures against what is built from it: every picture the
// program carries, at 1x and 2x, is the catalogue's; each control of the window holds the
// pictures of its own rows, each state its own, with their identity, and a skin of the user's
// own (the same pixels read from a folder) has none, so that it is drawn from its own pixels
// alone.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "catalogue.h"
#include "embedded.h"
#include "mainform_unit.h"
#include "picture.h"
#include "recording.h"

namespace seatrush::ui::test {
namespace {

using skin::PictureId;

TEST(Catalogue, EveryPictureIsCarriedAt1xAnd2xUnderItsNameAndIdentity) {
    const skin::Skin skin = skin::loadSkin();
    std::set<std::string_view> names;
    std::set<PictureId> ids;
    for (const skin::PictureEntry& e : skin::kPictures) {
        SCOPED_TRACE(std::string(e.name));
        EXPECT_TRUE(names.insert(e.name).second) << "a name twice";
        EXPECT_TRUE(ids.insert(e.id).second) << "an identity twice";
        EXPECT_NE(e.id, PictureId::none);
        EXPECT_EQ(skin::entryOf(e.id), &e);
        EXPECT_EQ(skin::idNamed(e.name), e.id);
        const std::string stored =
            std::string(e.name) + (e.form == skin::StoredForm::glyph ? ".glyph" : ".picture");
        EXPECT_FALSE(skin::storedPicture(stored).empty());
        const skin::Picture& picture = skin::pictureOf(skin, e.id);
        EXPECT_EQ(picture.id, e.id);
        const skin::Picture twice = skin::largerPicture(e.id, 2);
        EXPECT_EQ(twice.width, 2 * picture.width);
        EXPECT_EQ(twice.height, 2 * picture.height);
        EXPECT_EQ(skin::largerPictureOf(e.name, picture, 2), twice);
    }
    EXPECT_EQ(skin::entryOf(PictureId::none), nullptr);
    EXPECT_EQ(skin::idNamed("start"), PictureId::none);
}

// The 2x sets are stored as rows a host draws where they lie: each one, in place, is exactly
// its decoding, and opaque (the program takes that as known and does not read them to see).
TEST(Catalogue, EveryLargerSetLiesInPlaceAsItsDecodingReadsIt) {
    for (const skin::PictureEntry& e : skin::kPictures) {
        SCOPED_TRACE(std::string(e.name));
        const skin::Picture twice = skin::largerPicture(e.id, 2);
        const skin::PixelsInPlace in = skin::largerPixelsInPlace(e.name, 2);
        ASSERT_FALSE(in.empty());
        ASSERT_EQ(in.width, twice.width);
        ASSERT_EQ(in.height, twice.height);
        ASSERT_EQ(in.bytes.size(), 4 * twice.pixels.size());
        std::size_t differ = 0;
        for (std::size_t i = 0; i < twice.pixels.size(); ++i) {
            const std::uint32_t p = twice.pixels[i];
            const std::uint8_t* b = &in.bytes[4 * i];
            differ += b[0] != (p & 0xFF) || b[1] != (p >> 8 & 0xFF) || b[2] != (p >> 16 & 0xFF) ||
                      b[3] != 0xFF;
        }
        EXPECT_EQ(differ, 0u);
    }
    EXPECT_TRUE(skin::largerPixelsInPlace("background", 3).empty());
    EXPECT_TRUE(skin::largerPixelsInPlace("start", 2).empty());
}

TEST(Catalogue, EachControlHoldsThePicturesOfItsOwnRows) {
    RecordingHost host;
    RecordingPlayer player{host};
    TForm1 form(host, skin::loadSkin(), player);
    host.form = &form;
    struct Shown {
        const TControl* control;
        const skin::Picture* picture;
    };
    const auto button = [](const TglGraphicButton* b, PictureId id) -> const skin::Picture* {
        const skin::PictureEntry& e = *skin::entryOf(id);
        const std::string_view state = e.name.substr(e.name.find('_') + 1);
        return state == "active"    ? &b->GlyphActive()
               : state == "passive" ? &b->GlyphPassive()
                                    : &b->GlyphPushed();
    };
    for (const skin::PictureEntry& e : skin::kPictures) {
        SCOPED_TRACE(std::string(e.name));
        const std::string_view control = e.name.substr(0, e.name.find('_'));
        Shown shown{};
        if (control == "background") {
            shown = {form.WndActImage1, &form.WndActImage1->Picture()};
        } else if (control == "instructions") {
            shown = {form.Image1, &form.Image1->Picture()};
        } else {
            const TglGraphicButton* b = control == "start"   ? form.btn_start
                                        : control == "stop"  ? form.btn_stop
                                        : control == "close" ? form.btn_close
                                                             : form.glGraphicButton3;
            shown = {b, button(b, e.id)};
        }
        // Placed by the row of the pictures it shows, not another control's.
        EXPECT_EQ(shown.control->boundsRect(), (Rect{e.left, e.top, e.width, e.height}));
        EXPECT_EQ(shown.picture->id, e.id) << "the window lost the picture's identity";
    }
}

TEST(Catalogue, ASkinOfTheUsersOwnHasNoIdentityAndNoLargerSet) {
    const skin::Skin own = skin::loadSkin();
    skin::Skin users = own;
    for (const skin::PictureEntry& e : skin::kPictures) {
        skin::pictureOf(users, e.id).id = PictureId::none;
    }
    for (const skin::PictureEntry& e : skin::kPictures) {
        SCOPED_TRACE(std::string(e.name));
        // The very same pixels, yet not the program's: nothing of its own art stands in.
        EXPECT_EQ(skin::pictureOf(users, e.id), skin::pictureOf(own, e.id));
        EXPECT_TRUE(skin::largerPictureOf(e.name, skin::pictureOf(users, e.id), 2).empty());
    }
}

}  // namespace
}  // namespace seatrush::ui::test
