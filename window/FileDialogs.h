#pragma once
// Where the window asks for a file's name. The window calls a TPathAsker, so
// tests can answer with a name instead of a modal dialog. The window's
// settings (the last folder, its geometry) live in one place too.

#include <QSettings>
#include <QString>

#include <optional>

#include <functional>
#include <memory>

class QWidget;

struct PathQuestion {
    enum class Purpose { Open, Save };
    Purpose purpose = Purpose::Open;
    QString title;
    QString filters; // "Текст (*.txt);;TSV (*.tsv)"
    QString folder;  // where the dialog opens
};

// The chosen file's path, or empty when the user changed their mind.
using TPathAsker = std::function<QString(const PathQuestion&)>;

// The platform's file dialog. A name saved without a suffix takes the
// chosen filter's.
[[nodiscard]] QString AskPathInDialog(QWidget* parent, const PathQuestion& question);

// Writes the file all or nothing: a failed write leaves a file that was there
// as it was. Returns the error box's text when it failed.
[[nodiscard]] std::optional<QString> SaveWhole(const QString& path, const QByteArray& bytes);

// The window's settings, an INI file in the user's configuration folder:
// the folder of the file opened or saved last, the files opened last, and
// the window's geometry.
[[nodiscard]] std::unique_ptr<QSettings> WindowSettings();
inline const QString FolderKey = QStringLiteral("files/folder");
inline const QString GeometryKey = QStringLiteral("window/geometry");
inline const QString DumpSplitterKey = QStringLiteral("window/dumpSplitter");
inline const QString FrameListWidthKey = QStringLiteral("window/frameListWidth");
inline const QString ResultsTabKey = QStringLiteral("window/resultsTab");
inline const QString RecentKey = QStringLiteral("files/recent"); // the files opened last, newest first
