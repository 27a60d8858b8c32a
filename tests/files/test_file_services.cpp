// Tests of the file, path, profile and CP932 services: temporary files in, bytes and results checked.
#include "files/Cp932.h"
#include "files/FileService.h"
#include "files/Paths.h"
#include "files/Profile.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zezi {

namespace {

namespace fs = std::filesystem;

std::size_t EntryCount(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(FileService, ReadsAndWritesRawBytesAndReportsFailures) {
    TempFolder dir("zezi-services");
    const std::string bytes("a\r\nb\n\0\x82\xa0\xff", 9);
    ASSERT_TRUE(WriteWholeFile(dir / "raw.bin", bytes));
    EXPECT_EQ(ReadBytes(dir / "raw.bin"), bytes);
    ASSERT_TRUE(WriteWholeFile(dir / "raw.bin", "x")); // truncates
    EXPECT_EQ(ReadBytes(dir / "raw.bin"), "x");

    std::string got = "stale", reason;
    EXPECT_FALSE(ReadWholeFile(dir / "missing.abc", got, &reason));
    EXPECT_TRUE(got.empty());
    EXPECT_NE(reason.find("No such file"), std::string::npos) << reason;
    EXPECT_FALSE(ReadWholeFile(dir.Path().string(), got, &reason)); // a folder is not a file
    EXPECT_FALSE(WriteWholeFile(dir / "no/such/folder.bin", "x", &reason));

    EXPECT_TRUE(FileExists(dir / "raw.bin"));
    EXPECT_FALSE(FileExists(dir.Path().string()));
    EXPECT_TRUE(DeleteFile(dir / "raw.bin"));
    EXPECT_FALSE(FileExists(dir / "raw.bin"));
    EXPECT_TRUE(DeleteFile(dir / "raw.bin")); // a missing file is no error
}

TEST(FileService, SaveReplacesWholeFileAndKeepsPermissions) {
    TempFolder dir("zezi-services");
    const std::string target = dir / "song.abc";
    ASSERT_TRUE(WriteWholeFile(target, "old text"));
    ::chmod(target.c_str(), 0640);
    ASSERT_TRUE(SaveWholeFile(target, "new"));
    EXPECT_EQ(ReadBytes(target), "new");
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(EntryCount(dir.Path()), 1u); // no temporary file left

    // A new file is created too.
    ASSERT_TRUE(SaveWholeFile(dir / "fresh.abc", "abc", nullptr, false));
    EXPECT_EQ(ReadBytes(dir / "fresh.abc"), "abc");

    // A link is followed: the file it points at is replaced, the link stays a link.
    fs::create_symlink(target, dir / "link.abc");
    ASSERT_TRUE(SaveWholeFile(dir / "link.abc", "through link"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.abc"));
    EXPECT_EQ(ReadBytes(target), "through link");
}

// A rename onto a folder fails for every user, root included.
TEST(FileService, FailedSaveLeavesTargetAndNoTemporaryFile) {
    TempFolder dir("zezi-services");
    fs::create_directory(dir / "taken.abc");
    WriteWholeFile(dir / "taken.abc/inside", "keep");
    std::string reason;
    EXPECT_FALSE(SaveWholeFile(dir / "taken.abc", "new", &reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_TRUE(fs::is_directory(dir / "taken.abc"));
    EXPECT_EQ(ReadBytes(dir / "taken.abc/inside"), "keep");
    EXPECT_EQ(EntryCount(dir.Path()), 1u);

    EXPECT_FALSE(SaveWholeFile(dir / "missing-folder/x.abc", "new", &reason));
}

ino_t Inode(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// Only regular files are read, opened without waiting (a FIFO with no writer must not block) and
// never beyond the limit (/dev/zero would fill the memory).
TEST(FileService, ReadsOnlyRegularFilesUpToTheLimit) {
    TempFolder dir("zezi-services");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    WriteBytes(dir / "ten.abc", "0123456789");
    WriteBytes(dir / "big.abc", "");
    fs::resize_file(dir / "big.abc", kScoreFileLimit + 1); // sparse
    struct Case {
        std::string path;
        std::size_t limit;
        const char* reason; // empty when the read succeeds
    };
    const std::vector<Case> cases = {
        {"/dev/zero", kScoreFileLimit, "not a regular file"},
        {dir / "fifo", kScoreFileLimit, "not a regular file"},
        {dir.Path().string(), kScoreFileLimit, "Is a directory"},
        {dir / "big.abc", kScoreFileLimit, "larger than 16 MiB"},
        {dir / "ten.abc", 9, "larger than 9 bytes"},
        {dir / "ten.abc", 10, ""},
    };
    for (const Case& c : cases) {
        std::string bytes = "stale", reason;
        const bool read = ReadWholeFile(c.path, bytes, &reason, c.limit);
        EXPECT_EQ(read, *c.reason == '\0') << c.path;
        EXPECT_EQ(read ? "" : reason, c.reason) << c.path;
        EXPECT_EQ(bytes, read ? "0123456789" : "") << c.path;
    }
}

// A save keeps the file what it was: a link stays a link (also a dangling one, whose target is
// created), every name of a hard-linked file sees the new text, and a file in a folder nobody may
// write is written in place. None leaves a temporary file behind.
TEST(FileService, SavesKeepLinksNamesAndFolders) {
    TempFolder dir("zezi-services");
    WriteBytes(dir / "target.abc", "old");
    fs::create_symlink("target.abc", dir / "link.abc");
    ASSERT_TRUE(SaveWholeFile(dir / "link.abc", "through link"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.abc"));
    EXPECT_EQ(ReadBytes(dir / "target.abc"), "through link");

    fs::create_symlink("sub/new.abc", dir / "dangling.abc");
    fs::create_directory(dir / "sub");
    ASSERT_TRUE(SaveWholeFile(dir / "dangling.abc", "created"));
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.abc"));
    EXPECT_EQ(ReadBytes(dir / "sub/new.abc"), "created");

    fs::create_hard_link(dir / "target.abc", dir / "other-name.abc");
    const ino_t inode = Inode(dir / "target.abc");
    ASSERT_TRUE(SaveWholeFile(dir / "other-name.abc", "both names"));
    EXPECT_EQ(ReadBytes(dir / "target.abc"), "both names");
    EXPECT_EQ(Inode(dir / "other-name.abc"), inode);
    EXPECT_EQ(fs::hard_link_count(dir / "target.abc"), 2u);
    ASSERT_TRUE(SaveWholeFile(dir / "target.abc", "x")); // shorter: the old tail is gone
    EXPECT_EQ(ReadBytes(dir / "other-name.abc"), "x");

    WriteBytes(dir / "locked/song.abc", "old text");
    const ino_t locked = Inode(dir / "locked/song.abc");
    ::chmod((dir / "locked").c_str(), 0555);
    EXPECT_TRUE(SaveWholeFile(dir / "locked/song.abc", "new text"));
    EXPECT_EQ(ReadBytes(dir / "locked/song.abc"), "new text");
    EXPECT_EQ(Inode(dir / "locked/song.abc"), locked);
    EXPECT_FALSE(SaveWholeFile(dir / "locked/new.abc", "x")); // no new name in that folder
    ::chmod((dir / "locked").c_str(), 0755);

    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"dangling.abc", "link.abc", "locked", "other-name.abc",
                                                     "sub", "target.abc"}));
    EXPECT_EQ(EntryCount(dir / "locked"), 1u);
    EXPECT_EQ(EntryCount(dir / "sub"), 1u);
}

// A file given in pieces is saved as their concatenation on every way a save can take: a new
// file, a replaced one, one written in place (a second name), and the shorter content cuts the
// old tail there too.
TEST(FileService, PiecesAreSavedAsOneFile) {
    TempFolder dir("zezi-services");
    const std::vector<std::string_view> pieces{"MThd", "", "track one|", "track two"};
    const std::string joined = "MThdtrack one|track two";
    ASSERT_TRUE(SaveWholeFile(dir / "new.mid", pieces));
    EXPECT_EQ(ReadBytes(dir / "new.mid"), joined);

    WriteBytes(dir / "old.mid", std::string(100, 'x'));
    ASSERT_TRUE(SaveWholeFile(dir / "old.mid", pieces, nullptr, false));
    EXPECT_EQ(ReadBytes(dir / "old.mid"), joined);

    WriteBytes(dir / "shared.mid", std::string(100, 'x'));
    fs::create_hard_link(dir / "shared.mid", dir / "second-name.mid");
    ASSERT_TRUE(SaveWholeFile(dir / "shared.mid", pieces));
    EXPECT_EQ(ReadBytes(dir / "second-name.mid"), joined);

    EXPECT_TRUE(WriteToDeviceOrPipe("/dev/null", pieces));
}

// Another user's file keeps its owner: it is written in place, not replaced by the saver's own.
TEST(FileService, AnotherUsersFileKeepsItsOwner) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can make a file of another user";
    TempFolder dir("zezi-services");
    const std::string song = dir / "song.abc";
    WriteBytes(song, "old");
    ASSERT_EQ(::chown(song.c_str(), 4321, 4321), 0);
    ASSERT_TRUE(SaveWholeFile(song, "new"));
    struct stat info {};
    ASSERT_EQ(::stat(song.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 4321u);
    EXPECT_EQ(ReadBytes(song), "new");
}

// A file without any write permission bit is not written, for root too; nor is anything but a
// regular file.
TEST(FileService, ReadOnlyFilesAndSpecialFilesAreNotWritten) {
    TempFolder dir("zezi-services");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    struct Case {
        std::string path;
        mode_t mode; // 0: left as it is
        const char* reason;
    };
    const std::vector<Case> cases = {
        {dir / "r.abc", 0444, "Permission denied"},
        {dir / "x.abc", 0555, "Permission denied"},
        {dir / "owner-read.abc", 0400, "Permission denied"},
        {dir / "fifo", 0, "not a regular file"},
    };
    for (const Case& c : cases) {
        if (c.mode != 0) {
            WriteBytes(c.path, "keep");
            ::chmod(c.path.c_str(), c.mode);
        }
        std::string reason;
        EXPECT_FALSE(SaveWholeFile(c.path, "new", &reason)) << c.path;
        EXPECT_EQ(reason, c.reason) << c.path;
        if (c.mode != 0) {
            EXPECT_EQ(ReadBytes(c.path), "keep") << c.path;
        }
    }
    EXPECT_EQ(EntryCount(dir.Path()), cases.size());
}

// Saves killed with SIGKILL at any moment leave nothing that the next save into the folder does
// not remove; temporary names of running processes and other files are left alone.
TEST(FileService, TheNextSaveRemovesWhatKilledSavesLeft) {
    TempFolder dir("zezi-services");
    const std::string song = dir / "song.abc";
    const std::string text(256 * 1024, 'c');
    for (int round = 0; round < 20; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;) {
                SaveWholeFile(song, text, nullptr, false);
                if (::write(ready[1], "s", 1) != 1)
                    ::_exit(1);
            }
        }
        char seen;
        for (int saves = 0; saves <= round % 3; ++saves)
            ASSERT_EQ(::read(ready[0], &seen, 1), 1);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ::close(ready[0]);
        ::close(ready[1]);
    }
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string stale = ".song.abc.zezi-" + std::to_string(gone) + "-abcdef";
    const std::string running = ".song.abc.zezi-" + std::to_string(::getpid()) + "-abcdef";
    for (const std::string& name : {stale, running, std::string(".other.zezi-x-abcdef")})
        WriteBytes(dir / name, "left");

    ASSERT_TRUE(SaveWholeFile(song, "final"));
    EXPECT_EQ(ReadBytes(song), "final");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{".other.zezi-x-abcdef", running, "song.abc"}));
}

TEST(Paths, SplitPathGivesDriveFolderNameAndExtension) {
    struct Case {
        const char* path;
        PathParts parts;
    };
    // The folder keeps its trailing separator; only the last dot starts the extension, and a name
    // that begins with a dot has none.
    const std::vector<Case> cases = {
        {"/home/me/tune.abc", {"", "/home/me/", "tune", ".abc"}},
        {"C:\\Scores\\a.b.abcp", {"C:", "\\Scores\\", "a.b", ".abcp"}},
        {"tune", {"", "", "tune", ""}},
        {"dir/.hidden", {"", "dir/", ".hidden", ""}},
        {"/top/", {"", "/top/", "", ""}},
    };
    for (const Case& c : cases) {
        PathParts got = SplitPath(c.path);
        EXPECT_EQ(got.drive, c.parts.drive) << c.path;
        EXPECT_EQ(got.folder, c.parts.folder) << c.path;
        EXPECT_EQ(got.name, c.parts.name) << c.path;
        EXPECT_EQ(got.extension, c.parts.extension) << c.path;
    }
}

TEST(Paths, CombineResolvesAgainstFolderAndKeepsFullPaths) {
    struct Case {
        const char* folder;
        const char* path;
        const char* combined;
    };
    // Project entries written on Windows use "\"; "." and ".." segments are resolved.
    const std::vector<Case> cases = {
        {"/p/proj", ".\\tune.abc", "/p/proj/tune.abc"},
        {"/p/proj/", "..\\other\\tune.abc", "/p/other/tune.abc"},
        {"/p/proj", "sub/./x/../tune.abc", "/p/proj/sub/tune.abc"},
        {"/p/proj", "/abs/tune.abc", "/abs/tune.abc"},
        {"/p/proj", "\\abs\\tune.abc", "/abs/tune.abc"},
        {"/p", "../../../x.abc", "/x.abc"},
        // A drive path is rooted at its drive: ".." stops there, as at "/".
        {"/p/proj", "C:\\..\\..\\x.abc", "C:/x.abc"},
        {"C:\\music", "..\\..\\x.abc", "C:/x.abc"},
        {"/p/proj", "C:\\", "C:/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CombinePath(c.folder, c.path), c.combined) << c.folder << " + " << c.path;
    EXPECT_EQ(CanonicalPath("/a/b/../c/./d/"), "/a/c/d");
}

TEST(Paths, RelativePathIsWrittenInWindowsForm) {
    struct Case {
        const char* from;
        const char* to;
        const char* relative;
    };
    // From the project file's folder to the score file: ".\" for the same folder or below, one
    // "..\" per level up, empty without a common root.
    const std::vector<Case> cases = {
        {"/p/proj/song.abcp", "/p/proj/tune.abc", ".\\tune.abc"},
        {"/p/proj/song.abcp", "/p/proj/parts/lead/tune.abc", ".\\parts\\lead\\tune.abc"},
        {"/p/proj/song.abcp", "/p/tune.abc", "..\\tune.abc"},
        {"/p/proj/song.abcp", "/q/r/tune.abc", "..\\..\\q\\r\\tune.abc"},
        {"C:\\proj\\song.abcp", "D:\\tune.abc", ""},
        {"C:\\proj\\song.abcp", "c:\\proj\\tune.abc", ".\\tune.abc"},
        {"/p/song.abcp", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RelativePath(c.from, c.to), c.relative) << c.from << " -> " << c.to;
    // Reading the relative path back against the project's folder gives the score file again.
    EXPECT_EQ(CombinePath("/p/proj", RelativePath("/p/proj/song.abcp", "/q/r/tune.abc")), "/q/r/tune.abc");
}

TEST(Paths, WorkingDirectoryMovesRelativeFiles) {
    TempFolder dir("zezi-services");
    const std::string before = GetWorkingDirectory();
    ASSERT_TRUE(SetWorkingDirectory(dir.Path().string()));
    EXPECT_EQ(fs::path(GetWorkingDirectory()), fs::canonical(dir.Path()));
    ASSERT_TRUE(WriteWholeFile("./DiduMIDI.tmp", "x"));
    EXPECT_TRUE(FileExists(dir / "DiduMIDI.tmp"));
    EXPECT_FALSE(SetWorkingDirectory(dir / "missing"));
    ASSERT_TRUE(SetWorkingDirectory(before));
}

TEST(Profile, SetKeepsForeignContentOrderAndLineEnds) {
    ProfileDocument doc("; made elsewhere\n"
                        "[Public]\n"
                        "Solo=3\n"
                        "Extra = kept\n"
                        "\n"
                        "[Foreign]\n"
                        "Z=1\r\n"
                        "A=2");
    doc.SetString("PUBLIC", "solo", "255");                          // replaces in place
    doc.SetString("Public", "New", "x");                             // after the section's last key
    doc.SetString("Tab1", "TabName", "\x83\x70\x81\x5B\x83\x67 #1"); // new section
    EXPECT_EQ(doc.Bytes(), "; made elsewhere\r\n"
                           "[Public]\r\n"
                           "Solo=255\r\n"
                           "Extra = kept\r\n"
                           "New=x\r\n"
                           "\r\n"
                           "[Foreign]\r\n"
                           "Z=1\r\n"
                           "A=2\r\n"
                           "[Tab1]\r\n"
                           "TabName=\x83\x70\x81\x5B\x83\x67 #1\r\n");
    EXPECT_EQ(doc.GetString("tab1", "TABNAME", ""), "\x83\x70\x81\x5B\x83\x67 #1");
    EXPECT_EQ(doc.GetString("Public", "Extra", ""), "kept");
    EXPECT_EQ(doc.GetInt("Foreign", "A", -1), 2);

    // A value cannot break the document into more lines.
    doc.SetString("Public", "New", "one\r\n[Public]\r\nSolo=1");
    EXPECT_EQ(doc.GetString("Public", "New", ""), "one");
    EXPECT_EQ(doc.GetInt("Public", "Solo", 0), 255);
    EXPECT_EQ(ProfileDocument(doc.Bytes()).Bytes(), doc.Bytes());
}

TEST(Profile, MissingFileGivesDefaultsAndIsCreatedOnSave) {
    TempFolder dir("zezi-services");
    const std::string ini = dir / "new.ini";
    ProfileDocument doc("[Stale]\r\n");
    std::string reason;
    EXPECT_FALSE(LoadProfileFile(ini, doc, &reason));
    EXPECT_NE(reason.find("No such file"), std::string::npos) << reason;
    EXPECT_EQ(doc.Bytes(), "");
    EXPECT_EQ(doc.GetString("Font", "Name", "def"), "def");
    EXPECT_EQ(doc.GetInt("Font", "Size", 12), 12);
    doc.SetString("Public", "Solo", "255");
    doc.SetString("Tab1", "FilePath", "");
    ASSERT_TRUE(SaveProfileFile(ini, doc));
    EXPECT_EQ(ReadBytes(ini), "[Public]\r\nSolo=255\r\n[Tab1]\r\nFilePath=\r\n");

    ProfileDocument again;
    ASSERT_TRUE(LoadProfileFile(ini, again));
    EXPECT_EQ(again.GetString("Tab1", "FilePath", "def"), ""); // present but empty
    EXPECT_EQ(again.GetInt("Tab1", "FilePath", 7), 7);         // empty gives the default
    EXPECT_FALSE(SaveProfileFile(dir / "missing/x.ini", doc, &reason));
    EXPECT_FALSE(reason.empty());
}

TEST(Profile, ReadsValuesLikeThePrivateProfileFunctions) {
    const ProfileDocument doc("[S]\r\n"
                              "  Quoted = \"  padded  \"  \r\n"
                              "Long=0123456789\r\n"
                              ";Hidden=1\r\n"
                              "Neg=-42\r\n"
                              "Hex=0x1F\r\n"
                              "Junk=12abc\r\n"
                              "Word=abc\r\n"
                              "Wrap=4294967297\r\n"
                              "Dup=first\r\n"
                              "Dup=second\r\n"
                              "[S]\r\n"
                              "Later=1\r\n");
    EXPECT_EQ(doc.GetString("S", "Quoted", ""), "  padded  ");
    EXPECT_EQ(doc.GetString("S", "Long", "", 5), "0123"); // a 5-byte buffer
    EXPECT_EQ(doc.GetString("S", "Long", ""), "0123456789");
    EXPECT_EQ(doc.GetString("S", "Hidden", "none"), "none");
    EXPECT_EQ(doc.GetString("S", "Dup", ""), "first");
    EXPECT_EQ(doc.GetString("S", "Later", "only the first section"), "only the first section");
    struct Case {
        const char* key;
        int value;
    };
    // Leading sign and digits count; reading stops at the first other character; an overlong
    // number wraps like a 32-bit register.
    const std::vector<Case> ints = {{"Neg", -42}, {"Hex", 31}, {"Junk", 12},
                                    {"Word", 0},  {"Wrap", 1}, {"Nope", 99}};
    for (const Case& c : ints)
        EXPECT_EQ(doc.GetInt("S", c.key, 99), c.value) << c.key;
}

// A CP932 trail byte can look like an ASCII letter ("ア" is 83 41): it must not fold with "a".
TEST(Profile, NamesFoldAsciiCaseButNotDoubleByteCharacters) {
    EXPECT_TRUE(ProfileNamesEqual("Tab1", "TAB1"));
    EXPECT_TRUE(ProfileNamesEqual("\x83\x41x", "\x83\x41X"));
    EXPECT_FALSE(ProfileNamesEqual("\x83\x41", "\x83\x61"));
    EXPECT_FALSE(ProfileNamesEqual("Tab1", "Tab10"));
}

TEST(Cp932, JapaneseTextRoundTrips) {
    // "パート #1 ♪ ～～ ①" in UTF-8 and CP932 (the wave dash maps to CP932's full-width tilde 81 60).
    const std::string utf8 = "\xE3\x83\x91\xE3\x83\xBC\xE3\x83\x88 #1 \xE2\x99\xAA \xEF\xBD\x9E \xE2\x91\xA0";
    const std::string cp932 = "\x83\x70\x81\x5B\x83\x67 #1 \x81\xF4 \x81\x60 \x87\x40";
    EXPECT_EQ(Utf8ToCp932(utf8), cp932);
    EXPECT_EQ(Cp932ToUtf8(cp932), utf8);
    EXPECT_EQ(Cp932ToUtf8("\\~"), "\\~"); // backslash and tilde stay ASCII
    EXPECT_EQ(Cp932ToUtf8(""), "");
}

TEST(Cp932, UnconvertibleBytesAreReplacedAndTheRestKept) {
    struct Case {
        std::string input;
        std::string output;
        bool toUtf8;
    };
    // Invalid CP932 bytes become U+FFFD one byte at a time; characters or bytes that cannot go to
    // CP932 become "?" one character at a time; the text after them always survives.
    const std::vector<Case> cases = {
        {"a\xA0"
         "b",
         "a\xEF\xBF\xBD"
         "b",
         true},
        {"a\x83", "a\xEF\xBF\xBD", true},      // cut-off double-byte character
        {"\x81\x20z", "\xEF\xBF\xBD z", true}, // bad trail byte
        {"x\xF0\x9F\x8E\xB5y", "x?y", false},  // emoji, not in CP932
        {"x\xFFy\xE3\x81", "x?y?", false},     // invalid and cut-off UTF-8
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.toUtf8 ? Cp932ToUtf8(c.input) : Utf8ToCp932(c.input), c.output);
}

} // namespace

} // namespace zezi
