// Workspace events in; selection, flags, captions and window calls out.
#include "workspace/CPartWorkspace.h"

#include "support/FakeWindowOps.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace zezi {

namespace {

// Test fixture that pairs a real workspace with a fake window. The fake gets the workspace's
// address and keeps the captions, menu states and calls it receives, so the tests can check both
// sides of an event.
class WorkspaceTest : public ::testing::Test {
protected:
    // Names go straight into TabName, not through SetTabName, so setting up refreshes no caption.
    // The loop ends with part 17 selected, which is why part 0 is selected again afterwards.
    WorkspaceTest() : window(&ws) {
        for (int i = 0; i < kPartCount; ++i) {
            ws.Select(i);
            ws.Current().TabName = "パート #" + std::to_string(i + 1);
        }
        ws.Select(0);
    }

    // Part 2 ("パート #3") holds a saved file text; every flag is clear.
    void MakeCurrentSavedPart() {
        ws.Select(2);
        CPartRecord& part = ws.Current();
        // ResetTo makes this text the saved entry, so later edits count as changes against it.
        part.History.ResetTo("X:1\nabc");
        part.Modified = part.NeedsConversion = part.NeedsRewrite = part.Session = 0;
        // Dropping the recorded calls lets a test count only what it causes itself.
        window.calls.clear();
    }

    // Must stay declared before window: members are built in this order and destroyed in reverse,
    // so the workspace exists for as long as the fake holds its address.
    CPartWorkspace ws;
    FakeWindowOps window;
};

TEST_F(WorkspaceTest, StartsWithEighteenBlankExcludedParts) {
    // A separate workspace is needed because the fixture has already named the parts of its own.
    CPartWorkspace fresh;
    EXPECT_EQ(fresh.CurrentIndex(), 0);
    EXPECT_EQ(fresh.Solo, 255);
    EXPECT_TRUE(fresh.ProjectPath.empty());
    for (int i = 0; i < CPartWorkspace::Count; ++i) {
        const CPartRecord& part = fresh.Part(i);
        EXPECT_TRUE(fresh.IsBlank(i));
        EXPECT_EQ(part.Modified, 0);
        EXPECT_EQ(part.Session, 0);
        EXPECT_EQ(part.Program, 0);
        EXPECT_EQ(part.NeedsConversion + part.NeedsRewrite + part.WarningCount, 0);
        EXPECT_EQ(part.VolumeFactor, 1.0f);
        EXPECT_EQ(part.ExpressionFactor, 1.0f);
    }
    EXPECT_FALSE(fresh.FirstModified());
    EXPECT_FALSE(fresh.AnyNeedsConversion());
    EXPECT_FALSE(fresh.AnyNeedsRewrite());
}

TEST_F(WorkspaceTest, SelectIgnoresIndicesOutsideTheParts) {
    ws.Select(4);
    // 18 is the first index past the end, and 255 is the value Solo holds when no part is solo.
    // Each must be refused with part 4 left selected.
    for (int bad : {18, -1, 255}) {
        EXPECT_FALSE(ws.Select(bad));
        EXPECT_EQ(ws.CurrentIndex(), 4);
        // Comparing addresses shows that Current() refers to the stored record itself, so writes
        // through it reach the part.
        EXPECT_EQ(&ws.Current(), &ws.Part(4));
    }
    EXPECT_TRUE(ws.Select(17));
    EXPECT_EQ(&ws.Current(), &ws.Part(17));
}

TEST_F(WorkspaceTest, CaptionCarriesAStarWhileModified) {
    MakeCurrentSavedPart();
    ws.RecordEdit({8, 8}, "X:1\nabcd");
    EXPECT_EQ(window.captions[2], "*パート #3");
    // Saving takes two steps: MarkSaved moves the mark in the history, and SetModified(0) clears
    // the flag and refreshes the caption. Neither touches NeedsConversion, which is still 1 below.
    ws.Current().History.MarkSaved();
    ws.SetModified(0);
    EXPECT_EQ(window.captions[2], "パート #3");
    EXPECT_EQ(ws.Current().NeedsConversion, 1);
    // Renaming keeps the star of a modified part.
    ws.RecordEdit({9, 9}, "X:1\nabcde");
    ws.SetTabName("Lute");
    EXPECT_EQ(window.captions[2], "*Lute");
}

// One event and the state it must leave. The event runs on part 2 of a new workspace; the four
// flags are read from that part afterwards, and captionRefreshes is the number of RefreshCaption
// calls the fake received.
struct FlagCase {
    const char* event;
    bool startBlank; // the part has never held text; otherwise it holds a saved text
    std::function<void(CPartWorkspace&)> apply;
    int modified, needsConversion, needsRewrite, session;
    int captionRefreshes;
};

// Who sets what: text changes always need a conversion; the include flag, the solo choice and a
// General MIDI program change only need a new MIDI file; Modified follows the file, and each
// change of Modified refreshes the caption once.
const FlagCase kFlagCases[] = {
    {"edit blank part", true,
     [](CPartWorkspace& w) {
         // The first text in a blank part also includes it, so Session becomes 1 and with it
         // NeedsRewrite; the next row has the same kind of edit without either.
         w.RecordEdit({1, 1}, "a");
     },
     1, 1, 1, 1, 1},
    {"edit part with text", false,
     [](CPartWorkspace& w) {
         w.RecordEdit({1, 1}, "Xa");
     },
     1, 1, 0, 0, 1},
    {"undo onto saved entry", false,
     [](CPartWorkspace& w) {
         // The edit sets Modified and the undo onto saved entry 0 clears it, giving two refreshes.
         // NeedsConversion stays 1 because the undo is itself a text change.
         w.RecordEdit({1, 1}, "Xa");
         w.Undo();
     },
     0, 1, 0, 0, 2},
    {"undo past saved entry", false,
     [](CPartWorkspace& w) {
         // Entry 0 is saved and the edits add entries 1 and 2. The undo stops at entry 1, still
         // not the saved one, so Modified stays 1 and only the first edit refreshes the caption.
         w.RecordEdit({1, 1}, "Xa");
         w.RecordEdit({1, 1}, "Xab");
         w.Undo();
     },
     1, 1, 0, 0, 1},
    {"redo onto saved entry", false,
     [](CPartWorkspace& w) {
         // Working on the history directly sets no flags and refreshes nothing. It leaves entry 1
         // saved and entry 0 current, with Modified set by hand to match, so the one expected
         // refresh comes from Redo.
         w.Current().History.Record({}, "Xa");
         w.Current().History.MarkSaved();
         w.Current().History.StepBack();
         w.Current().Modified = 1;
         w.Redo();
     },
     0, 1, 0, 0, 1},
    {"undo at first entry does nothing", false, [](CPartWorkspace& w) { w.Undo(); }, 0, 0, 0, 0, 0},
    {"save", false,
     [](CPartWorkspace& w) {
         w.RecordEdit({1, 1}, "Xa");
         w.Current().History.MarkSaved();
         w.SetModified(0);
     },
     0, 1, 0, 0, 2},
    {"score file loaded", false, [](CPartWorkspace& w) { w.ApplyLoadedText("Y"); }, 0, 1, 1, 1, 0},
    {"include box checked", false, [](CPartWorkspace& w) { w.SetSession(1); }, 0, 0, 1, 1, 0},
    {"include box unchanged", false, [](CPartWorkspace& w) { w.SetSession(0); }, 0, 0, 0, 0, 0},
    {"solo chosen", false, [](CPartWorkspace& w) { w.SetSolo(2); }, 0, 0, 1, 0, 0},
    {"solo unchanged", false, [](CPartWorkspace& w) { w.SetSolo(255); }, 0, 0, 0, 0, 0},
    {"general MIDI program", false, [](CPartWorkspace& w) { w.SetPartProgram(2, 40); }, 0, 0, 1, 0, 0},
    {"drum set program", false, [](CPartWorkspace& w) { w.SetPartProgram(2, 200); }, 0, 1, 0, 0, 0},
    {"MIDI file written", false,
     [](CPartWorkspace& w) {
         // Including the part raises NeedsRewrite; clearing it must leave Session at 1.
         w.SetSession(1);
         w.ClearNeedsRewrite();
     },
     0, 0, 0, 1, 0},
};

TEST_F(WorkspaceTest, EventsSetTheFlagsOfTheCurrentPart) {
    for (const FlagCase& c : kFlagCases) {
        SCOPED_TRACE(c.event);
        // A new workspace for each row keeps flags and call counts from carrying over into the
        // next one.
        CPartWorkspace w;
        FakeWindowOps fake(&w);
        w.Select(2);
        w.Current().TabName = "パート #3";
        if (!c.startBlank)
            w.Current().History.ResetTo("X");
        c.apply(w);
        const CPartRecord& part = w.Current();
        EXPECT_EQ(part.Modified, c.modified);
        EXPECT_EQ(part.NeedsConversion, c.needsConversion);
        EXPECT_EQ(part.NeedsRewrite, c.needsRewrite);
        EXPECT_EQ(part.Session, c.session);
        EXPECT_EQ(fake.CallCount("RefreshCaption"), c.captionRefreshes);
        // The fake holds the caption as it was at the last refresh, so comparing it with
        // TabCaption now shows that the refresh came after Modified had its final value. In the
        // undo row the star must be gone.
        EXPECT_EQ(fake.captions[2], c.captionRefreshes ? w.TabCaption(part) : "");
        // No event touches another part.
        for (int i = 0; i < kPartCount; ++i)
            if (i != 2) {
                EXPECT_EQ(w.Part(i).Modified + w.Part(i).NeedsConversion + w.Part(i).NeedsRewrite +
                              w.Part(i).Session,
                          0)
                    << "part " << i;
            }
    }
}

struct ProgramCase {
    int from, to;
    int needsConversion, needsRewrite;
};

// The converter depends on drum sets (200, 201) and game instruments (300-338), so a change to or
// from one of them needs a conversion; a change between General MIDI programs only a new file.
const ProgramCase kProgramCases[] = {
    {0, 0, 0, 0},   {0, 127, 0, 1}, {127, 200, 1, 0}, {200, 201, 1, 0}, {201, 5, 1, 0},
    {0, 300, 1, 0}, {338, 0, 1, 0}, {300, 338, 1, 0}, {200, 200, 0, 0}, {5, 6, 0, 1},
};

// A change raises one flag or the other, never both in these rows, and the old program counts as
// much as the new one: 338 to 0 needs a conversion although 0 alone would not. Setting the same
// program again, as in 200 to 200, raises neither.
TEST(PartProgram, ChangesNeedConversionOnlyForSetsAndGameInstruments) {
    for (const ProgramCase& c : kProgramCases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        CPartWorkspace w;
        // Written directly so that reaching the starting program raises no flag of its own.
        w.Part(7).Program = c.from;
        w.SetPartProgram(7, c.to);
        EXPECT_EQ(w.Part(7).Program, c.to);
        EXPECT_EQ(w.Part(7).NeedsConversion, c.needsConversion);
        EXPECT_EQ(w.Part(7).NeedsRewrite, c.needsRewrite);
        EXPECT_EQ(w.CurrentIndex(), 0); // no selection needed to change another part
    }
}

TEST_F(WorkspaceTest, IncludeBoxTwiceReturnsSessionAndKeepsRewritePending) {
    MakeCurrentSavedPart();
    ws.SetSession(1);
    EXPECT_EQ(ws.Current().NeedsRewrite, 1);
    ws.Current().NeedsRewrite = 0; // observe the second change on its own
    ws.SetSession(0);
    EXPECT_EQ(ws.Current().Session, 0);
    // The flag records that a change took place, not how Session compares with its earlier value:
    // going back from 1 to 0 raises it again.
    EXPECT_EQ(ws.Current().NeedsRewrite, 1);
    EXPECT_TRUE(ws.AnyNeedsRewrite());
    ws.ClearNeedsRewrite();
    EXPECT_FALSE(ws.AnyNeedsRewrite());
}

TEST_F(WorkspaceTest, SoloMovesAndClears) {
    ws.Select(3);
    ws.SetSolo(3);
    ws.Select(8);
    ws.SetSolo(8);
    EXPECT_EQ(ws.Solo, 8);
    EXPECT_EQ(ws.Part(8).NeedsRewrite, 1);
    // Cleared by hand so that choosing the same solo part again can be seen to raise nothing,
    // while clearing the solo below does raise it.
    ws.Part(8).NeedsRewrite = 0;
    ws.SetSolo(8);
    EXPECT_EQ(ws.Part(8).NeedsRewrite, 0);
    ws.SetSolo(kNoSolo);
    EXPECT_EQ(ws.Solo, 255);
    EXPECT_EQ(ws.Part(8).NeedsRewrite, 1);
}

TEST_F(WorkspaceTest, TypingIncludesOnlyABlankPart) {
    ws.Select(1);
    for (const char* text : {"a", "ab", "abc"})
        ws.RecordEdit({1, 1}, text);
    EXPECT_EQ(ws.Current().Session, 1);
    // Three edits but one call: only the first finds the part blank. The entry count of 4 is the
    // empty starting entry plus these three.
    EXPECT_EQ(window.CallCount("SetIncludeBox"), 1);
    EXPECT_EQ(window.includeBox, true);
    EXPECT_EQ(ws.Current().History.EntryCount(), 4u);
    EXPECT_TRUE(window.editItems[ID_EDIT_UNDO]);
    EXPECT_FALSE(window.editItems[ID_EDIT_REDO]);

    // Undone back to empty text: the part is no longer blank and typing leaves the flag alone.
    while (ws.Undo()) {
    }
    // The loop ran until Undo returned false, so entry 0 is current. It is still the saved entry,
    // which is why the caption has no star, and the three entries above it keep redo available.
    EXPECT_EQ(window.scoreBox, "");
    EXPECT_EQ(window.captions[1], "パート #2");
    EXPECT_FALSE(window.editItems[ID_EDIT_UNDO]);
    EXPECT_TRUE(window.editItems[ID_EDIT_REDO]);
    EXPECT_FALSE(ws.IsBlank(1));
    ws.SetSession(0);
    ws.RecordEdit({1, 1}, "z");
    EXPECT_EQ(ws.Current().Session, 0);
    // Still the one call from the first edit: neither SetSession(0) nor the later typing sets the
    // box.
    EXPECT_EQ(window.CallCount("SetIncludeBox"), 1);
}

TEST_F(WorkspaceTest, RedoRestoresTextSelectionAndGreysAtTheEnd) {
    ws.RecordEdit({1, 1}, "a");
    ws.RecordEdit({2, 2}, "ab");
    ws.Undo();
    ws.Undo();
    ws.Redo();
    // Two undos and one redo land on entry 1 of 2, so its own text and selection come back and
    // redo stays available. The next redo reaches the last entry and greys the item.
    EXPECT_EQ(window.scoreBox, "a");
    EXPECT_EQ(window.scoreSelection, (TextSelection{1, 1}));
    EXPECT_TRUE(window.editItems[ID_EDIT_REDO]);
    ws.Redo();
    EXPECT_EQ(window.scoreBox, "ab");
    EXPECT_FALSE(window.editItems[ID_EDIT_REDO]);
    EXPECT_FALSE(ws.Redo());
}

TEST_F(WorkspaceTest, FirstModifiedIsTheLowestIndex) {
    // The higher index is set first, so the answer cannot depend on the order in which parts were
    // modified.
    ws.Part(9).Modified = 1;
    ws.Part(3).Modified = 1;
    EXPECT_EQ(ws.FirstModified(), 3);
}

TEST_F(WorkspaceTest, WalksVisitInOrderAndSelectThePreviousPartOnEveryPath) {
    ws.Select(5);
    std::string visited;
    // A callback that returns nothing visits every part, and the walk returns true. Each part is
    // selected while its callback runs.
    EXPECT_TRUE(ws.ForEachPart([&](int i, CPartRecord& part) {
        EXPECT_EQ(ws.CurrentIndex(), i);
        EXPECT_EQ(&part, &ws.Part(i));
        visited += std::to_string(i) + ",";
    }));
    EXPECT_EQ(visited, "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,");
    EXPECT_EQ(ws.CurrentIndex(), 5);

    int seen = 0;
    EXPECT_FALSE(ws.ForEachPart([&](int i, CPartRecord&) {
        ++seen;
        // Returning false ends the walk: it happens at part 8, the ninth call, so seen is 9 and
        // ForEachPart returns false.
        return i < 8;
    }));
    EXPECT_EQ(seen, 9);
    EXPECT_EQ(ws.CurrentIndex(), 5);

    // An exception passes through to the caller, yet part 5 must be selected again afterwards.
    EXPECT_THROW(ws.ForEachPart([](int i, CPartRecord&) {
        if (i == 2)
            throw std::runtime_error("stop");
    }),
                 std::runtime_error);
    EXPECT_EQ(ws.CurrentIndex(), 5);

    {
        // The inner block ends the guard's life before the check. KeepSelection, called before
        // that, makes it leave part 0 selected instead of going back to part 5.
        PartWalk walk(ws);
        ws.Select(0);
        walk.KeepSelection(); // opening a project ends on part 0
    }
    EXPECT_EQ(ws.CurrentIndex(), 0);
}

TEST_F(WorkspaceTest, FakeTabNameBoxRenamesTheCurrentPart) {
    ws.Select(4);
    // The fake passes the new name on to the workspace as the real box would, so both the record
    // and the caption change.
    window.SetTabNameBox("song");
    EXPECT_EQ(ws.Part(4).TabName, "song");
    EXPECT_EQ(window.captions[4], "song");
}

// The project state (names, instruments, include flags, score files, solo) is compared with the one
// last opened or saved as a project; before any, nothing counts as changed, and a change put
// back by hand is no change. The text itself is not part of it.
TEST_F(WorkspaceTest, ProjectStateDiffersFromTheOneLastMarked) {
    // Each change is applied to two workspaces, one never marked and one marked beforehand;
    // differs is the answer expected from the marked one.
    struct Case {
        const char* name;
        std::function<void(CPartWorkspace&)> change;
        bool differs;
    };
    const Case cases[] = {
        {"tab name", [](CPartWorkspace& w) { w.Part(4).TabName = "Bass"; }, true},
        {"instrument", [](CPartWorkspace& w) { w.SetPartProgram(4, 33); }, true},
        {"include", [](CPartWorkspace& w) { w.Part(4).Session = 1; }, true},
        {"solo", [](CPartWorkspace& w) { w.SetSolo(4); }, true},
        {"score file", [](CPartWorkspace& w) { w.Part(4).FilePath = "/music/bass.abc"; }, true},
        {"text only (a part that holds text)",
         [](CPartWorkspace& w) {
             // The part must hold text before the edit. Typing into a blank part would set
             // Session, which belongs to the project state, and the row would then differ for that
             // reason.
             w.Current().History.ResetTo("X:1");
             w.RecordEdit({4, 4}, "X:12");
         },
         false},
        {"name changed and back",
         [](CPartWorkspace& w) {
             // Held as a copy, since a reference would follow the rename. Putting the name back
             // must give no difference, so the comparison goes by values and not by whether
             // something was written.
             const std::string old = w.Part(4).TabName;
             w.Part(4).TabName = "Bass";
             w.Part(4).TabName = old;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPartWorkspace withoutProject;
        c.change(withoutProject);
        EXPECT_FALSE(withoutProject.ProjectStateDiffers());

        CPartWorkspace w;
        w.MarkProjectState();
        EXPECT_FALSE(w.ProjectStateDiffers());
        c.change(w);
        EXPECT_EQ(w.ProjectStateDiffers(), c.differs);
        // Marking again takes the changed state as the new reference, so the difference
        // disappears.
        w.MarkProjectState();
        EXPECT_FALSE(w.ProjectStateDiffers());
    }
}

} // namespace

} // namespace zezi
