// Tests of where Didu_Vavuz.ini lives: a start folder with or without the file and the XDG variables in; the
// path out.
#include "files/SettingsLocation.h"

#include "FileTestHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

namespace zezi {

namespace {

namespace fs = std::filesystem;

// A file already in the start folder wins (the portable layout); otherwise the XDG folder, from
// XDG_CONFIG_HOME when it is a full path, else from HOME; the start folder without either.
TEST(SettingsLocation, StartFolderFileOrTheUsersConfigFolder) {
    TempFolder portable, fresh;
    WriteBytes(portable / "Didu_Vavuz.ini", "[Font]\r\n");
    struct Case {
        const TempFolder& start;
        const char* xdg;
        const char* home;
        std::string expected;
    };
    const Case cases[] = {
        {portable, "/cfg", "/home/u", portable / "Didu_Vavuz.ini"},
        {portable, nullptr, nullptr, portable / "Didu_Vavuz.ini"},
        {fresh, "/cfg", "/home/u", "/cfg/zezi/Didu_Vavuz.ini"},
        {fresh, "/cfg/", "/home/u", "/cfg/zezi/Didu_Vavuz.ini"},
        {fresh, nullptr, "/home/u", "/home/u/.config/zezi/Didu_Vavuz.ini"},
        {fresh, "", "/home/u/", "/home/u/.config/zezi/Didu_Vavuz.ini"},
        {fresh, "relative/cfg", "/home/u", "/home/u/.config/zezi/Didu_Vavuz.ini"},
        {fresh, nullptr, nullptr, fresh / "Didu_Vavuz.ini"},
        {fresh, nullptr, "", fresh / "Didu_Vavuz.ini"},
    };
    for (const Case& c : cases) {
        const std::string label = c.start.Path().string() +
                                  " XDG_CONFIG_HOME=" + (c.xdg ? c.xdg : "(unset)") +
                                  " HOME=" + (c.home ? c.home : "(unset)");
        EXPECT_EQ(LocateSettingsFile(c.start.Path().string(), c.xdg, c.home), c.expected) << label;
    }
}

// The first write into a fresh configuration folder needs the folder: every missing level is
// created for the owner only; one that is there already stays as it is.
TEST(SettingsLocation, CreatesTheMissingFoldersForTheOwnerOnly) {
    TempFolder home;
    const std::string file = home / ".config/zezi/Didu_Vavuz.ini";
    ASSERT_TRUE(CreateSettingsFolder(file));
    for (const char* folder : {".config", ".config/zezi"}) {
        struct stat info {};
        ASSERT_EQ(::stat((home / folder).c_str(), &info), 0) << folder;
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
    }
    EXPECT_TRUE(CreateSettingsFolder(file));
    EXPECT_FALSE(fs::exists(file)); // the folder only; the file comes with the first write

    WriteBytes(home / "plain", "");
    EXPECT_FALSE(CreateSettingsFolder(home / "plain/zezi/Didu_Vavuz.ini"));
}

} // namespace

} // namespace zezi
