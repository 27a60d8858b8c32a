// The real window with a scripted sequencer in; what the piano roll shows, selects, seeks and keeps out.
#include "PlaybackUiTest.h"

#include "files/PianoRollSettings.h"
#include "output/PlaybackController.h"
#include "support/Eventually.h"
#include "ui/CPianoRollView.h"
#include "ui/CPianoRollWindow.h"
#include "ui/CScoreBox.h"
#include "ui/ControlIds.h"

#include <QCheckBox>
#include <QListWidget>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolTip>
#include <QWheelEvent>

namespace zezi {

namespace {

class PianoRollUiTest : public PlaybackUiTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(PlaybackUiTest::SetUp());
        seq->replies["status MELODYMIDI length"] = {0, "300000"};
    }
    // Types the text into a tab's score box.
    void TypeInto(int tab, const QString& text) {
        SwitchToTab(tab);
        Type(window->ScoreBox(), text);
    }
    CPianoRollWindow* OpenRoll() {
        QTest::keyClick(window->ScoreBox(), Qt::Key_R, Qt::ControlModifier);
        auto* roll = window->findChild<CPianoRollWindow*>();
        EXPECT_NE(roll, nullptr);
        if (roll) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(roll));
        }
        return roll;
    }
    // The roll's view of a first tab holding `bars` times "C D E F ".
    CPianoRollView* RollOfBars(int bars) {
        QString tune;
        for (int i = 0; i < bars; ++i)
            tune += "C D E F ";
        TypeInto(0, tune);
        CPianoRollWindow* roll = OpenRoll();
        return roll ? roll->View() : nullptr;
    }
    // The point of a note's middle in the view's viewport.
    QPoint NoteMiddle(CPianoRollView* view, int part, std::size_t note) {
        const RollPart& p = view->Scene().parts[part];
        const RollLayout& layout = view->Layout();
        const auto rect = layout.NoteRect(p, p.notes[note]);
        const RollViewport port = view->Viewport();
        return QPoint(static_cast<int>(layout.WidgetX(rect->x + rect->width / 2, port)),
                      static_cast<int>(layout.WidgetY(rect->y + rect->height / 2, port)));
    }
    QPoint TimeStripPoint(CPianoRollView* view, double ms) {
        const RollLayout& layout = view->Layout();
        return QPoint(static_cast<int>(layout.WidgetX(layout.XOfMs(ms), view->Viewport())), 5);
    }
    std::size_t NoteCount(CPianoRollView* view, int part) { return view->Scene().parts[part].notes.size(); }
};

TEST_F(PianoRollUiTest, CtrlROpensTheRollOfEveryPartWithItsLegend) {
    TypeInto(0, "CDE");
    TypeInto(1, "FG");
    window->IncludeBox()->click(); // tab 2 left out
    CPianoRollWindow* roll = OpenRoll();
    ASSERT_NE(roll, nullptr);
    EXPECT_EQ(roll->windowTitle(), "ピアノロール");
    EXPECT_EQ(window->MenuAction(ID_VIEW_PIANO_ROLL)->text(), "ピアノロール(&P)\tCtrl+R");
    EXPECT_EQ(NoteCount(roll->View(), 0), 3u);
    EXPECT_EQ(NoteCount(roll->View(), 1), 0u);
    ASSERT_EQ(roll->Legend()->count(), 2);
    EXPECT_EQ(roll->Legend()->item(0)->text(), "パート #1 - 1.アコースティックピアノ");
    EXPECT_EQ(roll->Legend()->item(1)->text(), "パート #2 - 1.アコースティックピアノ (演奏に含めていません)");
    EXPECT_EQ(roll->View()->Scene().currentPart, 1);
}

// An edit is drawn after the debounce, converting the part the way playback would have to.
TEST_F(PianoRollUiTest, EditsAreDrawnAfterTheDebounce) {
    TypeInto(0, "CD");
    CPianoRollWindow* roll = OpenRoll();
    ASSERT_NE(roll, nullptr);
    ASSERT_EQ(NoteCount(roll->View(), 0), 2u);
    Type(window->ScoreBox(), "EF");
    EXPECT_TRUE(Eventually([&] { return roll->RefreshPending(); }));
    EXPECT_EQ(NoteCount(roll->View(), 0), 2u); // not before the debounce has passed
    EXPECT_TRUE(EventuallyEquals([&] { return NoteCount(roll->View(), 0); }, 4u));
    EXPECT_EQ(ws().Part(0).NeedsConversion, 0);
    EXPECT_EQ(ws().Part(0).NeedsRewrite, 1); // the next play writes the file again

    // Playback then writes what the roll shows, without converting again.
    QTest::keyClick(window->ScoreBox(), Qt::Key_F11);
    EXPECT_EQ(ws().Part(0).NeedsRewrite, 0);
}

// A click on a note of another tab switches to that tab and selects the note's text.
TEST_F(PianoRollUiTest, ClickingANoteSelectsItsSourceText) {
    TypeInto(0, "C D E");
    TypeInto(1, "[FA] G");
    SwitchToTab(0);
    CPianoRollWindow* roll = OpenRoll();
    ASSERT_NE(roll, nullptr);
    CPianoRollView* view = roll->View();
    const auto& notes = view->Scene().parts[1].notes;
    ASSERT_EQ(notes.size(), 3u);
    const std::size_t g = notes[0].pitch == 67 ? 0 : notes[1].pitch == 67 ? 1 : 2;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, NoteMiddle(view, 1, g));
    EXPECT_EQ(window->TabStrip()->currentIndex(), 1);
    EXPECT_EQ(ws().CurrentIndex(), 1);
    EXPECT_EQ(window->ScoreBox()->Selection(), (TextSelection{5, 6}));

    const std::size_t a = notes[0].pitch == 69 ? 0 : 1;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, NoteMiddle(view, 1, a));
    EXPECT_EQ(window->ScoreBox()->Selection(), (TextSelection{2, 3}));
}

// Hovering a note names its tab, pitch, start and length.
TEST_F(PianoRollUiTest, HoveringANoteShowsWhatItIs) {
    TypeInto(0, "C ^f");
    CPianoRollWindow* roll = OpenRoll();
    ASSERT_NE(roll, nullptr);
    CPianoRollView* view = roll->View();
    const QPoint at = NoteMiddle(view, 0, 1);
    QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &help);
    EXPECT_EQ(QToolTip::text(), "パート #1\nF#5\n開始 1.000 秒\n長さ 0.500 秒");
}

// The time strip sets where the next F11 starts, and while playing seeks at once; the cursor
// follows the playback timer's position and the view scrolls to keep it in sight.
TEST_F(PianoRollUiTest, TimeStripSeeksAndTheCursorFollowsPlayback) {
    CPianoRollView* view = RollOfBars(100);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->PixelsPerSecond(), kDefaultPixelsPerSecond); // 1000 ms are 80 pixels

    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, TimeStripPoint(view, 1000));
    EXPECT_EQ(view->CursorMs(), 1000);
    seq->TakeCommands();
    QTest::keyClick(view, Qt::Key_F11); // F11 plays from the roll's window too
    EXPECT_EQ(seq->TakeCommands().back(), "play MELODYMIDI from 1000 notify");

    seq->SetMode("playing");
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, TimeStripPoint(view, 2000));
    EXPECT_EQ(seq->TakeCommands().back(), "play MELODYMIDI from 2000 notify");

    seq->replies["status MELODYMIDI position"] = {0, "60000"};
    EXPECT_TRUE(EventuallyEquals([&] { return window->LastPos; }, 60000));
    EXPECT_TRUE(EventuallyEquals([&] { return view->CursorMs(); }, 60000.0));
    const double cursorX = view->Layout().WidgetX(view->Layout().XOfMs(60000), view->Viewport());
    EXPECT_GE(cursorX, view->Layout().Metrics().keyboardWidth);
    EXPECT_LE(cursorX, view->viewport()->width());
    EXPECT_GT(view->horizontalScrollBar()->value(), 0);
}

// With every row in sight, the wheel scrolls through time.
TEST_F(PianoRollUiTest, TheWheelScrollsThroughTime) {
    CPianoRollView* view = RollOfBars(50);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->verticalScrollBar()->maximum(), 0);
    const QPoint at(200, 100);
    QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), {}, QPoint(0, -240), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &wheel);
    EXPECT_EQ(view->horizontalScrollBar()->value(), 2 * view->horizontalScrollBar()->pageStep() / 8);
}

// Ctrl++, Ctrl+- and Ctrl+wheel zoom; size, place and zoom are kept in the settings file.
TEST_F(PianoRollUiTest, ZoomAndTheSettingsFile) {
    TypeInto(0, "CDEF");
    CPianoRollWindow* roll = OpenRoll();
    ASSERT_NE(roll, nullptr);
    CPianoRollView* view = roll->View();
    QTest::keyClick(view, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(view->PixelsPerSecond(), 100);
    QTest::keyClick(view, Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(view->PixelsPerSecond(), 64);
    const QPoint at(200, 100);
    QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &wheel);
    EXPECT_DOUBLE_EQ(view->PixelsPerSecond(), 80);
    QTest::keyClick(view, Qt::Key_Plus, Qt::ControlModifier);
    roll->resize(640, 300);
    roll->close();

    const PianoRollSettings kept = LoadPianoRollSettings(settingsFile);
    EXPECT_EQ(kept.pixelsPerSecond, 100);
    ASSERT_TRUE(kept.frame);
    EXPECT_EQ(kept.frame->width, 640);
    EXPECT_EQ(kept.frame->height, 300);

    // A new window opens its roll as the last one was left.
    window.reset();
    window = OpenWindow();
    ConnectFeatureCommands(*window, std::make_unique<FakeSequencer>());
    CPianoRollWindow* again = OpenRoll();
    ASSERT_NE(again, nullptr);
    EXPECT_DOUBLE_EQ(again->View()->PixelsPerSecond(), 100);
    EXPECT_EQ(again->size(), QSize(640, 300));
}

} // namespace

} // namespace zezi
