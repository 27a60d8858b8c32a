// The current part's error rows in; its marks in the score box, the error list, F8 and the caret's place out.
#include "ui/CDiduVavuzDlg.h"

#include "files/SettingsLocation.h"
#include "files/ViewSettings.h"
#include "output/ErrorCheck.h"
#include "ui/CErrorListPanel.h"
#include "ui/CScoreBox.h"
#include "ui/ControlIds.h"
#include "ui/DialogTemplate.h"
#include "ui/ErrorMarks.h"

#include <QAction>
#include <QLabel>
#include <QTextCursor>

namespace zezi {

namespace {

// The list's height under the score box, in vertical dialog units; the score box keeps the rest.
constexpr int kErrorListHeightUnits = 40;

// The tooltip of a mark: its messages as the error check lists them, one per line, then the hint.
QString MarkTip(const ErrorRow& row) {
    QString tip = QString::fromStdString(FlagsToMessageList(row.code)).mid(1);
    if (!row.hint.empty())
        tip += QLatin1Char('\n') + QString::fromStdString(row.hint);
    return tip;
}

} // namespace

void CDiduVavuzDlg::CreateErrorViews() {
    errorList_ = new CErrorListPanel(client_);
    errorList_->setObjectName(QStringLiteral("errorList"));
    errorListHeight_ = DialogUnits::FromFont(font()).ToPixelsY(kErrorListHeightUnits);
    errorListShown_ = ReadErrorListShown(settingsFile_);
    if (QAction* item = MenuAction(ID_VIEW_ERROR_LIST)) {
        item->setCheckable(true);
        item->setChecked(errorListShown_);
    }
    PlaceErrorList();

    errorMarks_ = new CErrorMarks(
        [this] { return std::make_pair(workspace_->Current().Program, workspace_->CurrentText()); },
        [this](const std::vector<ErrorMark>& marks) { OnErrorMarks(marks); }, this);
    connect(errorList_, &CErrorListPanel::MarkChosen, this, &CDiduVavuzDlg::OnMarkChosen);
    connect(scoreBox_, &QPlainTextEdit::cursorPositionChanged, this, &CDiduVavuzDlg::ShowCursorPosition);
    ShowCursorPosition();

    ConnectCommand(ID_EDIT_NEXT_ERROR, [this] { OnNeighbourError(true); });
    ConnectCommand(ID_EDIT_PREVIOUS_ERROR, [this] { OnNeighbourError(false); });
    ConnectCommand(ID_VIEW_ERROR_LIST, [this] { OnErrorListCommand(); });
}

void CDiduVavuzDlg::ScheduleErrorMarks(int delayMs) {
    if (errorMarks_)
        errorMarks_->Schedule(delayMs);
}

void CDiduVavuzDlg::OnErrorMarks(const std::vector<ErrorMark>& marks) {
    std::vector<CScoreBox::Mark> boxMarks;
    boxMarks.reserve(marks.size());
    for (const ErrorMark& mark : marks)
        if (mark.row.hasPosition)
            boxMarks.push_back({mark.boxStart, mark.boxEnd, MarkTip(mark.row)});
    scoreBox_->SetMarks(boxMarks);
    errorList_->ShowMarks(marks);
}

void CDiduVavuzDlg::OnErrorListCommand() {
    errorListShown_ = !errorListShown_;
    MenuAction(ID_VIEW_ERROR_LIST)->setChecked(errorListShown_);
    PlaceErrorList();
    CreateSettingsFolder(settingsFile_);
    WriteErrorListShown(settingsFile_, errorListShown_);
}

void CDiduVavuzDlg::OnNeighbourError(bool forward) {
    const int index = scoreBox_->NeighbourMark(forward);
    if (index >= 0)
        OnMarkChosen(index);
}

void CDiduVavuzDlg::OnMarkChosen(int markIndex) {
    if (markIndex >= scoreBox_->MarkCount())
        return; // the text changed since the list was made; its new rows are on their way
    scoreBox_->setFocus(Qt::OtherFocusReason);
    scoreBox_->SelectMark(markIndex);
    errorList_->ShowMarkRow(markIndex);
}

void CDiduVavuzDlg::ShowCursorPosition() {
    const QTextCursor cursor = scoreBox_->textCursor();
    cursorPosition_->setText(
        QStringLiteral("行 %1, 列 %2").arg(cursor.blockNumber() + 1).arg(cursor.positionInBlock() + 1));
}

void CDiduVavuzDlg::PlaceErrorList() {
    if (!errorList_)
        return;
    const QRect area = layout_.Resized(ResizeRule::TextRightBottom, scoreBox_->geometry(), client_->width(),
                                       client_->height());
    errorList_->setVisible(errorListShown_);
    if (!errorListShown_) {
        scoreBox_->setGeometry(area);
        return;
    }
    const int listHeight = qMin(errorListHeight_, area.height() / 2);
    const int gap = 2;
    scoreBox_->setGeometry(area.adjusted(0, 0, 0, -listHeight));
    errorList_->setGeometry(area.x(), area.bottom() + 1 - listHeight + gap, area.width(), listHeight - gap);
}

} // namespace zezi
