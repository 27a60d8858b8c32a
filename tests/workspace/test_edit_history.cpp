// Edit history sequences in; entry counts, positions and the saved-state answers out.
#include "workspace/CEditHistory.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace zezi {

namespace {

// Runs a script of history operations: r = Record (text "t1", "t2", ... in order of recording),
// b = StepBack, f = StepForward, s = MarkSaved, z = ResetTo("file").
void RunScript(CEditHistory& history, const std::string& script) {
    int recorded = 0;
    for (char op : script) {
        switch (op) {
        case 'r':
            ++recorded;
            history.Record({recorded, recorded}, "t" + std::to_string(recorded));
            break;
        case 'b':
            history.StepBack();
            break;
        case 'f':
            history.StepForward();
            break;
        case 's':
            history.MarkSaved();
            break;
        case 'z':
            history.ResetTo("file");
            break;
        }
    }
}

struct HistoryCase {
    const char* script;
    std::size_t entries;
    std::size_t current;
    int savedValid;
    bool atSaved, canUndo, canRedo;
    const char* text;
};

// A new edit drops the redo tail; the saved mark survives undo and redo, and is lost for good only
// when an edit drops the saved entry (until the next save or reset).
const HistoryCase kCases[] = {
    {"", 1, 0, 1, true, false, false, ""},
    {"rrr", 4, 3, 1, false, true, false, "t3"},
    {"rrrbbr", 3, 2, 1, false, true, false, "t4"},
    {"rrrbb", 4, 1, 1, false, true, true, "t1"},
    {"b", 1, 0, 1, true, false, false, ""},          // nothing to undo
    {"rrf", 3, 2, 1, false, true, false, "t2"},      // nothing to redo
    {"rrrsr", 5, 4, 1, false, true, false, "t4"},    // saved entry 3 stays below the edit
    {"rrrsrb", 5, 3, 1, true, true, true, "t3"},     // back onto the saved entry
    {"rrrsbbr", 3, 2, 0, false, true, false, "t4"},  // the edit dropped saved entry 3
    {"rrrsbbrr", 4, 3, 0, false, true, false, "t5"}, // index 3 again, but not the saved text
    {"rrrsbbrs", 3, 2, 1, true, true, false, "t4"},  // a new save marks it again
    {"rrrsbbrz", 1, 0, 1, true, false, false, "file"},
    {"rrsbb", 3, 0, 1, false, false, true, ""},    // undo past the save
    {"rrsbbff", 3, 2, 1, true, true, false, "t2"}, // redo back to it
};

TEST(EditHistory, ScriptsGiveTheExpectedState) {
    for (const HistoryCase& c : kCases) {
        SCOPED_TRACE(c.script);
        CEditHistory history;
        RunScript(history, c.script);
        EXPECT_EQ(history.EntryCount(), c.entries);
        EXPECT_EQ(history.CurrentIndex(), c.current);
        EXPECT_EQ(history.SavedValid(), c.savedValid);
        EXPECT_EQ(history.IsAtSaved(), c.atSaved);
        EXPECT_EQ(history.CanUndo(), c.canUndo);
        EXPECT_EQ(history.CanRedo(), c.canRedo);
        EXPECT_EQ(history.CurrentText(), c.text);
    }
}

TEST(EditHistory, RecordAfterUndoKeepsTheOlderEntries) {
    CEditHistory history;
    RunScript(history, "rrrbbr");
    ASSERT_EQ(history.EntryCount(), 3u);
    EXPECT_EQ(history.EntryText(0), "");
    EXPECT_EQ(history.EntryText(1), "t1");
    EXPECT_EQ(history.EntryText(2), "t4");
    EXPECT_EQ(history.CurrentSelection(), (TextSelection{4, 4}));
}

TEST(EditHistory, StepsReturnTheEntryAndWhetherAnEndWasReached) {
    CEditHistory history;
    history.Record({1, 1}, "a");
    history.Record({2, 2}, "ab");

    auto back = history.StepBack();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Text, "a");
    EXPECT_EQ(back->Selection, (TextSelection{1, 1}));
    EXPECT_FALSE(back->atEdge);
    back = history.StepBack();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Text, "");
    EXPECT_EQ(back->Selection, (TextSelection{0, 0}));
    EXPECT_TRUE(back->atEdge);
    EXPECT_FALSE(history.StepBack());
    EXPECT_EQ(history.CurrentIndex(), 0u);

    auto forward = history.StepForward();
    ASSERT_TRUE(forward);
    EXPECT_EQ(forward->Text, "a");
    EXPECT_FALSE(forward->atEdge);
    forward = history.StepForward();
    ASSERT_TRUE(forward);
    EXPECT_EQ(forward->Text, "ab");
    EXPECT_TRUE(forward->atEdge);
    EXPECT_FALSE(history.StepForward());
}

TEST(EditHistory, ResetKeepsBytesAsGivenWithAZeroSelection) {
    CEditHistory history;
    history.Record({3, 5}, "x");
    const std::string cp932 = "\x83\x70\x81\x5b\x83\x67\r\n"; // Shift-JIS bytes and a CR LF
    history.ResetTo(cp932);
    EXPECT_EQ(history.CurrentText(), cp932);
    EXPECT_EQ(history.CurrentSelection(), (TextSelection{0, 0}));
    EXPECT_TRUE(history.IsAtSaved());
}

// Entries hold only what their edit changed, yet every entry, undo and redo give the texts that
// full copies would: checked against full copies over a long run of random edits, undos and redos
// on a 10 KB text, with a save in between.
TEST(EditHistory, EntriesKeepOnlyTheirEditAndGiveBackEveryText) {
    std::mt19937 random(9);
    std::string text(10000, 'a');
    for (char& c : text)
        c = static_cast<char>('A' + random() % 26);
    CEditHistory history;
    history.ResetTo(text);
    std::vector<std::string> copies{text}; // what each entry's text must be
    std::size_t current = 0;
    std::size_t stored = 0;
    for (int step = 0; step < 1000; ++step) {
        const unsigned action = random() % 10;
        if (action == 0 && history.CanUndo()) {
            ASSERT_EQ(history.StepBack()->Text, copies[--current]);
        } else if (action == 1 && history.CanRedo()) {
            ASSERT_EQ(history.StepForward()->Text, copies[++current]);
        } else {
            if (step == 500)
                history.MarkSaved();
            const std::string& now = copies[current];
            const TextEdit edit{random() % (now.size() + 1), random() % 3, std::string(random() % 3, 'z')};
            history.Record({step, step}, edit);
            copies.resize(++current);
            copies.push_back(std::string(now).replace(edit.position, edit.length, edit.inserted));
            const HistoryEntry& entry = history.Entry(current);
            stored += entry.removed.size() + entry.inserted.size();
        }
        ASSERT_EQ(history.CurrentText(), copies[current]);
    }
    ASSERT_EQ(history.EntryCount(), copies.size());
    for (std::size_t i = 0; i < copies.size(); i += 97)
        EXPECT_EQ(history.EntryText(i), copies[i]) << i;
    EXPECT_LE(stored, 1000u * 4);
}

// The whole new text, as older callers give it, is kept as the bytes that differ.
TEST(EditHistory, AWholeNewTextIsKeptAsItsDifference) {
    CEditHistory history;
    history.ResetTo("X:1\r\nK:C\r\nCDEF|");
    history.Record({1, 1}, std::string("X:1\r\nK:G\r\nCDEF|"));
    const HistoryEntry& entry = history.Entry(1);
    EXPECT_EQ(entry.position, 7u);
    EXPECT_EQ(entry.removed, "C");
    EXPECT_EQ(entry.inserted, "G");
    EXPECT_EQ(EditBetween("abc", "abc"), (TextEdit{3, 0, ""}));
    EXPECT_EQ(EditBetween("aaa", "aa"), (TextEdit{2, 1, ""}));
    EXPECT_EQ(EditBetween("", "xy"), (TextEdit{0, 0, "xy"}));
}

} // namespace

} // namespace zezi
