#include "InputName.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The options that take their value from the next argument, as main.cpp
// declares them; every other argument that starts with '-' stands alone.
bool TakesNextArgument(const char* argument) {
    return std::strcmp(argument, "-f") == 0 || std::strcmp(argument, "--format") == 0;
}

} // namespace

QList<InputName> InputNames(const QStringList& positional, int argc, const char* const* argv) {
    QList<QByteArray> bytes;
    bool optionsEnded = false;
    for (int k = 1; k < argc; ++k) {
        const char* argument = argv[k];
        if (optionsEnded || argument[0] != '-' || argument[1] == '\0') bytes.append(QByteArray(argument));
        else if (std::strcmp(argument, "--") == 0) optionsEnded = true;
        else if (TakesNextArgument(argument)) ++k;
    }
    QList<InputName> names;
    for (qsizetype k = 0; k < positional.size(); ++k) {
        // Should the arguments not line up with what Qt found, its text serves.
        const bool lineUp = bytes.size() == positional.size();
        names.append({positional[k], lineUp ? bytes[k] : QFile::encodeName(positional[k])});
    }
    return names;
}

std::optional<QString> OpenInput(const InputName& input, QFile& file) {
    if (input.IsStandardInput()) {
        if (file.open(stdin, QIODevice::ReadOnly)) return std::nullopt;
        return file.errorString();
    }
    // Qt opens by the text where the text stands for the bytes (on Windows the
    // text is the true name); otherwise the bytes are the name.
    if (!input.path.isEmpty() && QFile::encodeName(input.shown) == input.path) {
        file.setFileName(input.shown);
        if (file.open(QIODevice::ReadOnly)) return std::nullopt;
        return file.errorString();
    }
    errno = 0;
    std::FILE* handle = std::fopen(input.path.constData(), "rb");
    if (!handle) return QString::fromLocal8Bit(std::strerror(errno));
    // From here the file owns the handle, and closes it.
    if (file.open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) return std::nullopt;
    return file.errorString();
}
