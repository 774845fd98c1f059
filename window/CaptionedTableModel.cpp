/*
 * Takes both the column count and the horizontal header from one list of captions, so the two
 * cannot disagree; rows and cells are left to the derived model.
 */
#include "CaptionedTableModel.h"

CaptionedTableModel::CaptionedTableModel(QStringList captions, QObject* parent)
    : QAbstractTableModel(parent), captions_(std::move(captions)) {}

int CaptionedTableModel::columnCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and the cells of a flat table have no children.
    return parent.isValid() ? 0 : static_cast<int>(captions_.size());
}

QVariant CaptionedTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= captions_.size())
        return {};
    return captions_[section];
}

QStringList CaptionedTableModel::Captions(std::span<const std::u16string_view> captions) {
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(captions.size()));
    for (const std::u16string_view caption : captions)
        texts.append(QString::fromUtf16(caption.data(), static_cast<qsizetype>(caption.size())));
    return texts;
}
