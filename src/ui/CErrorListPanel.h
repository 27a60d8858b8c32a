// Error marks of the current part in; the error list (a count and one row per error) and the row clicked out.
#pragma once

#include "ui/ErrorMarks.h"

#include <QWidget>

#include <vector>

class QLabel;
class QListWidget;
class QListWidgetItem;

// "エラー N 件" (or "エラーはありません") above one row per error in text order,
// "行 LINE, 列 COL: MESSAGES"; the flags without a span are a last row without a place.
class CErrorListPanel : public QWidget {
    Q_OBJECT
public:
    explicit CErrorListPanel(QWidget* parent = nullptr);

    void ShowMarks(const std::vector<ErrorMark>& marks);

    QLabel* CountLabel() const { return count_; }
    QListWidget* List() const { return list_; }

signals:
    // A row with a place was clicked or activated: the index of its mark in the score box.
    void MarkChosen(int markIndex);

private:
    void OnItem(QListWidgetItem* item);

    QLabel* count_ = nullptr;
    QListWidget* list_ = nullptr;
};

// The row text of a mark as the list shows it.
QString ErrorListRowText(const ErrorRow& row);
