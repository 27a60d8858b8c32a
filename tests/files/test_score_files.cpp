// Score-file commands against a fake window: files and dialog answers in; part state, controls and files out.
#include "files/ScoreFiles.h"

#include "FileTestHelpers.h"
#include "support/FakeWindowOps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <set>

#include <sys/stat.h>

namespace zezi {

namespace {

class ScoreFiles : public ::testing::Test {
protected:
    CPartWorkspace ws;
    FakeWindowOps win{&ws};
    TempFolder dir;

    ScoreFiles() {
        for (int i = 0; i < CPartWorkspace::Count; ++i) {
            ws.Select(i);
            ws.Current().TabName = "パート #" + std::to_string(i + 1);
        }
        ws.Select(0);
    }

    // The user typed text into the current part.
    void Type(const std::string& text) { ws.RecordEdit({int(text.size()), int(text.size())}, text); }

    static FileChoice Choice(const std::string& path) {
        return {path, std::filesystem::path(path).filename().string()};
    }
};

TEST_F(ScoreFiles, OpeningNamesTheTabIncludesThePartAndClearsUndo) {
    const std::string song = dir / "song.abc";
    WriteBytes(song, "CDEF\r\nGABc\r\n");
    Type("x");
    win.answers = {ANSWER_YES};
    win.choices = {Choice(song)};

    ASSERT_EQ(OnOpenScore(ws, win), 1);

    ASSERT_EQ(win.messages.size(), 1u); // the discard question, then the dialog
    EXPECT_EQ(win.messages[0].text, "現在の編集内容が破棄されます。よろしいですか？");
    EXPECT_EQ(win.messages[0].caption, "ABCファイルを開く");
    EXPECT_EQ(win.messages[0].buttons, MsgButtons::YesNo);
    const FileDialogRequest& dialog = win.dialogs.at(0);
    EXPECT_FALSE(dialog.save);
    EXPECT_EQ(dialog.initialName, "*.abc");
    EXPECT_EQ(dialog.defaultExtension, "");
    ASSERT_EQ(dialog.filters.size(), 2u);
    EXPECT_EQ(dialog.filters[0].label, "ABCファイル(*.abc)");
    EXPECT_EQ(dialog.filters[0].pattern, "*.abc");
    EXPECT_EQ(dialog.filters[1].label, "全てのファイル(*.*)");
    EXPECT_EQ(dialog.filters[1].pattern, "*.*");

    const CPartRecord& part = ws.Current();
    EXPECT_EQ(part.Text(), "CDEF\r\nGABc\r\n"); // line ends untouched
    EXPECT_EQ(part.History.EntryCount(), 1u);
    EXPECT_TRUE(part.History.IsAtSaved());
    EXPECT_EQ(part.FilePath, song);
    EXPECT_EQ(part.FileTitle, "song");
    EXPECT_EQ(part.TabName, "song");
    EXPECT_EQ(part.Modified, 0);
    EXPECT_EQ(part.Session, 1);
    EXPECT_EQ(part.NeedsConversion, 1);
    EXPECT_EQ(part.NeedsRewrite, 1);
    EXPECT_EQ(win.captions[0], "song");
    EXPECT_EQ(win.tabNameBox, "song");
    EXPECT_EQ(win.scoreBox, part.Text());
    EXPECT_EQ(win.includeBox, true);
    EXPECT_FALSE(win.editItems[ID_EDIT_UNDO]);
    EXPECT_FALSE(win.editItems[ID_EDIT_REDO]);
}

TEST_F(ScoreFiles, OpenScoreStopsAtNoOrACancelledDialog) {
    Type("held");
    win.answers = {ANSWER_NO};
    EXPECT_EQ(OnOpenScore(ws, win), 0);
    EXPECT_TRUE(win.dialogs.empty());

    win.answers = {ANSWER_YES}; // then the dialog is cancelled
    EXPECT_EQ(OnOpenScore(ws, win), 0);
    EXPECT_EQ(win.dialogs.size(), 1u);
    EXPECT_EQ(ws.CurrentText(), "held");
    EXPECT_EQ(ws.Current().Modified, 1);
}

TEST_F(ScoreFiles, TextEndsAtTheFirstZeroByte) {
    ASSERT_EQ(LoadScoreFile(ws, win, TestData("zero.abc")), 1);
    EXPECT_EQ(ws.CurrentText(), "CDE");
}

TEST_F(ScoreFiles, CrLfFixtureLoadsAsItsBytes) {
    ASSERT_EQ(LoadScoreFile(ws, win, TestData("crlf.abc")), 1);
    EXPECT_EQ(ws.CurrentText(), ReadBytes(TestData("crlf.abc")));
    EXPECT_NE(ws.CurrentText().find("\r\n"), std::string::npos);
}

// A file that cannot be read (missing, a folder, a FIFO or device, a file over 16 MiB) leaves the
// part, its controls and its caption exactly as they were, so the next save cannot overwrite that
// file with the old text.
TEST_F(ScoreFiles, FailedOpenLeavesThePartAsItWas) {
    const std::string own = dir / "own.abc";
    ws.Current().FilePath = own;
    ws.Current().FileTitle = "own";
    Type("A");
    Type("AB");
    win.SetScoreBoxText("AB");
    const std::string caption = win.captions[0];
    ASSERT_EQ(caption, "*パート #1");

    ASSERT_EQ(::mkfifo((dir / "fifo.abc").c_str(), 0600), 0);
    WriteBytes(dir / "huge.abc", "");
    std::filesystem::resize_file(dir / "huge.abc", (16u << 20) + 1);
    for (const std::string& bad : {dir / "missing.abc", dir.Path().string(), dir / "fifo.abc",
                                   std::string("/dev/zero"), dir / "huge.abc"}) {
        win.messages.clear();
        EXPECT_EQ(OpenIntoCurrent(ws, win, bad), 0) << bad;
        ASSERT_EQ(win.messages.size(), 1u);
        EXPECT_EQ(win.messages[0].text, "ABCファイルをオープンできません。");
        EXPECT_EQ(win.messages[0].caption, "ABCファイルを開く");
        EXPECT_EQ(win.messages[0].icon, MsgIcon::Error);

        const CPartRecord& part = ws.Current();
        EXPECT_EQ(part.Text(), "AB");
        EXPECT_EQ(part.History.EntryCount(), 3u);
        EXPECT_EQ(part.FilePath, own);
        EXPECT_EQ(part.FileTitle, "own");
        EXPECT_EQ(part.TabName, "パート #1");
        EXPECT_EQ(part.Modified, 1);
        EXPECT_EQ(win.captions[0], caption);
        EXPECT_EQ(win.scoreBox, "AB");
    }
}

// A file loaded and saved without an edit is written back byte for byte, CP932 and CR LF included.
TEST_F(ScoreFiles, LoadAndSaveWithoutEditKeepsEveryByte) {
    const std::string copy = dir / "メロディ.abc";
    const std::string original = ReadBytes(TestData("ja/メロディ.abc"));
    ASSERT_FALSE(original.empty());
    WriteBytes(copy, original);

    ASSERT_EQ(OpenIntoCurrent(ws, win, copy), 1);
    EXPECT_EQ(ws.Current().TabName, "メロディ");
    WriteBytes(copy, "changed meanwhile");
    std::filesystem::permissions(copy,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    ASSERT_EQ(OnSaveScore(ws, win), 1);
    EXPECT_TRUE(win.dialogs.empty());
    EXPECT_EQ(ReadBytes(copy), original);
    // The file is replaced, but keeps its permissions.
    EXPECT_EQ(std::filesystem::status(copy).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(ScoreFiles, SaveOfANewPartAsksForANameOnceAndKeepsTheTabName) {
    ws.Select(2);
    Type("CDEF");
    const std::string melody = dir / "melody.abc";
    win.choices = {Choice(melody)};

    ASSERT_EQ(OnSaveScore(ws, win), 1);
    const FileDialogRequest& dialog = win.dialogs.at(0);
    EXPECT_TRUE(dialog.save);
    EXPECT_EQ(dialog.initialName, "パート #3");
    EXPECT_EQ(dialog.defaultExtension, "abc");
    EXPECT_EQ(dialog.filters.size(), 2u);
    EXPECT_EQ(ReadBytes(melody), "CDEF");

    CPartRecord& part = ws.Current();
    EXPECT_EQ(part.TabName, "パート #3");
    EXPECT_EQ(part.FileTitle, "melody.abc");
    EXPECT_EQ(part.FilePath, melody);
    EXPECT_EQ(part.Modified, 0);
    EXPECT_EQ(win.captions[2], "パート #3");
    EXPECT_TRUE(part.History.IsAtSaved());

    // The next save writes without a dialog; undoing back to the saved text is unmodified again.
    Type("CDEFG");
    EXPECT_EQ(win.captions[2], "*パート #3");
    ws.Undo();
    EXPECT_EQ(part.Modified, 0);
    EXPECT_EQ(win.captions[2], "パート #3");
    ws.Redo();
    ASSERT_EQ(OnSaveScore(ws, win), 1);
    EXPECT_EQ(win.dialogs.size(), 1u);
    EXPECT_EQ(ReadBytes(melody), "CDEFG");
}

TEST_F(ScoreFiles, SaveAsStoresACanonicalPath) {
    Type("C");
    std::filesystem::create_directories(dir / "sub");
    win.choices = {FileChoice{dir / "sub/../tune.abc", "tune.abc"}};
    ASSERT_EQ(OnSaveScoreAs(ws, win), 1);
    EXPECT_EQ(ws.Current().FilePath, dir / "tune.abc");
    EXPECT_EQ(ReadBytes(dir / "tune.abc"), "C");
}

TEST_F(ScoreFiles, CancelledSaveAsChangesNothing) {
    Type("C");
    EXPECT_EQ(OnSaveScoreAs(ws, win), 0);
    EXPECT_TRUE(ws.Current().FilePath.empty());
    EXPECT_EQ(ws.Current().Modified, 1);
}

// Targets that cannot be written, even by root: a folder, a name under a regular file, and a file
// without write permission. The save is reported, nothing on disk is destroyed, and the part stays
// modified.
TEST_F(ScoreFiles, FailedSaveShowsTheMessageAndKeepsWhatWasThere) {
    const std::string folder = dir / "taken.abc";
    std::filesystem::create_directories(folder);
    WriteBytes(folder + "/inside.txt", "keep");
    const std::string plain = dir / "plain.txt";
    WriteBytes(plain, "keep");
    const std::string readOnly = dir / "read-only.abc";
    WriteBytes(readOnly, "keep");
    ::chmod(readOnly.c_str(), 0444);

    Type("CDEF");
    for (const std::string& target : {folder, plain + "/x.abc", readOnly}) {
        win.messages.clear();
        win.choices = {FileChoice{target, "x.abc"}};
        EXPECT_EQ(OnSaveScoreAs(ws, win), 0) << target;
        ASSERT_EQ(win.messages.size(), 1u);
        EXPECT_EQ(win.messages[0].text, "ABCファイルを書き込めません。");
        EXPECT_EQ(win.messages[0].caption, "ABCファイルの保存");
        EXPECT_EQ(win.messages[0].icon, MsgIcon::Error);
        EXPECT_EQ(ws.Current().Modified, 1);
        EXPECT_EQ(ws.Current().FilePath, target); // the chosen name stays, as after any Save As
        EXPECT_EQ(win.captions[0], "*パート #1");
    }
    EXPECT_EQ(ReadBytes(folder + "/inside.txt"), "keep");
    EXPECT_EQ(ReadBytes(plain), "keep");
    EXPECT_EQ(ReadBytes(readOnly), "keep");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 3); // no leftovers
}

// Dropping several files fills the blank parts from tab 1 on, in the order of the drop: a part
// that is still blank after a file (empty or unreadable) takes the next one, parts holding text
// are passed over, files beyond tab 18 are ignored, and the current part stays current.
struct DropCase {
    const char* what;
    std::set<int> blank; // the other parts hold text
    int current;
    std::vector<std::string> files;                  // contents; "?" is a file that does not exist
    std::vector<std::pair<int, std::string>> loaded; // part -> text afterwards
};

// The case's name stands for it in the test list, so that its name is readable and stable.
void PrintTo(const DropCase& c, std::ostream* os) {
    *os << c.what;
}

class ScoreDrops : public ScoreFiles, public ::testing::WithParamInterface<DropCase> {};

TEST_P(ScoreDrops, FillBlankPartsInOrder) {
    const DropCase& c = GetParam();
    for (int i = 0; i < CPartWorkspace::Count; ++i) {
        ws.Select(i);
        if (!c.blank.count(i))
            ws.Current().History.ResetTo("held");
    }
    ws.Select(c.current);
    std::vector<std::string> paths;
    for (std::size_t k = 0; k < c.files.size(); ++k) {
        paths.push_back(dir / ("f" + std::to_string(k) + ".abc"));
        if (c.files[k] != "?")
            WriteBytes(paths.back(), c.files[k]);
    }

    OnDropFiles(ws, win, paths);

    EXPECT_EQ(ws.CurrentIndex(), c.current);
    for (int i = 0; i < CPartWorkspace::Count; ++i) {
        std::string expected = c.blank.count(i) ? "" : "held";
        for (const auto& [part, text] : c.loaded)
            if (part == i)
                expected = text;
        EXPECT_EQ(ws.Part(i).Text(), expected) << "part " << i;
    }
    // The part on screen shows what it received.
    for (const auto& [part, text] : c.loaded)
        if (part == c.current) {
            EXPECT_EQ(win.scoreBox, text);
        }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScoreDrops,
    ::testing::Values(DropCase{"only tabs 1 and 3 blank", {0, 2}, 4, {"A", "B", "C"}, {{0, "A"}, {2, "B"}}},
                      DropCase{"an empty file keeps the part blank", {0, 1}, 0, {"", "B"}, {{0, "B"}}},
                      DropCase{"a missing file keeps the part blank", {3}, 1, {"?", "B"}, {{3, "B"}}},
                      DropCase{"one file goes into the current part", {}, 2, {"A"}, {{2, "A"}}},
                      DropCase{"one per part while parts are blank",
                               {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17},
                               1,
                               {"A", "B", "C"},
                               {{0, "A"}, {1, "B"}, {2, "C"}}}));

TEST_F(ScoreFiles, DropIntoTheShownPartUpdatesItsControlsOnly) {
    const std::string a = dir / "a.abc", b = dir / "b.abc";
    WriteBytes(a, "A");
    WriteBytes(b, "B");
    ws.Select(1);
    OnDropFiles(ws, win, {a, b});
    EXPECT_EQ(ws.CurrentIndex(), 1);
    EXPECT_EQ(win.scoreBox, "B"); // part 1 is shown; part 0 got its file without the controls
    EXPECT_EQ(win.tabNameBox, "b");
    EXPECT_EQ(ws.Part(0).TabName, "a");
    EXPECT_EQ(win.captions[0], "a");
    EXPECT_EQ(win.CallCount("SetScoreBoxText"), 1);
}

TEST_F(ScoreFiles, DropOntoAModifiedPartAsksFirst) {
    const std::string a = dir / "a.abc", b = dir / "b.abc";
    WriteBytes(a, "A");
    WriteBytes(b, "B");
    ws.Select(3);
    Type("mine");
    win.answers = {ANSWER_NO};
    OnDropFiles(ws, win, {a, b});
    ASSERT_EQ(win.messages.size(), 1u);
    EXPECT_EQ(win.messages[0].text, "現在の編集内容が破棄されます。よろしいですか？");
    EXPECT_TRUE(ws.IsBlank(0));
    EXPECT_EQ(ws.CurrentText(), "mine");

    OnDropFiles(ws, win, {a, b}); // Yes: the files go to the blank parts, not the modified one
    EXPECT_EQ(ws.Part(0).Text(), "A");
    EXPECT_EQ(ws.Part(1).Text(), "B");
    EXPECT_EQ(ws.CurrentText(), "mine");
    EXPECT_EQ(ws.CurrentIndex(), 3);
}

} // namespace

} // namespace zezi
