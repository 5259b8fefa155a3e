// The program's resources (app/seatrush.rc), compiled into this test program and read back the
// way Windows itself reads them.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The language id every lookup in this file demands; FindResourceExA matches it exactly, so a
// resource compiled under another language is not found.
constexpr WORD kHungarian = 0x040E;

// Reads the running test program's own version resource, which is why the resource script is
// linked into it; an empty vector means none, and each test checks for that before querying.
std::vector<char> versionInfo() {
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(self, &ignored);
    std::vector<char> data(size);
    // A size of 0 means no version resource; clearing after a failed read keeps callers from
    // querying a buffer of zero bytes.
    if (size == 0 || GetFileVersionInfoA(self, 0, size, data.data()) == 0) {
        data.clear();
    }
    return data;
}

// The string value under the Hungarian / Central European block, or "<missing>".
std::string stringField(const std::vector<char>& info, const char* name) {
    // The block key is the language then the code page in hex: 040E, and 04E2 for 1250 (4·256 +
    // 14·16 + 2).
    const std::string path = std::string("\\StringFileInfo\\040E04E2\\") + name;
    char* value = nullptr;
    UINT length = 0;
    // A zero result means the key is absent, reported as "<missing>" so that it differs from a
    // present but empty value.
    if (VerQueryValueA(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) == 0) {
        return "<missing>";
    }
    // A zero length marks an empty value; value is not read then.
    return length == 0 ? std::string() : std::string(value);
}

TEST(VersionResource, FixedPartIsApplicationVersion1000For32BitWindows) {
    const auto info = versionInfo();
    ASSERT_FALSE(info.empty()) << "no version resource";
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_NE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length), 0);
    // Checked before fixed is dereferenced, so a short block fails the test instead of reading
    // past it.
    ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
    // The fixed part's standard signature; anything else means the pointer does not point at a
    // VS_FIXEDFILEINFO.
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDU);
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000U);  // 1.0
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00000000U);  // .0.0
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000U);
    EXPECT_EQ(fixed->dwProductVersionLS, 0x00000000U);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
    EXPECT_EQ(fixed->dwFileFlags, 0U);
}

TEST(VersionResource, StringsAreHungarianCodePage1250WithTheFieldsSet) {
    const auto info = versionInfo();
    ASSERT_FALSE(info.empty()) << "no version resource";

    // Mirrors one entry of the Translation value: a pair of WORDs, so the byte length divided by 4
    // is the number of pairs.
    struct Translation {
        WORD language;
        WORD codePage;
    };
    Translation* translations = nullptr;
    UINT length = 0;
    ASSERT_NE(VerQueryValueA(info.data(), "\\VarFileInfo\\Translation",
                             reinterpret_cast<void**>(&translations), &length),
              0);
    ASSERT_EQ(length, sizeof(Translation)) << "exactly one language and code page";
    EXPECT_EQ(translations[0].language, kHungarian);
    EXPECT_EQ(translations[0].codePage, 1250);

    EXPECT_EQ(stringField(info, "FileVersion"), "1.0.0.0");
    EXPECT_EQ(stringField(info, "ProductVersion"), "1.0.0.0");
    EXPECT_EQ(stringField(info, "ProductName"), "Seatrush");
    EXPECT_EQ(stringField(info, "CompanyName"), SEATRUSH_EXPECTED_COMPANY);
    for (const char* empty : {"FileDescription", "InternalName", "LegalCopyright",
                              "LegalTrademarks", "OriginalFilename", "Comments"}) {
        EXPECT_EQ(stringField(info, empty), "") << empty;
    }
    // No block in another language or code page.
    char* value = nullptr;
    // The common US English / Unicode block is queried to show it is absent; length is reused only
    // as an out parameter.
    EXPECT_EQ(VerQueryValueA(info.data(), "\\StringFileInfo\\040904B0\\ProductName",
                             reinterpret_cast<void**>(&value), &length),
              0);
}

TEST(VersionResource, TheVersionResourceItselfIsHungarian) {
    EXPECT_NE(FindResourceExA(nullptr, MAKEINTRESOURCEA(16) /* RT_VERSION */, MAKEINTRESOURCEA(1),
                              kHungarian),
              nullptr);
}

#pragma pack(push, 2)
// Packed to 2 bytes, an entry is 14 bytes; in a resource group, id names the RT_ICON resource
// holding the image.
struct IconDirEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
struct IconDir {
    WORD reserved, type, count;
    // count entries follow; only the first is read, after count is checked to be 1.
    IconDirEntry entries[1];
};
#pragma pack(pop)

TEST(ProgramIcon, MainIconIsAHungarianGroupOfOne32By32ImageAndLoads) {
    const HMODULE self = GetModuleHandleA(nullptr);
    const HRSRC group =
        FindResourceExA(self, MAKEINTRESOURCEA(14) /* RT_GROUP_ICON */, "MAINICON", kHungarian);
    ASSERT_NE(group, nullptr) << "no icon group MAINICON in language 0x040E";
    const auto* dir = static_cast<const IconDir*>(LockResource(LoadResource(self, group)));
    ASSERT_NE(dir, nullptr);
    EXPECT_EQ(dir->type, 1) << "an icon, not a cursor";
    ASSERT_EQ(dir->count, 1) << "one image";
    EXPECT_EQ(dir->entries[0].width, 32);
    EXPECT_EQ(dir->entries[0].height, 32);
    EXPECT_NE(FindResourceExA(self, MAKEINTRESOURCEA(3) /* RT_ICON */,
                              MAKEINTRESOURCEA(dir->entries[0].id), kHungarian),
              nullptr)
        << "the image itself, in the same language";

    const HICON icon = LoadIconA(self, "MAINICON");
    ASSERT_NE(icon, nullptr);
    ICONINFO ii{};
    ASSERT_NE(GetIconInfo(icon, &ii), 0);
    BITMAP bm{};
    // A monochrome icon has no colour bitmap; its mask stacks the AND and XOR halves, so a 32×32
    // icon has a 32×64 mask, halved on the next check.
    GetObjectA(ii.hbmColor != nullptr ? ii.hbmColor : ii.hbmMask, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 32);
    EXPECT_EQ(ii.hbmColor != nullptr ? bm.bmHeight : bm.bmHeight / 2, 32);
    EXPECT_TRUE(ii.fIcon);
    // GetIconInfo hands back new bitmaps that the caller must delete; the mask is always present.
    if (ii.hbmColor != nullptr) {
        DeleteObject(ii.hbmColor);
    }
    DeleteObject(ii.hbmMask);
}

}  // namespace
