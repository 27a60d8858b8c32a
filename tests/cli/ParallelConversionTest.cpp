// Tests of the threaded conversion and file build: one workspace done both ways in; every result compared.
#include "cli/ParallelConversion.h"
#include "output/WorkspaceConversion.h"
#include "support/FakeWindowOps.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zezi {

namespace {

std::string FixtureText(const std::string& name) {
    return ReadBytes(std::string(ZEZI_TEST_DATA) + "/cli/" + name);
}

// Parts with text, with errors, empty but included, excluded, and a drum part.
void Fill(CPartWorkspace& ws, int solo) {
    const struct {
        int index;
        const char* file;
        int program;
        int session;
    } parts[] = {{0, "tune.abc", 24, 1},   {1, "errors.abc", 0, 0},   {2, "empty.abc", 0, 1},
                 {3, "drums.abc", 200, 1}, {7, "errors.abc", 310, 1}, {9, "tune.abc", 0, 0}};
    for (const auto& p : parts) {
        CPartRecord& part = ws.Part(p.index);
        part.History.ResetTo(FixtureText(p.file));
        part.Program = p.program;
        part.Session = p.session;
        part.NeedsConversion = 1;
        part.WarningCount = 99; // left from an earlier pass
    }
    ws.Solo = solo;
    ws.Select(2);
}

// Whatever the solo choice and however many threads, the result equals the one-thread passes:
// the parts' flags and error counts, the warnings report, the file's bytes and the writer state.
TEST(ParallelConversion, MatchesTheOneThreadPasses) {
    for (int solo : {kNoSolo, 1, 2, 3}) {
        for (unsigned threads : {0u, 1u, 2u, 5u}) {
            SCOPED_TRACE("solo " + std::to_string(solo) + ", threads " + std::to_string(threads));
            auto expected = std::make_unique<CPartWorkspace>();
            auto actual = std::make_unique<CPartWorkspace>();
            Fill(*expected, solo);
            Fill(*actual, solo);
            FakeWindowOps expectedWindow(expected.get()), actualWindow(actual.get());
            ConvertWorkspace(*expected, expectedWindow);
            ReportConversionWarnings(*expected, expectedWindow);
            const MidiBytes expectedFile = BuildMidiFile(*expected);

            EXPECT_EQ(ConvertAndBuildInParallel(*actual, actualWindow, threads).Joined(), expectedFile);
            EXPECT_EQ(actualWindow.includeBox, expectedWindow.includeBox);
            ASSERT_EQ(actualWindow.messages.size(), expectedWindow.messages.size());
            for (std::size_t m = 0; m < actualWindow.messages.size(); ++m)
                EXPECT_EQ(actualWindow.messages[m].text, expectedWindow.messages[m].text);
            EXPECT_EQ(actual->CurrentIndex(), 2);
            for (int i = 0; i < kPartCount; ++i) {
                const CPartRecord& a = actual->Part(i);
                const CPartRecord& e = expected->Part(i);
                EXPECT_EQ(a.WarningCount, e.WarningCount) << i;
                EXPECT_EQ(a.Session, e.Session) << i;
                EXPECT_EQ(a.NeedsRewrite, 0) << i;
                EXPECT_EQ(a.NeedsConversion, e.NeedsConversion) << i;
                EXPECT_EQ(a.Channel, e.Channel) << i;
                EXPECT_EQ(a.ExpressionSeen, e.ExpressionSeen) << i;
            }
        }
    }
}

// Workers are started before the inputs are read: when the reading fails they get no parts and
// end with their owner, and when no part has text they convert nothing.
TEST(ParallelConversion, WorkersWithoutPartsEnd) {
    { CConversionWorkers unused(kPartCount, {}, 3); }

    auto workspace = std::make_unique<CPartWorkspace>();
    FakeWindowOps window(workspace.get());
    CConversionWorkers workers(kPartCount, {}, 3);
    const MidiFileParts file = workers.ConvertAndBuild(*workspace, window);
    EXPECT_TRUE(file.tracks.empty());
    EXPECT_TRUE(window.messages.empty());
}

} // namespace

} // namespace zezi
