// The main window's workspace and playback in; the piano roll window beside it, with its legend, out.
#pragma once

#include "files/PianoRollSettings.h"
#include "output/PianoRollLayout.h"

#include <QTimer>
#include <QWidget>

#include <string>

class QListWidget;

namespace zezi {

class CDiduVavuzDlg;
class CPianoRollView;
class CPlaybackController;

// The debounce after the last change before the roll converts and redraws, and how often it looks
// for changes and for the playback position while it is shown.
inline constexpr int kRollDebounceMs = 300;
inline constexpr int kRollPollMs = 50;

// A window of its own ("ピアノロール") that shows every part of the next MIDI file as a piano
// roll. While shown it looks for changes to the workspace every kRollPollMs; kRollDebounceMs after
// the last one it converts the parts that changed (the playback converters, as playback would)
// and redraws. The cursor follows the playback timer's position.
class CPianoRollWindow : public QWidget {
    Q_OBJECT
public:
    CPianoRollWindow(CDiduVavuzDlg& main, CPlaybackController& playback);
    ~CPianoRollWindow() override;

    // Shows the window (its place, size and zoom from the settings file on first showing) and
    // brings it to the front, up to date.
    void Open();
    // Converts what changed and rebuilds the scene now, without waiting for the debounce.
    void Refresh();
    // The settings file gets the window's place, size and zoom.
    void SaveSettings() const;

    CPianoRollView* View() const { return view_; }
    QListWidget* Legend() const { return legend_; }
    bool RefreshPending() const { return debounce_.isActive(); }

    // Selects the note's source text in its part's score box, switching to its tab. When the
    // part changed since the roll was drawn, the roll is brought up to date instead.
    void JumpToNote(const RollHit& hit);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Poll();
    void FillLegend();
    void ApplySettings(const PianoRollSettings& settings);

    CDiduVavuzDlg& main_;
    CPlaybackController& playback_;
    CPianoRollView* view_ = nullptr;
    QListWidget* legend_ = nullptr;
    QTimer poll_;
    QTimer debounce_;
    std::string stamp_; // of the workspace the scene was built from
    bool placed_ = false;
};

// Connects the View menu's piano roll item (Ctrl+R) to a roll window of the main window, which
// lives until the main window is destroyed.
void ConnectPianoRoll(CDiduVavuzDlg& window, CPlaybackController& playback);

} // namespace zezi
