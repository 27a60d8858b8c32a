// The real window with a scripted sequencer in; what F11, F12, the timer and closing send and show out.
#include "PlaybackUiTest.h"

#include "files/Paths.h"
#include "support/FakeSequencer.h"
#include "ui/CScoreBox.h"
#include "ui/ControlIds.h"
#include "ui/FeatureCommands.h"

#include <QPushButton>
#include <QSlider>

#include <filesystem>

namespace {

using Commands = std::vector<std::string>;

TEST_F(PlaybackUiTest, F11PlaysAndTheTimerMovesTheSlider) {
    EXPECT_TRUE(window->Control(IDC_PLAY_BUTTON)->isEnabled());
    EXPECT_TRUE(window->Control(IDC_STOP_BUTTON)->isEnabled());
    Type(window->ScoreBox(), "CDEF");
    seq->SetMode("playing");
    seq->replies["status MELODYMIDI length"] = {0, "2000"};
    seq->replies["status MELODYMIDI position"] = {0, "300"};

    QTest::keyClick(window->ScoreBox(), Qt::Key_F11);
    EXPECT_EQ(seq->TakeCommands(),
              (Commands{"close all", "open " + TempFile() + " type sequencer alias MELODYMIDI",
                        "play MELODYMIDI from 0 notify"}));
    EXPECT_TRUE(TempFileExists());

    QSlider* slider = window->PositionSlider();
    QTRY_COMPARE(slider->value(), 300);
    EXPECT_EQ(slider->maximum(), 2000);
    EXPECT_EQ(window->LastPos, 300);
    EXPECT_GT(seq->polls, 0); // notifications are fetched on the window's thread

    QTest::keyClick(window->ScoreBox(), Qt::Key_F12);
    const Commands afterStop = seq->TakeCommands();
    ASSERT_GE(afterStop.size(), 2u);
    EXPECT_EQ(Commands(afterStop.end() - 2, afterStop.end()),
              (Commands{"stop MELODYMIDI", "close MELODYMIDI"}));
    EXPECT_EQ(slider->value(), 0);

    // Closing the window closes the sequencer and deletes the temporary file.
    window->Workspace().Current().Modified = 0;
    window.reset();
    EXPECT_EQ(journal->back(), "close all");
    EXPECT_TRUE(TempFile().empty()); // the run's folder is gone
}

} // namespace
