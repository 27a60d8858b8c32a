// The desktop program's command line: argument lists in; the start request and the files it opens in the
// window out.
#include "UiTestWindow.h"

#include "files/Paths.h"
#include "support/FileBytes.h"
#include "ui/CommandLine.h"
#include "ui/FeatureCommands.h"

#include <QLineEdit>

namespace zezi {

namespace {

using Action = StartRequest::Action;

// Options anywhere, "--" before file names that look like options, a project only alone; any
// other file is a score, as a drop takes it.
TEST(StartArguments, FilesProjectsAndOptions) {
    struct Case {
        std::vector<std::string> args;
        Action action;
        std::vector<std::string> scores;
        std::string project;
        std::string problem;
    };
    const std::vector<Case> cases = {
        {{}, Action::Run, {}, "", ""},
        {{"a.abc"}, Action::Run, {"a.abc"}, "", ""},
        {{"b.abc", "dir/a.txt"}, Action::Run, {"b.abc", "dir/a.txt"}, "", ""},
        {{"song.abcp"}, Action::Run, {}, "song.abcp", ""},
        {{"dir/SONG.ABCP"}, Action::Run, {}, "dir/SONG.ABCP", ""},
        {{"-"}, Action::Run, {"-"}, "", ""},
        {{"--", "--version", "-h.abc"}, Action::Run, {"--version", "-h.abc"}, "", ""},
        {{"--help"}, Action::PrintHelp, {}, "", ""},
        {{"a.abc", "-h"}, Action::PrintHelp, {}, "", ""},
        {{"--version"}, Action::PrintVersion, {}, "", ""},
        {{"x.abcp", "y.abcp", "--version"}, Action::PrintVersion, {}, "", ""},
        {{"song.abcp", "a.abc"}, Action::Refuse, {}, "", "a project file (song.abcp) must be the only file"},
        {{"a.abc", "b.abcp"}, Action::Refuse, {}, "", "a project file (b.abcp) must be the only file"},
        {{"a.abc", "--verbose"}, Action::Refuse, {}, "", "unknown option \"--verbose\""},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& arg : c.args)
            shown += arg + " ";
        const StartRequest request = ParseStartArguments(c.args);
        EXPECT_EQ(request.action, c.action) << shown;
        EXPECT_EQ(request.scores, c.scores) << shown;
        EXPECT_EQ(request.project, c.project) << shown;
        EXPECT_EQ(request.problem, c.problem) << shown;
    }
}

// The working directory for the length of a test.
class InFolder {
public:
    explicit InFolder(const std::string& folder) : saved_(GetWorkingDirectory()) {
        SetWorkingDirectory(folder);
    }
    ~InFolder() { SetWorkingDirectory(saved_); }

private:
    std::string saved_;
};

// Score files fill tabs 1, 2, ... as a drop of them does, relative names taken from the working
// directory; one that cannot be opened gives its message and the others still open.
TEST_F(UiTest, StartScoresOpenAsADrop) {
    const std::string dir = folder.path().toStdString();
    WriteBytes(dir + "/one.abc", "CDEF\n");
    WriteBytes(dir + "/two.abc", "GABc\n");
    {
        InFolder in(dir);
        OpenStartFiles(*window, ParseStartArguments({"one.abc", "missing.abc", "two.abc"}));
    }
    EXPECT_EQ(ws().Part(0).Text(), "CDEF\n");
    EXPECT_EQ(ws().Part(0).FilePath, dir + "/one.abc");
    EXPECT_EQ(ws().Part(1).Text(), "GABc\n"); // the failed file left tab 2 blank for the next
    EXPECT_TRUE(ws().IsBlank(2));
    ASSERT_EQ(window->messages.size(), 1u);
    EXPECT_EQ(window->messages[0].text, "ABCファイルをオープンできません。");
    EXPECT_EQ(window->TabNameBox()->text(), "one");
    EXPECT_TRUE(window->isVisible());
}

// A project opens every tab as Open Project does, and becomes the project Save Project writes.
TEST_F(UiTest, StartProjectOpensEveryTabWithoutAsking) {
    const std::string project = std::string(ZEZI_TEST_DATA) + "/files/ja/project.abcp";
    OpenStartFiles(*window, ParseStartArguments({project}));
    EXPECT_EQ(ws().ProjectPath, project);
    EXPECT_EQ(ws().ProjectFileName, "project.abcp");
    EXPECT_EQ(window->windowTitle(), "project.abcp - zezi");
    EXPECT_EQ(ws().Part(0).TabName, "メロディ");
    EXPECT_EQ(ws().Part(3).TabName, "ソロ");
    EXPECT_EQ(ws().Solo, 2);
    // Only the project's own warning about its missing third file; no question.
    ASSERT_EQ(window->messages.size(), 1u);
    EXPECT_EQ(window->messages[0].caption, "ファイル読み込み不可");
    EXPECT_EQ(window->TabNameBox()->text(), "メロディ");
}

} // namespace

} // namespace zezi
