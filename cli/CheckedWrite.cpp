/*
 * Turns a short write or a failed flush into an exception that carries the system's reason.
 */
#include "CheckedWrite.h"

#include <cerrno>
#include <cstring>

QString OutputFailed::Message() const {
    return QStringLiteral("cannot write the output: ") + QString::fromLocal8Bit(what());
}

void WriteAll(std::FILE* stream, std::string_view bytes) {
    // Cleared so that an earlier call's error is not reported as this one's.
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size() && std::fflush(stream) == 0) return;
    throw OutputFailed(errno != 0 ? std::strerror(errno) : "write error");
}
