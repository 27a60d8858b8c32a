// Error marks of the current part in; the error list (a count and one row per error) and the row clicked out.
#include "ui/CErrorListPanel.h"

#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

namespace zezi {

// Turns error marks into a count line and a row list, and a chosen row back into a mark index.
// ShowMarks copies the row out of each mark into the model, which builds the text only when the
// view asks for it. Row numbers double as mark indexes in both directions, which holds only while
// the rows with a place come first.
QString ErrorListRowText(const ErrorRow& row) {
    const QString messages = QString::fromStdString(RowMessages(row));
    if (!row.hasPosition)
        return messages;
    return QStringLiteral("行 %1, 列 %2: %3").arg(row.place.line).arg(row.place.column).arg(messages);
}

// The swap has to sit between the two reset calls: the view then drops its old indexes and current
// row and reads the new count.
void CErrorRowModel::SetRows(std::vector<ErrorRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

// Rows with a place come first, in the order of the marks, so a mark's index is its row.
int CErrorRowModel::MarkIndex(int row) const {
    return rows_.at(row).hasPosition ? row : -1;
}

int CErrorRowModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant CErrorRowModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    return ErrorListRowText(rows_[index.row()]);
}

CErrorListPanel::CErrorListPanel(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    count_ = new QLabel(this);
    count_->setTextFormat(Qt::PlainText);
    rows_ = new CErrorRowModel(this);
    list_ = new QListView(this);
    list_->setModel(rows_);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setUniformItemSizes(true);
    layout->addWidget(count_);
    layout->addWidget(list_, 1);
    connect(list_, &QListView::clicked, this, &CErrorListPanel::OnRow);
    connect(list_, &QListView::activated, this, &CErrorListPanel::OnRow);
    // Goes through the normal path with no marks, so the label has its text from the start.
    ShowMarks({});
}

void CErrorListPanel::ShowMarks(const std::vector<ErrorMark>& marks) {
    count_->setText(marks.empty() ? QStringLiteral("エラーはありません")
                                  : QStringLiteral("エラー %1 件").arg(marks.size()));
    std::vector<ErrorRow> rows;
    rows.reserve(marks.size());
    for (const ErrorMark& mark : marks)
        rows.push_back(mark.row);
    rows_->SetRows(std::move(rows));
}

void CErrorListPanel::ShowMarkRow(int markIndex) {
    // A markIndex outside the rows gives an invalid index, not a read past the end. Setting the
    // current row emits neither clicked nor activated, so this does not come back through OnRow.
    const QModelIndex row = rows_->index(markIndex);
    list_->setCurrentIndex(row);
    list_->scrollTo(row);
}

void CErrorListPanel::OnRow(const QModelIndex& index) {
    const int markIndex = rows_->MarkIndex(index.row());
    if (markIndex >= 0)
        emit MarkChosen(markIndex);
}

} // namespace zezi
