// Settings texts in; the piano roll window's frame and zoom read, and written beside the other sections.
#include "files/PianoRollSettings.h"
#include "files/Profile.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace zezi {

namespace {

struct SettingsCase {
    const char* name;
    const char* text;
    PianoRollSettings want;
};

// A frame needs all four keys and a positive size; the zoom alone may be there.
TEST(PianoRollSettings, ReadsFrameAndZoom) {
    using Frame = PianoRollSettings::Frame;
    const SettingsCase cases[] = {
        {"none", "[Font]\r\nHeight=18\r\n", {}},
        {"all",
         "[PianoRoll]\r\nX=10\r\nY=-20\r\nWidth=800\r\nHeight=300\r\nZoom=125\r\n",
         {Frame{10, -20, 800, 300}, 125}},
        {"zoom only", "[PianoRoll]\r\nZoom=40\r\n", {std::nullopt, 40}},
        {"a key missing", "[PianoRoll]\r\nX=10\r\nY=20\r\nWidth=800\r\n", {}},
        {"no size", "[PianoRoll]\r\nX=1\r\nY=2\r\nWidth=0\r\nHeight=300\r\nZoom=-5\r\n", {}},
    };
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadPianoRollSettings(ProfileDocument(c.text)), c.want);
    }
}

TEST(PianoRollSettings, SavedBesideTheOtherSections) {
    TempFolder dir("zezi-roll-settings");
    const std::string file = dir / "Didu_Vavuz.ini";
    EXPECT_EQ(LoadPianoRollSettings(file), PianoRollSettings{}); // no file yet
    ASSERT_TRUE(SavePianoRollSettings(file, {PianoRollSettings::Frame{5, 6, 700, 250}, 80}));
    ASSERT_TRUE(SavePianoRollSettings(file, {PianoRollSettings::Frame{7, 8, 710, 260}, 100}));
    EXPECT_EQ(ReadBytes(file), "[PianoRoll]\r\nX=7\r\nY=8\r\nWidth=710\r\nHeight=260\r\nZoom=100\r\n");

    ProfileDocument doc("[Font]\r\nHeight=18\r\n");
    WritePianoRollSettings(doc, {std::nullopt, 64});
    EXPECT_EQ(doc.Bytes(), "[Font]\r\nHeight=18\r\n[PianoRoll]\r\nZoom=64\r\n");
}

} // namespace

} // namespace zezi
