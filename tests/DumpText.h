#pragma once
// Frame bytes as the text a user pastes: upper-case hex pairs, a blank after each.

#include "FrameBuilder.h"

#include <QString>

inline QString DumpText(const Bytes& frame) {
    QString text;
    for (std::uint8_t b : frame) text += QString::asprintf("%02X ", b);
    return text;
}
