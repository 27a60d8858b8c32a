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

// "Solo" selects the part that plays alone; missing, or anything but a part index or 255, means
// none (the key's absence must not make tab 1 play alone).
struct SoloCase {
    const char* line; // the Public section's key line; empty for none
    int solo;
};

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
    EXPECT_EQ(contents.Tabs[0].FilePath, dir / (deep + "/far.abc"));
    EXPECT_EQ(contents.Tabs[1].FilePath, dir / "slash/s.abc");
    EXPECT_EQ(contents.Tabs[2].FilePath, dir / "full.abc");
    EXPECT_EQ(contents.Tabs[3].TabName, longName.substr(0, 127 * 3)); // 127 characters of 2 bytes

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

TEST_F(ProjectFiles, AnUnreadableProjectChangesNothing) {
    Type("mine");
    ProjectContents contents;
    EXPECT_FALSE(LoadProjectFile(dir / "none.abcp", contents));
    EXPECT_EQ(LoadProject(ws, win, dir.Path()), 0); // a folder cannot be read as a file
    ASSERT_EQ(win.messages.size(), 1u);
    EXPECT_EQ(ws.CurrentText(), "mine");
    EXPECT_EQ(ws.Part(0).TabName, "パート #1");
}

// The save dialog opens in the last project's folder; the working directory is restored after.
class CwdRecordingWindow : public FakeWindowOps {
public:
    using FakeWindowOps::FakeWindowOps;
    std::vector<std::string> folders;
    std::optional<FileChoice> FileDialog(const FileDialogRequest& request) override {
        folders.push_back(GetWorkingDirectory());
        return FakeWindowOps::FileDialog(request);
    }
};

TEST_F(ProjectFiles, SaveDialogStartsInTheLastProjectsFolder) {
    CwdRecordingWindow window(&ws);
    fs::create_directories(dir / "last");
    ws.ProjectPath = dir / "last/x.abcp";
    ws.ProjectFileName = "x.abcp";
    const std::string before = GetWorkingDirectory();
    EXPECT_EQ(OnSaveProject(ws, window), 0); // cancelled
    ASSERT_EQ(window.folders.size(), 1u);
    EXPECT_EQ(window.folders[0], dir / "last");
    EXPECT_EQ(window.dialogs[0].initialName, "x.abcp");
    EXPECT_EQ(GetWorkingDirectory(), before);
}

} // namespace
