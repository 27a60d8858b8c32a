// The real window with a scripted sequencer in; what F11, F12, the timer and closing send and show out.
#include "UiTestWindow.h"

#include "files/Paths.h"
#include "support/FakeSequencer.h"
#include "support/ScopedEnv.h"
#include "ui/CScoreBox.h"
#include "ui/ControlIds.h"
#include "ui/FeatureCommands.h"

#include <QDir>
#include <QPushButton>
#include <QSlider>

#include <filesystem>

namespace {

using Commands = std::vector<std::string>;

// The temporary MIDI file goes to a folder of the run under the runtime folder, here the test's own.
class PlaybackUiTest : public UiTest {
protected:
    void SetUp() override {
        runtimeVariable.emplace("XDG_RUNTIME_DIR", folder.path().toStdString());
        UiTest::SetUp();
        saved = GetWorkingDirectory();
        ASSERT_TRUE(SetWorkingDirectory(folder.path().toStdString()));
        auto fake = std::make_unique<FakeSequencer>();
        seq = fake.get();
        journal = fake->journal;
        ConnectFeatureCommands(*window, std::move(fake));
    }
    void TearDown() override {
        UiTest::TearDown();
        SetWorkingDirectory(saved);
    }
    // The file in the run's folder, once there is one.
    std::string TempFile() const {
        const QStringList runs = QDir(folder.path()).entryList({"zezi-*"}, QDir::Dirs);
        return runs.size() == 1 ? QDir(folder.filePath(runs[0])).filePath("DiduMIDI.tmp").toStdString() : "";
    }
    bool TempFileExists() const { return std::filesystem::exists(TempFile()); }

    std::optional<ScopedEnv> runtimeVariable;
    std::string saved;
    FakeSequencer* seq = nullptr;
    std::shared_ptr<std::vector<std::string>> journal;
};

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
