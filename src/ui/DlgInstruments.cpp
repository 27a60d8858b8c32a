// Instrument catalogue and the part's instrument in; the instrument list, tone and tone-number boxes out.
#include "ui/CDiduVavuzDlg.h"

#include "engine/Instruments.h"
#include "ui/ToneNumbers.h"

#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>

namespace zezi {

void CDiduVavuzDlg::FillInstrumentList() {
    // Unsorted, so that a list index is a catalogue index.
    const QSignalBlocker blocker(instrumentList_);
    instrumentList_->clear();
    for (int i = 0; i < InstrumentCount(); ++i)
        instrumentList_->addItem(QString::fromUtf8(InstrumentName(i)));
    instrumentList_->setCurrentRow(0);
    toneBox_->setText(instrumentList_->item(0)->text());
    toneNumberBox_->clear();
}

void CDiduVavuzDlg::ShowInstrument(int index) {
    const QListWidgetItem* item = instrumentList_->item(index);
    toneBox_->setText(item ? item->text() : QString());
    toneNumberBox_->setText(QString::fromStdString(ToneNumberText(InstrumentValue(index))));
}

void CDiduVavuzDlg::OnInstrumentSelChange() {
    const int index = instrumentList_->currentRow();
    if (index < 0)
        return;
    workspace_->SetPartProgram(workspace_->CurrentIndex(), InstrumentValue(index));
    ShowInstrument(index);
    ScheduleErrorMarks(0); // the tone rule depends on the instrument
    RefreshTitle();
}

void CDiduVavuzDlg::OnInstrumentSelectionCleared() {
    // A Ctrl+click on the selected row would leave the list showing no instrument while the part
    // keeps its own: the list always shows the current part's instrument.
    if (!instrumentList_->selectedItems().isEmpty())
        return;
    const QSignalBlocker blocker(instrumentList_);
    instrumentList_->setCurrentRow(IndexOfInstrumentValue(workspace_->Current().Program));
}

} // namespace zezi
