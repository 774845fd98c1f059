#pragma once
// With more rows selected than a comparison takes, the user says which two.
// The window asks through a TPairAsker, so tests answer instead of a dialog.

#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class QWidget;

// The indices into `rows` of A and B; nothing when the user cancels.
using TPairAsker = std::function<std::optional<std::array<int, 2>>(const QStringList& rows)>;

// Two lists to choose from, the first two rows chosen; «OK» only for two different rows.
[[nodiscard]] std::optional<std::array<int, 2>> AskPairInDialog(QWidget* parent, const QStringList& rows);
