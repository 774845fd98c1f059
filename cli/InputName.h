#pragma once
// The inputs zorvik-decode is named on its command line, and how each is opened.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct InputName {
    QString shown;   // as Qt decoded the argument: for messages and output
    QByteArray path; // the argument's own bytes: "-" for standard input

    [[nodiscard]] bool IsStandardInput() const { return path == "-"; }
};

// The positional arguments with their bytes from argv. Qt decodes arguments
// as text, which loses a file name that is not valid in the system's
// encoding; the bytes still open it.
[[nodiscard]] QList<InputName> InputNames(const QStringList& positional, int argc, const char* const* argv);

// Opens the input for reading; on failure, returns the reason.
[[nodiscard]] std::optional<QString> OpenInput(const InputName& input, QFile& file);
