#include "FileDialogs.h"

#include <QFileDialog>
#include <QRegularExpression>

namespace {

// "TSV (*.tsv)" gives "tsv".
QString SuffixOf(const QString& filter) {
    static const QRegularExpression Suffix(QStringLiteral(R"(\*\.([\w.]+))"));
    return Suffix.match(filter).captured(1);
}

} // namespace

std::unique_ptr<QSettings> WindowSettings() {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Zorvik"),
                                       QStringLiteral("zorvik"));
}

QString AskPathInDialog(QWidget* parent, const PathQuestion& question) {
    QFileDialog dialog(parent, question.title, question.folder, question.filters);
    const bool saving = question.purpose == PathQuestion::Purpose::Save;
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (saving) {
        dialog.setDefaultSuffix(SuffixOf(question.filters));
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog](const QString& filter) { dialog.setDefaultSuffix(SuffixOf(filter)); });
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}
