/*
 * Asks for paths, opens the settings and writes files whole. The save dialog keeps its default
 * suffix in step with the chosen filter.
 */
#include "FileDialogs.h"

#include "FileTexts.h"
#include "FrameReport.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <QRegularExpression>

namespace {

// "TSV (*.tsv)" gives "tsv".
QString SuffixOf(const QString& filter) {
    // Takes the first pattern only: "Text (*.txt);;TSV (*.tsv)" gives "txt". Without a match the
    // result is empty, which means no default suffix.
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
        // Set from the first filter at the start, because filterSelected comes only when the user
        // picks one.
        dialog.setDefaultSuffix(SuffixOf(question.filters));
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog](const QString& filter) { dialog.setDefaultSuffix(SuffixOf(filter)); });
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> SaveWhole(const QString& path, const QByteArray& bytes) {
    // QSaveFile writes to a temporary file that commit puts in place. If opening, writing or
    // committing fails, the target is not replaced.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()) return std::nullopt;
    return report::ErrorBoxText(report::window_text::CannotWrite(QFileInfo(path).fileName(), file.errorString()));
}
