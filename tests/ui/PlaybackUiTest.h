// A test window with a scripted sequencer: the real main window, its features connected, in a folder of its
// own.
#pragma once

#include "UiTestWindow.h"

#include "files/Paths.h"
#include "support/FakeSequencer.h"
#include "ui/FeatureCommands.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The temporary MIDI file goes to the working directory: each test runs in its own folder.
class PlaybackUiTest : public UiTest {
protected:
    void SetUp() override {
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
    bool TempFileExists() const {
        return std::filesystem::exists(folder.filePath("DiduMIDI.tmp").toStdString());
    }

    std::string saved;
    FakeSequencer* seq = nullptr;
    std::shared_ptr<std::vector<std::string>> journal;
};
