// The settings file's font section: settings files and profile texts in; the font fields read out.
#include "files/Cp932.h"
#include "files/FontSettings.h"
#include "files/Profile.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace zezi {

namespace {

LogFontFields Read(const std::string& section) {
    return ReadFontSettings(ProfileDocument("[Font]\r\n" + section));
}

// A settings file that cannot be read as one gives the defaults at once: a FIFO without a writer
// must not block the start, a device or a file over 1 MiB must not fill the memory.
TEST(FontSettings, UnreadableSettingsFilesGiveTheDefaults) {
    TempFolder dir("zezi-settings");
    ASSERT_EQ(::mkfifo((dir / "fifo.ini").c_str(), 0600), 0);
    WriteBytes(dir / "huge.ini", "[Font]\r\nHeight=30\r\n");
    std::filesystem::resize_file(dir / "huge.ini", (1u << 20) + 1);
    WriteBytes(dir / "ok.ini", "[Font]\r\nHeight=30\r\n");
    for (const std::string& bad :
         {dir / "fifo.ini", std::string("/dev/zero"), dir / "huge.ini", dir / "none.ini"})
        EXPECT_EQ(ReadEditorFont(bad), LogFontFields{}) << bad;
    EXPECT_EQ(ReadEditorFont(dir / "ok.ini").Height, 30);
}

// Heights beyond what a score box can show are held at the limit, so that no size computation
// overflows (the negation of INT_MIN, the square of a cell height).
TEST(FontSettings, HeightIsHeldWithinTheLimit) {
    struct Case {
        const char* value;
        std::int32_t height;
    };
    const std::vector<Case> cases = {
        {"2147483647", kMaxFontHeight},
        {"-2147483648", -kMaxFontHeight},
        {"1001", kMaxFontHeight},
        {"-16", -16},
        {"1000", 1000},
        {"0", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(std::string("Height=") + c.value + "\r\n").Height, c.height) << c.value;
}

// The face name is at most the 31 bytes of its field, cut before a double-byte character that
// would not fit whole; a shorter one is read as it stands.
TEST(FontSettings, FaceNameIsReadAsAtMost31BytesOfCp932) {
    const std::string a30(30, 'a');
    struct Case {
        std::string cp932;
        std::string utf8;
    };
    const std::vector<Case> cases = {
        {Utf8ToCp932("ＭＳ 明朝"), "ＭＳ 明朝"},
        {a30 + "b", a30 + "b"},
        {a30 + "bc", a30 + "b"},
        {a30 + Utf8ToCp932("明"), a30}, // the 31st byte would split the character
        {std::string(512 * 1024, 'x'), std::string(31, 'x')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read("FaceName=" + c.cp932 + "\r\n").FaceName, c.utf8) << c.utf8;
}

} // namespace

} // namespace zezi
