#pragma once
// The answer of a heat meter to REQ_UD2 that the window offers at start, as
// the three lines of text it shows (the odd blanks are part of it).

#include <QString>
#include <QStringList>

namespace report {

inline QStringList SampleDumpLines() {
    return {
        QStringLiteral(" 68 73 73  68 08 FD 72 17 43 26 09 D4 4E 01 04 04 00 00 00 04 FB 0C 00 00 00 00 04 FB 8C 22 "
                       "00 00 00 00 04 13 00 00 00 00 04 3B 00 00 00 00 04 1B 00 00 00 00 04 50 00 00 00 00 "),
        QStringLiteral("02 59 65 08 02 5D 6D 08 02 61 F8 FF 04 22 15 00 00 00 04 26 00 00 00 00 03 FD 17 01 41 00 44 "
                       "FB 8C 25 00 00 00 00 44 FB 8C 26 00 00 00 00 84 40 14 00 00 00 00 84 80 40 14 00 00 "),
        QStringLiteral("00 00 71 16"),
    };
}

} // namespace report
