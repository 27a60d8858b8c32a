// Requests for message boxes, file dialogs, the font chooser and dropped files in; the user's answers out.
#include "ui/CDiduVavuzDlg.h"

#include "ui/CScoreBox.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>

namespace zezi {

namespace {

// Runs the window's message boxes, file dialogs and font chooser modally, and turns Qt's results
// into the program's own answer codes, paths in the file system's encoding and font pairs. A
// cancelled file or font dialog comes back as an empty optional. Dropped files take another path:
// the drag events and the score box's hook share one test, which accepts only when a handler is
// set and at least one URL is a local file, and which calls the handler only on the drop itself.
QMessageBox::Icon ToQtIcon(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Error:
        return QMessageBox::Critical;
    case MsgIcon::Information:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

// A filter line as the Qt file dialog reads it: the label followed by its patterns in brackets,
// blanks between patterns.
QString ToQtFilter(const FileFilter& filter) {
    const QString label = QString::fromStdString(filter.label);
    QString patterns = QString::fromStdString(filter.pattern);
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    // A label that already ends in brackets is passed on as it stands; otherwise "Score" with
    // "*.a;*.b" becomes "Score (*.a *.b)".
    if (label.endsWith(QLatin1Char(')')) && label.contains(QLatin1Char('(')))
        return label;
    return label + QStringLiteral(" (") + patterns + QLatin1Char(')');
}

} // namespace

int CDiduVavuzDlg::MessageBox(const std::string& text, const std::string& caption, MsgIcon icon,
                              MsgButtons buttons) {
    QMessageBox box(ToQtIcon(icon), QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::NoButton, this);
    if (buttons == MsgButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        // Whatever ends the box other than Yes counts as No.
        return box.exec() == QMessageBox::Yes ? ANSWER_YES : ANSWER_NO;
    }
    if (buttons == MsgButtons::YesNoCancel) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        // Escape and the close box press Cancel, so dismissing the question never answers Yes or
        // No.
        box.setEscapeButton(QMessageBox::Cancel);
        const int chosen = box.exec();
        return chosen == QMessageBox::Yes  ? ANSWER_YES
               : chosen == QMessageBox::No ? ANSWER_NO
                                           : ANSWER_CANCEL;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return ANSWER_OK;
}

std::optional<FileChoice> CDiduVavuzDlg::RunFileDialog(const FileDialogRequest& request) {
    // The folder is always given: the toolkit would otherwise open its own last-visited folder.
    QFileDialog dialog(this, QString(), QFile::decodeName(request.startFolder.c_str()));
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    QStringList filters;
    for (const FileFilter& filter : request.filters)
        filters << ToQtFilter(filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    // Qt appends this suffix to a typed name that has none.
    if (!request.defaultExtension.empty())
        dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
    const QString initial = QString::fromStdString(request.initialName);
    // A pattern such as "*.abc" only narrows the list; a name is offered as the file's name.
    if (!initial.isEmpty() && !initial.contains(QLatin1Char('*')) && !initial.contains(QLatin1Char('?')))
        dialog.selectFile(initial);
    // The check for an empty selection keeps first() below from reading an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString path = dialog.selectedFiles().first();
    FileChoice choice;
    // The path holds the bytes the file system uses, while fileName is UTF-8 text, so the two can
    // differ in encoding.
    choice.path = QFile::encodeName(path).toStdString();
    choice.fileName = QFileInfo(path).fileName().toStdString();
    return choice;
}

std::optional<CDiduVavuzDlg::FontChoice> CDiduVavuzDlg::ChooseFont(const QFont& initial) {
    QFontDialog dialog(initial, this);
    // Read before exec(), because currentFont() follows the user's selection; the caller needs
    // both fonts to tell an unchanged choice from a new one.
    const QFont shown = dialog.currentFont();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return FontChoice{shown, dialog.selectedFont()};
}

int CDiduVavuzDlg::RunModalDialog(QDialog& dialog) {
    return dialog.exec();
}

void CDiduVavuzDlg::SetDropHandler(std::function<void(const std::vector<std::string>&)> handler) {
    dropHandler_ = std::move(handler);
    // An empty handler turns drops on the window off again.
    setAcceptDrops(static_cast<bool>(dropHandler_));
    // The score box takes text drops itself; files dropped on it are the window's.
    scoreBox_->SetFileDrop([this](const QMimeData* mime, bool drop) { return TakeFileDrop(mime, drop); });
}

// With drop false this only answers whether the files would be taken, so it can run on each drag
// move without side effects.
bool CDiduVavuzDlg::TakeFileDrop(const QMimeData* mime, bool drop) {
    if (!dropHandler_ || !mime->hasUrls())
        return false;
    std::vector<std::string> paths;
    // In a mixed drop the web addresses are skipped and the local files still go through.
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile())
            paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    if (paths.empty())
        return false;
    if (drop) {
        dropHandler_(paths);
        RefreshTitle();
    }
    return true;
}

// Without acceptance here Qt sends the window neither the moves nor the drop that follow.
void CDiduVavuzDlg::dragEnterEvent(QDragEnterEvent* event) {
    if (TakeFileDrop(event->mimeData(), false))
        event->acceptProposedAction();
}

void CDiduVavuzDlg::dragMoveEvent(QDragMoveEvent* event) {
    if (TakeFileDrop(event->mimeData(), false))
        event->acceptProposedAction();
}

void CDiduVavuzDlg::dropEvent(QDropEvent* event) {
    if (TakeFileDrop(event->mimeData(), true))
        event->acceptProposedAction();
}

} // namespace zezi
