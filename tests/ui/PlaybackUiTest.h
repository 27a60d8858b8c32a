// A test window with a scripted sequencer: the real main window, its features connected, in a folder of its
// own.
#pragma once

#include "UiTestWindow.h"

#include "files/Paths.h"
#include "support/FakeSequencer.h"
#include "support/ScopedEnv.h"
#include "ui/FeatureCommands.h"

#include <QDir>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zezi {

// Each test runs in its own folder, which is also the runtime folder where the run's folder for
// the temporary MIDI file is made.
class PlaybackUiTest : public UiTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid()); // before its path is used
        runtimeVariable.emplace("XDG_RUNTIME_DIR", folder.path().toStdString());
        ASSERT_NO_FATAL_FAILURE(UiTest::SetUp()); // no window without its folder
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

} // namespace zezi
