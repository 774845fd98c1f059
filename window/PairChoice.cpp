/*
 * Builds a form with two drop-down lists of the same rows, runs it modally and turns the choices
 * into a pair of indices. The lists and buttons are children of a dialog on the stack, so they go
 * with it on return.
 */
#include "PairChoice.h"

#include "FileTexts.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>

std::optional<std::array<int, 2>> AskPairInDialog(QWidget* parent, const QStringList& rows) {
    QDialog dialog(parent);
    dialog.setWindowTitle(report::window_text::WhichTwoTitle);
    std::array<QComboBox*, 2> sides{};
    auto* layout = new QFormLayout(&dialog);
    for (int k = 0; k < 2; ++k) {
        sides[static_cast<std::size_t>(k)] = new QComboBox(&dialog);
        sides[static_cast<std::size_t>(k)]->addItems(rows);
        // List A starts on row 0 and list B on row 1, so with two or more rows the choices already
        // differ and OK can be enabled before allowOk first runs.
        sides[static_cast<std::size_t>(k)]->setCurrentIndex(k);
        layout->addRow(k == 0 ? QStringLiteral("A:") : QStringLiteral("B:"), sides[static_cast<std::size_t>(k)]);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    const auto allowOk = [&] { buttons->button(QDialogButtonBox::Ok)->setEnabled(sides[0]->currentIndex() != sides[1]->currentIndex()); };
    for (QComboBox* side : sides) QObject::connect(side, &QComboBox::currentIndexChanged, &dialog, allowOk);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return std::array{sides[0]->currentIndex(), sides[1]->currentIndex()};
}
