#pragma once
// Table cells that draw as usual, and whose tooltip is their whole text when
// the column is too narrow to show it; other cells keep the model's tooltip.

#include <QStyledItemDelegate>

class ElidedCellTips : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};
