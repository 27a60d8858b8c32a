// The settings file's "Font" section and the font chooser's answer in; the score box's font and keys out.
#include "ui/CDiduVavuzDlg.h"

#include "files/SettingsLocation.h"
#include "ui/CScoreBox.h"

namespace zezi {

void CDiduVavuzDlg::LoadEditorFont() {
    fontFields_ = ReadEditorFont(settingsFile_);
    scoreBox_->setFont(ToQFont(fontFields_));
}

void CDiduVavuzDlg::OnFontCommand() {
    // The chooser opens on the stored description, as this system shows it.
    const std::optional<FontChoice> choice = ChooseFont(ResolvedFont(ToQFont(fontFields_)));
    if (!choice)
        return;
    const LogFontFields fields = FromQFont(choice->chosen, choice->shown, fontFields_);
    // Accepted unchanged: the stored values stay as they are, and so does the file.
    if (fields == fontFields_)
        return;
    // The choice is saved at once, so it is the start-up font of the next run.
    CreateSettingsFolder(settingsFile_);
    WriteEditorFont(settingsFile_, fields);
    fontFields_ = fields;
    scoreBox_->setFont(ToQFont(fields));
}

} // namespace zezi
