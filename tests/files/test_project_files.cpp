// Project files against a fake window: project files and dialog answers in; tabs, solo and written files out.
#include "files/ProjectFiles.h"

#include "FileTestHelpers.h"
#include "files/Cp932.h"
#include "files/Paths.h"
#include "files/ScoreFiles.h"
#include "support/FakeWindowOps.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>

#include <sys/stat.h>

namespace zezi {

namespace fs = std::filesystem;

namespace {

class ProjectFiles : public ::testing::Test {
protected:
    CPartWorkspace ws;
    FakeWindowOps win{&ws};
    TempFolder dir;

    ProjectFiles() {
        for (int i = 0; i < CPartWorkspace::Count; ++i) {
            ws.Select(i);
            ws.Current().TabName = "パート #" + std::to_string(i + 1);
        }
        ws.Select(0);
    }

    void Type(const std::string& text) { ws.RecordEdit({int(text.size()), int(text.size())}, text); }

    static FileChoice Choice(const std::string& path) { return {path, fs::path(path).filename().string()}; }

    // The fixture project with its score files, copied so that it can be saved over.
    std::string CopyJapaneseProject() {
        fs::copy(TestData("ja"), dir / "ja", fs::copy_options::recursive);
        return dir / "ja/project.abcp";
    }
};

std::string Cp932(const std::string& utf8) {
    return Utf8ToCp932(utf8);
}

TEST_F(ProjectFiles, AFreshStartWritesEveryTabInOrder) {
    const std::string project = dir / "new.abcp";
    win.choices = {Choice(project)};
    ASSERT_EQ(OnSaveProject(ws, win), 1);

    ASSERT_EQ(win.dialogs.size(), 1u); // no tab has text, so no score file is asked for
    const FileDialogRequest& dialog = win.dialogs[0];
    EXPECT_TRUE(dialog.save);
    EXPECT_EQ(dialog.initialName, "");
    EXPECT_EQ(dialog.defaultExtension, "abcp");
    ASSERT_EQ(dialog.filters.size(), 1u);
    EXPECT_EQ(dialog.filters[0].label, "ABCプロジェクトファイル(*.abcp)");
    EXPECT_EQ(dialog.filters[0].pattern, "*.abcp");

    std::string expected = "[Public]\r\nSolo=255\r\n";
    for (int i = 1; i <= 18; ++i)
        expected += "[Tab" + std::to_string(i) + "]\r\nTabName=" + Cp932("パート #" + std::to_string(i)) +
                    "\r\nProgram=0\r\nSession=0\r\nFilePath=\r\n";
    EXPECT_EQ(ReadBytes(project), expected);
    EXPECT_EQ(ws.ProjectPath, project);
    EXPECT_EQ(ws.ProjectFileName, "new.abcp");
}

// FilePath is written relative to the project with "\" separators: ".\" for the project's folder
// and its subfolders, one "..\" per level above. A CP932 name whose second byte is "\" survives.
TEST_F(ProjectFiles, SavingWritesModifiedTabsAndRelativePaths) {
    const std::string project = dir / "p/song.abcp";
    fs::create_directories(dir / "p/sub");
    ws.Select(1);
    Type("CDEF");
    ws.Select(2);
    ws.Current().FilePath = dir / "p/sub/ソロ.abc";
    ws.Current().FileTitle = "ソロ";
    ws.Select(3);
    ws.Current().FilePath = dir / "up.abc";
    ws.Current().FileTitle = "up";
    ws.SetPartProgram(3, 300);
    ws.Current().Session = 1;
    ws.Select(4);
    ws.Current().Modified = 1; // modified but empty: keys only, no score file
    ws.Select(6);

    win.choices = {Choice(project), Choice(dir / "p/tab2.abc")};
    ASSERT_EQ(OnSaveProject(ws, win), 1);

    ASSERT_EQ(win.dialogs.size(), 2u);
    EXPECT_EQ(win.dialogs[1].initialName, "パート #2");
    EXPECT_EQ(ReadBytes(dir / "p/tab2.abc"), "CDEF");
    EXPECT_EQ(ws.Part(1).Modified, 0);
    EXPECT_EQ(ws.CurrentIndex(), 6);

    const std::string text = ReadBytes(project);
    EXPECT_NE(text.find("[Tab2]\r\nTabName=" + Cp932("パート #2") +
                        "\r\nProgram=0\r\nSession=1\r\nFilePath=.\\tab2.abc\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("FilePath=.\\sub\\" + Cp932("ソロ") + ".abc\r\n"), std::string::npos);
    EXPECT_NE(text.find("[Tab4]\r\nTabName=" + Cp932("パート #4") +
                        "\r\nProgram=300\r\nSession=1\r\nFilePath=..\\up.abc\r\n"),
              std::string::npos);
    EXPECT_NE(
        text.find("[Tab5]\r\nTabName=" + Cp932("パート #5") + "\r\nProgram=0\r\nSession=0\r\nFilePath=\r\n"),
        std::string::npos);
}

TEST_F(ProjectFiles, OpeningTheJapaneseFixtureRestoresEveryTab) {
    const std::string project = TestData("ja/project.abcp");
    ws.Select(5);
    win.choices = {Choice(project)};
    ASSERT_EQ(OnOpenProject(ws, win), 1);

    EXPECT_EQ(ws.ProjectPath, project);
    EXPECT_EQ(ws.ProjectFileName, "project.abcp");
    EXPECT_EQ(ws.Solo, 2);
    EXPECT_EQ(ws.CurrentIndex(), 0);
    EXPECT_EQ(win.selectedTab, 0);
    EXPECT_EQ(win.tabNameBox, "メロディ"); // tab 1 is shown

    const CPartRecord& melody = ws.Part(0);
    EXPECT_EQ(melody.TabName, "メロディ");
    EXPECT_EQ(melody.Text(), ReadBytes(TestData("ja/メロディ.abc")));
    EXPECT_EQ(melody.Program, 73);
    EXPECT_EQ(melody.Session, 1);
    EXPECT_EQ(melody.FilePath, TestData("ja/メロディ.abc"));
    EXPECT_EQ(melody.FileTitle, "メロディ");

    const CPartRecord& accomp = ws.Part(1);
    EXPECT_EQ(accomp.TabName, "伴奏");
    EXPECT_EQ(accomp.Text(), ReadBytes(TestData("ja/sub/伴奏.abc")));
    EXPECT_EQ(accomp.Session, 0); // the project's include flag, although a file was loaded

    const CPartRecord& drums = ws.Part(2); // its file is missing
    EXPECT_EQ(drums.TabName, "ドラム");
    EXPECT_EQ(drums.Program, 200);
    EXPECT_TRUE(ws.IsBlank(2));
    EXPECT_TRUE(drums.FilePath.empty());
    ASSERT_EQ(win.messages.size(), 1u);
    EXPECT_EQ(win.messages[0].text,
              "タブ 3 に設定されたABCファイルが読み込めませんでした。空白の状態で処理を続行します。");
    EXPECT_EQ(win.messages[0].caption, "ファイル読み込み不可");
    EXPECT_EQ(win.messages[0].icon, MsgIcon::Warning);

    const CPartRecord& solo = ws.Part(3); // "..\ja\ソロ.abc": a "\" is the second byte of "ソ"
    EXPECT_EQ(solo.TabName, "ソロ");
    EXPECT_EQ(solo.Text(), "GABc\r\n");
    EXPECT_EQ(solo.Program, 300);

    for (int i = 4; i < CPartWorkspace::Count; ++i) {
        EXPECT_EQ(ws.Part(i).TabName, "") << i;
        EXPECT_TRUE(ws.IsBlank(i)) << i;
        EXPECT_EQ(ws.Part(i).Program, 0) << i;
        EXPECT_EQ(win.captions[i], "") << i;
    }
    for (int i = 0; i < CPartWorkspace::Count; ++i) {
        EXPECT_EQ(ws.Part(i).Modified, 0) << i;
        EXPECT_FALSE(ws.Part(i).History.CanUndo()) << i;
    }
    EXPECT_EQ(win.captions[0], "メロディ");
}

TEST_F(ProjectFiles, ASavedProjectReopensWithEveryTabRestored) {
    const std::string project = CopyJapaneseProject();
    ASSERT_EQ(LoadProject(ws, win, project), 1);
    ws.Select(0);
    Type("CDEF\r\n");
    ws.Select(4);
    ws.Current().TabName = "新しい";
    ws.SetPartProgram(4, 40);
    win.choices = {Choice(project)};
    ASSERT_EQ(OnSaveProject(ws, win), 1);

    const std::string text = ReadBytes(project);
    EXPECT_NE(text.find("FilePath=.\\" + Cp932("メロディ") + ".abc\r\n"), std::string::npos);
    EXPECT_NE(text.find("FilePath=.\\sub\\" + Cp932("伴奏") + ".abc\r\n"), std::string::npos);
    EXPECT_NE(text.find("FilePath=.\\" + Cp932("ソロ") + ".abc\r\n"), std::string::npos);

    CPartWorkspace again;
    FakeWindowOps other(&again);
    ASSERT_EQ(LoadProject(again, other, project), 1);
    EXPECT_TRUE(other.messages.empty()); // the missing file of tab 3 is no longer named
    EXPECT_EQ(again.Solo, ws.Solo);
    for (int i = 0; i < CPartWorkspace::Count; ++i) {
        EXPECT_EQ(again.Part(i).TabName, ws.Part(i).TabName) << i;
        EXPECT_EQ(again.Part(i).Program, ws.Part(i).Program) << i;
        EXPECT_EQ(again.Part(i).Session, ws.Part(i).Session) << i;
        EXPECT_EQ(again.Part(i).Text(), ws.Part(i).Text()) << i;
        EXPECT_EQ(again.Part(i).FilePath, ws.Part(i).FilePath) << i;
    }
    EXPECT_EQ(again.Part(0).Text(), "CDEF\r\n");
}

// A score file that exists but cannot be read (here: over the 16 MiB a score may have) empties its
// tab with the missing-file warning, right after the user agreed to discard the edits, but the
// project keeps naming it: the next save neither writes the old edits into it nor forgets it.
TEST_F(ProjectFiles, AnUnreadableScoreFileEmptiesItsTabButStaysNamed) {
    const std::string project = dir / "p.abcp";
    WriteBytes(dir / "huge.abc", "");
    fs::resize_file(dir / "huge.abc", (16u << 20) + 1);
    WriteBytes(project, "[Tab1]\r\nTabName=big\r\nFilePath=.\\huge.abc\r\n");
    ws.Current().FilePath = dir / "old.abc";
    ws.Current().FileTitle = "old";
    Type("edits");
    win.answers = {ANSWER_YES};
    win.choices = {Choice(project)};
    ASSERT_EQ(OnOpenProject(ws, win), 1);

    ASSERT_EQ(win.messages.size(), 2u); // the discard question, then the warning only
    EXPECT_EQ(win.messages[1].text,
              "タブ 1 に設定されたABCファイルが読み込めませんでした。空白の状態で処理を続行します。");
    const CPartRecord& part = ws.Part(0);
    EXPECT_TRUE(part.Text().empty());
    EXPECT_EQ(part.Modified, 0);
    EXPECT_EQ(part.TabName, "big");
    EXPECT_EQ(part.FilePath, dir / "huge.abc");
    EXPECT_TRUE(part.FileTitle.empty()); // Save Score asks for a name instead of writing there
    EXPECT_EQ(win.scoreBox, "");

    win.choices = {Choice(project)};
    ASSERT_EQ(OnSaveProject(ws, win), 1);
    EXPECT_EQ(fs::file_size(dir / "huge.abc"), (16u << 20) + 1);
    EXPECT_FALSE(fs::exists(dir / "old.abc"));
    EXPECT_NE(ReadBytes(project).find("[Tab1]\r\nTabName=big\r\nFilePath=.\\huge.abc\r\n"),
              std::string::npos);
}

// "Solo" selects the part that plays alone; missing, or anything but a part index or 255, means
// none (the key's absence must not make tab 1 play alone).
struct SoloCase {
    const char* line; // the Public section's key line; empty for none
    int solo;
};

// The key line and what it reads as stand for the case in the test list.
void PrintTo(const SoloCase& c, std::ostream* os) {
    *os << (*c.line ? c.line : "no Solo line") << " reads ";
    if (c.solo == kNoSolo)
        *os << "none";
    else
        *os << c.solo;
}

class ProjectSolo : public ProjectFiles, public ::testing::WithParamInterface<SoloCase> {};

TEST_P(ProjectSolo, ReadsAPartIndexOrNone) {
    const std::string project = dir / "solo.abcp";
    WriteBytes(project, std::string("[Public]\r\n") + GetParam().line + "\r\n[Tab1]\r\nTabName=a\r\n");
    ProjectContents contents;
    ASSERT_TRUE(LoadProjectFile(project, contents));
    EXPECT_EQ(contents.Solo, GetParam().solo);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProjectSolo,
                         ::testing::Values(SoloCase{"", kNoSolo}, SoloCase{"Solo=0", 0},
                                           SoloCase{"Solo=3", 3}, SoloCase{"Solo=17", 17},
                                           SoloCase{"Solo=18", kNoSolo}, SoloCase{"Solo=-1", kNoSolo},
                                           SoloCase{"Solo=255", kNoSolo}, SoloCase{"Solo=1000", kNoSolo}));

// A "Program" the catalogue does not hold becomes 0 (General MIDI program 1): kept, it would write
// program changes with data bytes of 0x80 or more, or wrap into a drum value (65736).
TEST_F(ProjectFiles, ProgramsOutsideTheCatalogueReadAsZero) {
    struct Case {
        const char* stored;
        int program;
    };
    const std::vector<Case> cases = {{"0", 0},     {"127", 127},      {"200", 200},      {"201", 201},
                                     {"300", 300}, {"338", 338},      {"-1", 0},         {"128", 0},
                                     {"199", 0},   {"202", 0},        {"299", 0},        {"339", 0},
                                     {"65736", 0}, {"2147483647", 0}, {"-2147483648", 0}};
    for (const Case& c : cases) {
        const std::string project = dir / "program.abcp";
        WriteBytes(project, std::string("[Tab1]\r\nProgram=") + c.stored + "\r\n");
        ProjectContents contents;
        ASSERT_TRUE(LoadProjectFile(project, contents));
        EXPECT_EQ(contents.tabs[0].Program, c.program) << c.stored;
    }
}

TEST_F(ProjectFiles, ASoloFromTheProjectMarksThatPartAndShowsTabOne) {
    const std::string project = dir / "solo.abcp";
    WriteBytes(project, "[Public]\r\nSolo=3\r\n");
    ws.Select(7);
    ASSERT_EQ(LoadProject(ws, win, project), 1);
    EXPECT_EQ(ws.Solo, 3);
    EXPECT_EQ(ws.Part(3).NeedsRewrite, 1);
    EXPECT_EQ(ws.CurrentIndex(), 0);
    EXPECT_EQ(win.CallCount("ShowCurrentPart"), 1);
    for (int i = 0; i < CPartWorkspace::Count; ++i) // no section: empty and nameless, no warning
        EXPECT_EQ(ws.Part(i).TabName, "") << i;
    EXPECT_TRUE(win.messages.empty());
}

TEST_F(ProjectFiles, ConfirmDiscardAllAsksOnceAndNoChangesNothing) {
    EXPECT_TRUE(ConfirmDiscardAll(ws, win));
    EXPECT_TRUE(win.messages.empty());

    ws.Select(3);
    Type("four");
    ws.Select(8);
    Type("nine");
    ws.Select(5);
    win.answers = {ANSWER_NO};
    win.choices = {Choice(TestData("ja/project.abcp"))};
    EXPECT_EQ(OnOpenProject(ws, win), 0);
    ASSERT_EQ(win.messages.size(), 1u);
    EXPECT_EQ(win.messages[0].text, "現在の全タブの編集内容が破棄されます。よろしいですか？");
    EXPECT_EQ(win.messages[0].caption, "ABCファイルを開く");
    EXPECT_EQ(win.messages[0].buttons, MsgButtons::YesNo);
    EXPECT_TRUE(win.dialogs.empty());
    EXPECT_EQ(ws.CurrentIndex(), 5);
    EXPECT_EQ(ws.Part(3).Text(), "four");
    EXPECT_EQ(ws.Part(8).Modified, 1);
    EXPECT_TRUE(ws.ProjectPath.empty());
}

// Paths as other programs write them: "/" separators, full paths, and values longer than 255
// bytes, which are read whole. Tab names are cut to 255 bytes, never inside a character.
TEST_F(ProjectFiles, ReadsPathsWholeAndCutsLongNamesAtACharacter) {
    std::string deep = "d";
    while (deep.size() < 300)
        deep += "/folder-with-a-long-name";
    WriteBytes(dir / (deep + "/far.abc"), "far");
    WriteBytes(dir / "slash/s.abc", "slash");
    WriteBytes(dir / "full.abc", "full");
    std::string longName;
    for (int i = 0; i < 200; ++i)
        longName += "あ";

    const std::string project = dir / "paths.abcp";
    WriteBytes(project, "[Tab1]\r\nFilePath=.\\" + deep +
                            "/far.abc\r\n[Tab2]\r\nFilePath=./slash/s.abc\r\n[Tab3]\r\n"
                            "FilePath=" +
                            (dir / "full.abc") + "\r\n[Tab4]\r\nTabName=" + Cp932(longName) + "\r\n");
    ProjectContents contents;
    ASSERT_TRUE(LoadProjectFile(project, contents));
    EXPECT_EQ(contents.tabs[0].FilePath, dir / (deep + "/far.abc"));
    EXPECT_EQ(contents.tabs[1].FilePath, dir / "slash/s.abc");
    EXPECT_EQ(contents.tabs[2].FilePath, dir / "full.abc");
    EXPECT_EQ(contents.tabs[3].TabName, longName.substr(0, 127 * 3)); // 127 characters of 2 bytes

    ASSERT_EQ(LoadProject(ws, win, project), 1);
    EXPECT_EQ(ws.Part(0).Text(), "far");
    EXPECT_EQ(ws.Part(1).Text(), "slash");
    EXPECT_EQ(ws.Part(2).Text(), "full");
    EXPECT_TRUE(win.messages.empty());
}

TEST_F(ProjectFiles, SavingKeepsForeignKeysAndReplacesOnlyOurs) {
    const std::string project = dir / "old.abcp";
    WriteBytes(project, "; made elsewhere\r\n[Extra]\r\nKey=kept\r\n[Tab1]\r\nTabName=old\r\nColor=red\r\n");
    win.choices = {Choice(project)};
    ASSERT_EQ(OnSaveProject(ws, win), 1);
    const std::string text = ReadBytes(project);
    EXPECT_EQ(text.rfind("; made elsewhere\r\n[Extra]\r\nKey=kept\r\n[Tab1]\r\nTabName=" +
                             Cp932("パート #1") + "\r\nColor=red\r\nProgram=0\r\n",
                         0),
              0u);
    EXPECT_NE(text.find("[Public]\r\nSolo=255\r\n"), std::string::npos);
}

// The project is built in memory and written once: the temporary folder plays no part, even when
// it is missing.
TEST_F(ProjectFiles, SavingNeedsNoTemporaryFolder) {
    const char* old = std::getenv("TMPDIR");
    const std::string kept = old ? old : "";
    ::setenv("TMPDIR", (dir / "missing-temp").c_str(), 1);
    const std::string project = dir / "p.abcp";
    WriteBytes(project, "[Extra]\nKey=kept\n");
    win.choices = {Choice(project)};
    const int saved = OnSaveProject(ws, win);
    old ? ::setenv("TMPDIR", kept.c_str(), 1) : ::unsetenv("TMPDIR");
    ASSERT_EQ(saved, 1);
    EXPECT_TRUE(win.messages.empty());
    EXPECT_EQ(ReadBytes(project).rfind("[Extra]\r\nKey=kept\r\n[Public]\r\nSolo=255\r\n[Tab1]\r\n", 0), 0u);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"p.abcp"}));
}

// A score file whose name CP932 cannot hold, or which holds a "\", would read back as another
// file: the rest is saved, those tabs get no "FilePath", and one message lists them.
TEST_F(ProjectFiles, FileNamesAProjectCannotHoldAreListedNotWrongedInTheFile) {
    const std::string project = dir / "p.abcp";
    const std::vector<std::pair<int, std::string>> files = {
        {0, "Müller.abc"}, {1, "fine.abc"}, {2, "a\\b.abc"}, {4, "日本語.abc"}, {6, "♫.abc"}};
    for (const auto& [tab, name] : files) {
        ws.Select(tab);
        ws.Current().FilePath = dir / name;
        ws.Current().FileTitle = fs::path(name).stem().string();
    }
    win.choices = {Choice(project)};
    ASSERT_EQ(OnSaveProject(ws, win), 1);

    ASSERT_EQ(win.messages.size(), 1u);
    EXPECT_EQ(win.messages[0].text,
              "タブ 1, 3, 7 に設定されたABCファイルの名前はプロジェクトファイルに書き込めない"
              "文字を含むため、記録されませんでした。");
    EXPECT_EQ(win.messages[0].caption, "ABCファイルの保存");
    EXPECT_EQ(win.messages[0].icon, MsgIcon::Warning);
    ProjectContents contents;
    ASSERT_TRUE(LoadProjectFile(project, contents));
    const std::vector<std::string> stored = {"", dir / "fine.abc", "", "", dir / "日本語.abc", "", ""};
    for (std::size_t i = 0; i < stored.size(); ++i)
        EXPECT_EQ(contents.tabs[i].FilePath, stored[i]) << i;
    EXPECT_EQ(ReadBytes(project).find('?'), std::string::npos);
}

// A project that cannot be written (a folder of that name, a name under a regular file) is
// reported, and what was there stays.
TEST_F(ProjectFiles, AFailedProjectSaveIsReported) {
    fs::create_directories(dir / "taken.abcp");
    WriteBytes(dir / "plain", "keep");
    for (const std::string& target : {dir / "taken.abcp", dir / "plain/p.abcp"}) {
        win.messages.clear();
        win.choices = {Choice(target)};
        EXPECT_EQ(OnSaveProject(ws, win), 0) << target;
        ASSERT_EQ(win.messages.size(), 1u);
        EXPECT_EQ(win.messages[0].text, "ABCファイルを書き込めません。");
        EXPECT_EQ(ws.ProjectPath, target); // named, as after any partly successful save
    }
    EXPECT_TRUE(fs::is_directory(dir / "taken.abcp"));
    EXPECT_EQ(ReadBytes(dir / "plain"), "keep");
}

// Missing, a folder, a FIFO, a device or a file over 1 MiB: the open-failure message, nothing changed.
TEST_F(ProjectFiles, AnUnreadableProjectChangesNothing) {
    Type("mine");
    ASSERT_EQ(::mkfifo((dir / "fifo.abcp").c_str(), 0600), 0);
    WriteBytes(dir / "huge.abcp", "[Public]\r\nSolo=3\r\n");
    fs::resize_file(dir / "huge.abcp", (1u << 20) + 1);
    for (const std::string& bad : {dir / "none.abcp", dir.Path().string(), dir / "fifo.abcp",
                                   std::string("/dev/zero"), dir / "huge.abcp"}) {
        ProjectContents contents;
        EXPECT_FALSE(LoadProjectFile(bad, contents)) << bad;
        win.messages.clear();
        EXPECT_EQ(LoadProject(ws, win, bad), 0) << bad;
        ASSERT_EQ(win.messages.size(), 1u) << bad;
        EXPECT_EQ(win.messages[0].text, "ABCファイルをオープンできません。");
        EXPECT_EQ(ws.CurrentText(), "mine");
        EXPECT_EQ(ws.Part(0).TabName, "パート #1");
        EXPECT_EQ(ws.Solo, kNoSolo);
    }
}

// The save dialog proposes the open project: its name in its folder; the working directory is
// not touched.
TEST_F(ProjectFiles, SaveDialogProposesTheOpenProject) {
    fs::create_directories(dir / "last");
    ws.ProjectPath = dir / "last/x.abcp";
    ws.ProjectFileName = "x.abcp";
    const std::string before = GetWorkingDirectory();
    EXPECT_EQ(OnSaveProject(ws, win), 0); // cancelled
    ASSERT_EQ(win.dialogs.size(), 1u);
    EXPECT_EQ(win.dialogs[0].startFolder, dir / "last/");
    EXPECT_EQ(win.dialogs[0].initialName, "x.abcp");
    EXPECT_EQ(GetWorkingDirectory(), before);

    // Without a project the window chooses the folder.
    ws.ProjectPath.clear();
    ws.ProjectFileName.clear();
    OnSaveProject(ws, win);
    ASSERT_EQ(win.dialogs.size(), 2u);
    EXPECT_EQ(win.dialogs[1].startFolder, "");
}

} // namespace

} // namespace zezi
