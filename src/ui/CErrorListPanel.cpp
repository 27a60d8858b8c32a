// Error marks of the current part in; the error list (a count and one row per error) and the row clicked out.
#include "ui/CErrorListPanel.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

constexpr int kMarkIndexRole = Qt::UserRole;

} // namespace

QString ErrorListRowText(const ErrorRow& row) {
    const QString messages = QString::fromStdString(RowMessages(row));
    if (!row.hasPosition)
        return messages;
    return QStringLiteral("行 %1, 列 %2: %3").arg(row.place.line).arg(row.place.column).arg(messages);
}

CErrorListPanel::CErrorListPanel(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    count_ = new QLabel(this);
    count_->setTextFormat(Qt::PlainText);
    list_ = new QListWidget(this);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setUniformItemSizes(true);
    layout->addWidget(count_);
    layout->addWidget(list_, 1);
    connect(list_, &QListWidget::itemClicked, this, &CErrorListPanel::OnItem);
    connect(list_, &QListWidget::itemActivated, this, &CErrorListPanel::OnItem);
    ShowMarks({});
}

void CErrorListPanel::ShowMarks(const std::vector<ErrorMark>& marks) {
    count_->setText(marks.empty() ? QStringLiteral("エラーはありません")
                                  : QStringLiteral("エラー %1 件").arg(marks.size()));
    list_->clear();
    int markIndex = 0;
    for (const ErrorMark& mark : marks) {
        auto* item = new QListWidgetItem(ErrorListRowText(mark.row), list_);
        item->setData(kMarkIndexRole, mark.row.hasPosition ? markIndex++ : -1);
    }
}

void CErrorListPanel::OnItem(QListWidgetItem* item) {
    const int markIndex = item->data(kMarkIndexRole).toInt();
    if (markIndex >= 0)
        emit MarkChosen(markIndex);
}
