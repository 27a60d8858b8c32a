// The settings file's "Font" section and the font chooser's answer in; the score box's font and keys out.
#include "ui/CDiduVavuzDlg.h"

#include "files/SettingsLocation.h"
#include "ui/CScoreBox.h"

void CDiduVavuzDlg::LoadEditorFont() {
    fontFields_ = ReadEditorFont(settingsFile_);
    scoreBox_->setFont(ToQFont(fontFields_));
}

void CDiduVavuzDlg::OnFontCommand() {
    const std::optional<QFont> chosen = ChooseFont(ResolvedFont(scoreBox_->font()));
    if (!chosen)
        return;
    const LogFontFields fields = FromQFont(*chosen, fontFields_);
    // The choice is saved at once, so it is the start-up font of the next run.
    CreateSettingsFolder(settingsFile_);
    WriteEditorFont(settingsFile_, fields);
    fontFields_ = fields;
    scoreBox_->setFont(*chosen);
}
