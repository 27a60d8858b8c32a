// Error marks of the current part in; the error list (a count and one row per error) and the row clicked out.
#pragma once

#include "ui/ErrorMarks.h"

#include <QAbstractListModel>
#include <QWidget>

#include <vector>

class QLabel;
class QListView;

namespace zezi {

// The rows of the list, made into text only when shown, so a part full of faults fills it at once.
class CErrorRowModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void SetRows(std::vector<ErrorRow> rows);
    // The index of the row's mark in the score box, or -1 for the row without a place.
    int MarkIndex(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<ErrorRow> rows_;
};

// "エラー N 件" (or "エラーはありません") above one row per error in text order,
// "行 LINE, 列 COL: MESSAGES"; the flags without a span are a last row without a place.
class CErrorListPanel : public QWidget {
    Q_OBJECT
public:
    explicit CErrorListPanel(QWidget* parent = nullptr);

    void ShowMarks(const std::vector<ErrorMark>& marks);
    // Makes the row of a mark the list's current row and scrolls it into view.
    void ShowMarkRow(int markIndex);

    QLabel* CountLabel() const { return count_; }
    QListView* List() const { return list_; }

signals:
    // A row with a place was clicked or activated: the index of its mark in the score box.
    void MarkChosen(int markIndex);

private:
    void OnRow(const QModelIndex& index);

    QLabel* count_ = nullptr;
    QListView* list_ = nullptr;
    CErrorRowModel* rows_ = nullptr;
};

// The row text of a mark as the list shows it.
QString ErrorListRowText(const ErrorRow& row);

} // namespace zezi
