#pragma once
// A log as masters and gateways write it, and where each of its frames
// starts: time stamps and other prefixes, bytes written "68 0F", "0x68, 0x0F"
// and "680F", a frame over two lines, a start broken between two lines, a
// frame with a bad checksum, and lines without a frame.

#include "FrameBuilder.h"

#include <QByteArray>
#include <QString>

#include <vector>

struct LoggedFrame {
    qint64 line = 0; // 1-based
    qint64 byte = 0; // of the start byte's token, 0-based
    bool accepted = true;
};

struct MixedLog {
    QByteArray text;
    std::vector<LoggedFrame> frames;
};

namespace mixed_log {

// The bytes of `frame` from `first` to before `end`, as "%02X" after `prefix`, joined by `separator`.
inline QByteArray Written(const Bytes& frame, std::size_t first, std::size_t end, const char* prefix,
                          const char* separator) {
    QByteArray text;
    for (std::size_t k = first; k < end; ++k) {
        if (k > first) text += separator;
        text += prefix + QByteArray::number(frame[k], 16).rightJustified(2, '0').toUpper();
    }
    return text;
}

// A heat meter's answer with a flow temperature, so that frames differ.
inline Bytes Answer(std::uint8_t temperature) { return LongFrameWith({0x02, 0x59, temperature, 0x08}); }

} // namespace mixed_log

inline MixedLog MakeMixedLog() {
    using mixed_log::Written;
    MixedLog log;
    qint64 line = 0;
    const auto add = [&](const QByteArray& text) {
        log.text += text + "\n";
        ++line;
    };
    const auto startsAfter = [&](const QByteArray& prefix, bool accepted) {
        log.frames.push_back({line + 1, log.text.size() + prefix.size(), accepted});
    };

    const Bytes one = mixed_log::Answer(1);
    startsAfter("2026-12-16 03:04:05 RX: ", true);
    add("2026-12-16 03:04:05 RX: " + Written(one, 0, one.size(), "", " "));
    add("-- reset --");

    const Bytes split = mixed_log::Answer(2);
    startsAfter("[03:04:06] ", true);
    add("[03:04:06] " + Written(split, 0, 2, "0x", ", "));
    add("[03:04:06] " + Written(split, 2, split.size(), "0x", ", "));

    Bytes bad = mixed_log::Answer(3);
    bad[bad.size() - 2] ^= 0xFF; // the checksum
    startsAfter("2026-12-16 03:04:07 RX: ", false);
    add("2026-12-16 03:04:07 RX: " + Written(bad, 0, 10, "", " "));
    add("2026-12-16 03:04:07 RX: " + Written(bad, 10, bad.size(), "", " "));
    add("2026-12-16 03:04:08 TX: 10 5B FE 59 16");

    const Bytes together = mixed_log::Answer(4);
    startsAfter("16.12.2026 03:04:09 <- ", true);
    add("16.12.2026 03:04:09 <- " + Written(together, 0, together.size(), "", ""));
    return log;
}
