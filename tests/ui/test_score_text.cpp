// Score text between CP932 bytes and the score box, byte offsets as box positions, and the command table.
#include "UiTestWindow.h"

#include "ui/CCommandTable.h"
#include "ui/ControlIds.h"
#include "ui/MenuTemplate.h"
#include "ui/ScoreText.h"

#include <QAction>
#include <QPushButton>

namespace zezi {

// A byte offset lands on the box position of the character it belongs to: double-byte
// characters and CR LF pairs are one position, an offset inside one maps to its start, an
// offset past the end to the end. A lead byte whose pair does not decode is one position alone.
TEST(ScoreText, ByteOffsetsMapOntoBoxPositions) {
    struct Case {
        const char* text;
        std::size_t offset;
        int position;
    };
    const Case cases[] = {
        {"ABC", 2, 2},
        {"\x82\xa0"
         "B",
         2, 1}, // "あB": B is the second character
        {"\x82\xa0"
         "B",
         1, 0},             // inside "あ"
        {"A\r\nB", 3, 2},   // CR LF is one line break
        {"A\r\nB", 2, 1},   // between CR and LF
        {"A\nB\rC", 4, 4},  // lone LF and CR are line breaks too
        {"\xb1\xb2", 1, 1}, // half-width katakana are single bytes
        {"\x85\x40"
         "A",
         2, 2}, // an unassigned pair decodes as two characters
        {"ABC", 99, 3},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BoxPositionOfByte(c.text, c.offset), c.position) << c.text << " @" << c.offset;
        const std::vector<int> all = BoxPositionsOfBytes(c.text);
        if (c.offset < all.size()) {
            EXPECT_EQ(all[c.offset], c.position) << c.text << " @" << c.offset;
        }
    }
}

// Back from a box position to the byte where its character starts.
TEST(ScoreText, BoxPositionsMapBackOntoBytes) {
    struct Case {
        const char* text;
        int position;
        std::size_t offset;
    };
    const Case cases[] = {
        {"ABC", 2, 2},
        {"\x82\xa0"
         "B",
         1, 2},
        {"A\r\nB", 2, 3}, // B behind the CR LF
        {"A\r\nB", 1, 1}, // the line break itself
        {"ABC", 99, 3},
        {"", 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ByteOfBoxPosition(c.text, c.position), c.offset) << c.text << " @" << c.position;
}

TEST(ScoreText, BoxTextDecodesAndComesBackWithCrLf) {
    TestApp();
    EXPECT_EQ(ScoreTextForBox("X:1\r\nK:C\n\x82\xa0\r"), QString("X:1\nK:C\nあ\n"));
    EXPECT_EQ(ScoreTextFromBox(QString("X:1") + QChar::ParagraphSeparator + "あ"), "X:1\r\n\x82\xa0");
    EXPECT_EQ(ScoreTextFromBox("a\nb"), "a\r\nb");
}

TEST(Accelerators, ModifiersMustMatchExactly) {
    EXPECT_EQ(AcceleratorCommand(QKeyCombination(Qt::ControlModifier, Qt::Key_O)), ID_FILE_OPEN_SCORE);
    EXPECT_EQ(AcceleratorCommand(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_O)),
              ID_FILE_OPEN_PROJECT);
    EXPECT_EQ(AcceleratorCommand(QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_O)), 0);
    EXPECT_EQ(AcceleratorCommand(QKeyCombination(Qt::Key_F12)), ID_STOP);
    EXPECT_EQ(AcceleratorCommand(QKeyCombination(Qt::ControlModifier, Qt::Key_X)), 0);
    EXPECT_EQ(AcceleratorCommand(QKeyCombination(Qt::Key_Delete)), 0);
}

// An item and a button of one command share its handler and its state: grey without a handler
// or while disabled, and a handler can be replaced or removed.
TEST(CommandTable, ItemsAndButtonsFollowTheHandler) {
    TestApp();
    CCommandTable table;
    QAction item;
    QPushButton button;
    table.AddAction(7, &item);
    table.AddButton(7, &button);
    EXPECT_FALSE(item.isEnabled());
    EXPECT_FALSE(button.isEnabled());
    EXPECT_EQ(table.Run(7), 0);

    int a = 0, b = 0;
    table.Connect(7, [&] { ++a; });
    EXPECT_TRUE(item.isEnabled() && button.isEnabled());
    item.trigger();
    button.click();
    EXPECT_EQ(a, 2);

    EXPECT_TRUE(table.SetEnabled(7, false));
    EXPECT_FALSE(table.SetEnabled(7, false));
    EXPECT_FALSE(item.isEnabled());
    EXPECT_EQ(table.Run(7), 0);
    table.SetEnabled(7, true);
    table.Connect(7, [&] { ++b; });
    EXPECT_EQ(table.Run(7), 1);
    EXPECT_EQ(b, 1);
    table.Connect(7, nullptr);
    EXPECT_FALSE(button.isEnabled());
}

} // namespace zezi
