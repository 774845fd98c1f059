#pragma once
// Every field of the analysed frame, one row each: offset, bytes, name and
// meaning, as the field map gives them. Selecting rows lights their bytes in
// the dump box (the window does that); the row of the byte the mouse points
// at in the dump box is marked.

#include "CaptionedTableModel.h"

#include <zorvik/FieldMap.h>

#include <QTableView>

#include <cstdint>
#include <span>
#include <vector>

class FieldTableModel : public CaptionedTableModel {
    Q_OBJECT
public:
    explicit FieldTableModel(QObject* parent = nullptr);

    void setFields(mbus::FieldMap map, std::vector<std::uint8_t> bytes);
    void setMarkedRow(int row);
    [[nodiscard]] const std::vector<mbus::Field>& fields() const { return map_.fields; }

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    mbus::FieldMap map_;
    std::vector<std::uint8_t> bytes_;
    int marked_ = -1;
};

class FieldTable : public QTableView {
    Q_OBJECT
public:
    explicit FieldTable(QWidget* parent = nullptr);

    void setFields(const mbus::FieldMap& map, std::span<const std::uint8_t> bytes);
    void clear();
    // The row of the field that holds the frame byte at offset, or -1.
    [[nodiscard]] int rowOfByte(int offset) const;
    [[nodiscard]] const mbus::Field* field(int row) const;
    // Marks the row (-1: none) and brings it into view.
    void markRow(int row);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void measureColumns();

    FieldTableModel* model_;
    bool columnsMeasured_ = false;
};
