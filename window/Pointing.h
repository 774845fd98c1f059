#pragma once
// What the mouse points at is shown in one colour: the bytes in the dump box
// (of the header, the MDH, or the byte under the mouse) and the table rows
// those bytes belong to.

#include <QAbstractItemModel>
#include <QColor>

#include <utility>

inline const QColor PointedColour(0xB8, 0xDC, 0xF5);

// Moves a table model's marked row to row (-1: none), repainting the row it
// leaves and the row it marks.
inline void MoveMarkedRow(QAbstractItemModel& model, int& marked, int row) {
    if (row == marked) return;
    const int before = std::exchange(marked, row);
    for (int changed : {before, row})
        if (changed >= 0)
            emit model.dataChanged(model.index(changed, 0), model.index(changed, model.columnCount() - 1),
                                   {Qt::BackgroundRole});
}
