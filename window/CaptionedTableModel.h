#pragma once
// A read-only table under fixed column captions, as each table of the window
// is: the captions give the columns and the horizontal header, the rows are
// the derived model's own.

#include <QAbstractTableModel>
#include <QStringList>

#include <span>
#include <string_view>

class CaptionedTableModel : public QAbstractTableModel {
public:
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const final;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role = Qt::DisplayRole) const final;

protected:
    CaptionedTableModel(QStringList captions, QObject* parent);

    // report/ keeps most tables' captions as UTF-16 constants.
    [[nodiscard]] static QStringList Captions(std::span<const std::u16string_view> captions);

private:
    QStringList captions_;
};
