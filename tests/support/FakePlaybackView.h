// A test double of the window's playback controls: records what the controller leaves them showing.
#pragma once

#include "output/PlaybackController.h"

#include <functional>
#include <string>
#include <vector>

namespace zezi {

// The window's playback controls as the controller leaves them.
class FakePlaybackView : public IPlaybackView {
public:
    int icon = kPlayIcon;
    bool timerRunning = false;
    int timerStarts = 0;
    int slider = 0;    // the slider control's position
    int sliderPos = 0; // the window's SliderPos
    int sliderMax = 100;
    int lastPos = 0;
    bool soloBox = false;
    std::vector<int> waits;
    bool holdWaits = false;         // a wait runs its continuation at once unless held
    std::function<void()> heldWait; // the continuation of a held wait
    std::string playTime;

    void SetPlayButtonIcon(int iconId) override { icon = iconId; }
    void StartPlaybackTimer() override {
        timerRunning = true;
        ++timerStarts;
    }
    void StopPlaybackTimer() override { timerRunning = false; }
    int ReadSlider() override { return sliderPos = slider; }
    void MoveSlider(int pos, bool) override { slider = sliderPos = pos; }
    void SetSliderMax(int max) override { sliderMax = max; }
    int LastPos() const override { return lastPos; }
    void SetLastPos(int pos) override { lastPos = pos; }
    void SetSoloBox(bool checked) override { soloBox = checked; }
    void AfterWait(int milliseconds, std::function<void()> then) override {
        waits.push_back(milliseconds);
        if (holdWaits)
            heldWait = std::move(then);
        else
            then();
    }
    void ShowPlayTime(int positionMs, int lengthMs) override {
        playTime = PlayTimeText(positionMs, lengthMs);
    }
};

} // namespace zezi
