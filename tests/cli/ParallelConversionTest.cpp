// Tests of the threaded conversion and file build: one workspace done both ways in; every result compared.
#include "cli/ParallelConversion.h"
#include "files/FileService.h"
#include "output/WorkspaceConversion.h"
#include "support/FakeWindowOps.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::string FixtureText(const std::string& name) {
    std::string text;
    EXPECT_TRUE(ReadWholeFile(std::string(ZEZI_TEST_DATA) + "/cli/" + name, text)) << name;
    return text;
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

// Whatever the solo choice and however many threads, the result equals the one-thread pass.
TEST(ParallelConversion, MatchesTheWholeWorkspaceConversion) {
    for (int solo : {kNoSolo, 1, 2, 3}) {
        for (unsigned threads : {0u, 1u, 3u}) {
            SCOPED_TRACE("solo " + std::to_string(solo) + ", threads " + std::to_string(threads));
            auto expected = std::make_unique<CPartWorkspace>();
            auto actual = std::make_unique<CPartWorkspace>();
            Fill(*expected, solo);
            Fill(*actual, solo);
            FakeWindowOps expectedWindow(expected.get()), actualWindow(actual.get());
            EXPECT_EQ(ConvertWorkspaceInParallel(*actual, actualWindow, threads),
                      ConvertWorkspace(*expected, expectedWindow));
            EXPECT_EQ(actualWindow.includeBox, expectedWindow.includeBox);
            EXPECT_EQ(actual->CurrentIndex(), 2);
            for (int i = 0; i < kPartCount; ++i) {
                const CPartRecord& a = actual->Part(i);
                const CPartRecord& e = expected->Part(i);
                EXPECT_EQ(a.WarningCount, e.WarningCount) << i;
                EXPECT_EQ(a.Session, e.Session) << i;
                EXPECT_EQ(a.NeedsRewrite, e.NeedsRewrite) << i;
                EXPECT_EQ(a.NeedsConversion, e.NeedsConversion) << i;
                const EventList& ae = a.Converter.GetEventList();
                const EventList& ee = e.Converter.GetEventList();
                ASSERT_EQ(ae.count, ee.count) << i;
                for (std::size_t r = 0; r < ae.count; ++r) {
                    ASSERT_EQ(ae[r].delta, ee[r].delta) << i << ":" << r;
                    ASSERT_TRUE(ae[r].message == ee[r].message) << i << ":" << r;
                }
            }
            // The file too, with the writer state it leaves on the parts.
            EXPECT_EQ(BuildMidiFileInParallel(*actual, threads), BuildMidiFile(*expected));
            for (int i = 0; i < kPartCount; ++i) {
                EXPECT_EQ(actual->Part(i).Channel, expected->Part(i).Channel) << i;
                EXPECT_EQ(actual->Part(i).ExpressionSeen, expected->Part(i).ExpressionSeen) << i;
                EXPECT_EQ(actual->Part(i).NeedsRewrite, 0) << i;
            }
        }
    }
}

} // namespace
