// The instrument list, the tone box and the tone-number box, and what picking an entry does to the part.
#include "UiTestWindow.h"

#include "engine/Instruments.h"
#include "ui/ToneNumbers.h"

#include <QLineEdit>
#include <QListWidget>

namespace zezi {

namespace {

int RowOf(QListWidget* list, const QString& text) {
    const auto found = list->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? -1 : list->row(found.first());
}

// A click on an entry, scrolled into view first, as the user picks it.
void Pick(QListWidget* list, const QString& text) {
    const int row = RowOf(list, text);
    ASSERT_GE(row, 0) << text.toStdString();
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    ASSERT_EQ(list->currentRow(), row);
}

} // namespace

TEST_F(UiTest, ListHoldsTheCatalogueInOrderWithTheFirstEntryShown) {
    QListWidget* list = window->InstrumentList();
    ASSERT_EQ(list->count(), 169);
    for (int i = 0; i < list->count(); ++i)
        EXPECT_EQ(list->item(i)->text(), QString::fromUtf8(InstrumentName(i))) << i;
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(window->ToneBox()->text(), "1.アコースティックピアノ");
    EXPECT_TRUE(window->ToneNumberBox()->text().isEmpty());
    EXPECT_TRUE(window->ToneBox()->isReadOnly());
    EXPECT_TRUE(window->ToneNumberBox()->isReadOnly());
}

// Picking an entry sets the part's instrument through the flag rules and shows it; a game
// instrument lists its tone numbers (program + 1) joined by ", ".
TEST_F(UiTest, PickingAnEntrySetsTheProgramAndShowsItsTones) {
    struct Case {
        const char* entry;
        int program;
        int needsConversion;
        int needsRewrite;
        const char* tones;
    };
    const Case cases[] = {
        {"2.ブライトピアノ", 1, 0, 1, ""},
        {"303.キーボード系2", 302, 1, 1, "5, 6, 100, 101"},
        {"339.ギター(スペシャル)系", 338, 1, 1, "30, 16, 28, 29, 31, 32, 105, 106, 85, 121"},
        {"201.ドラムセット", 200, 1, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        Pick(window->InstrumentList(), QString::fromUtf8(c.entry));
        EXPECT_EQ(ws().Current().Program, c.program);
        EXPECT_EQ(ws().Current().NeedsConversion, c.needsConversion);
        EXPECT_EQ(ws().Current().NeedsRewrite, c.needsRewrite);
        EXPECT_EQ(window->ToneBox()->text(), QString::fromUtf8(c.entry));
        EXPECT_EQ(window->ToneNumberBox()->text(), QString::fromUtf8(c.tones));
    }
}

TEST_F(UiTest, PickingTheCurrentInstrumentChangesNoFlag) {
    Pick(window->InstrumentList(), "1.アコースティックピアノ");
    EXPECT_EQ(ws().Current().NeedsConversion, 0);
    EXPECT_EQ(ws().Current().NeedsRewrite, 0);
}

// A tab switch shows the new part's instrument without changing it; a value that no entry has
// shows entry 0 and stays as it is.
TEST_F(UiTest, TabSwitchShowsThePartsInstrument) {
    ws().Part(2).Program = 302;
    ws().Part(3).Program = 150;
    window->TabStrip()->setCurrentIndex(2);
    EXPECT_EQ(window->InstrumentList()->currentItem()->text(), "303.キーボード系2");
    EXPECT_EQ(window->ToneNumberBox()->text(), "5, 6, 100, 101");
    window->TabStrip()->setCurrentIndex(3);
    EXPECT_EQ(window->InstrumentList()->currentRow(), 0);
    EXPECT_EQ(window->ToneBox()->text(), "1.アコースティックピアノ");
    EXPECT_EQ(ws().Part(3).Program, 150);
    EXPECT_EQ(ws().Part(3).NeedsConversion, 0);
}

TEST(ToneNumbers, OnlyGameInstrumentsHaveToneNumbers) {
    EXPECT_EQ(ToneNumberText(0), "");
    EXPECT_EQ(ToneNumberText(200), "");
    EXPECT_EQ(ToneNumberText(339), "");
    EXPECT_EQ(ToneNumberText(302), "5, 6, 100, 101");
}

// A Ctrl+click on the selected row (or Ctrl+Space on it) would clear the selection; the list keeps
// showing the part's instrument, which does not change.
TEST_F(UiTest, CtrlClickOnTheSelectedRowKeepsItSelected) {
    QListWidget* list = window->InstrumentList();
    Pick(list, "303.キーボード系2");
    const int row = list->currentRow();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      list->visualItemRect(list->item(row)).center());
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->row(list->selectedItems().first()), row);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->row(list->selectedItems().first()), row);
    EXPECT_EQ(ws().Current().Program, 302);
    EXPECT_EQ(window->ToneBox()->text(), "303.キーボード系2");
}

} // namespace zezi
