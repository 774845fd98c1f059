#pragma once
// One analysis of a hex dump, as «Анализ» runs it: read the text into bytes,
// hand them to a decoder, and keep what that gives. Every front end (the
// window, zorvik-decode, and whatever comes after them) calls Analyse and
// shows what it returns; nothing else reads, decodes and reports in a row.
//
//     const report::Analysis analysis = report::Analyse(text, QLocale());
//     if (analysis.dump) show(analysis.ByteCountLine());
//     if (analysis.Accepted()) show(analysis.Report());    // or AppendJsonFrame(out, *analysis.dump, *analysis.decoder)
//     else showError(analysis.ErrorText());                 // or AppendJsonError(out, analysis.error, ...)

#include "FrameReport.h"
#include "HexDump.h"

#include <zorvik/FieldMap.h>
#include <zorvik/MBus.h>

#include <QLocale>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace report {

struct Analysis {
    // The bytes read from the text and where each token stands; empty when
    // the text is no hex dump.
    std::optional<HexDump> dump;
    // The accepted frame with its records scanned; empty when the text could
    // not be read or the decoder rejected the frame.
    std::optional<mbus::TMbusHelper> decoder;
    // Why there is no decoder, the message as raised (UTF-8); empty when accepted.
    std::string error;
    // The regional settings the report's numbers and dates are written in.
    QLocale locale;

    [[nodiscard]] bool Accepted() const noexcept { return decoder.has_value(); }

    // "Число байт в пакете N указанный размер M"; empty without a dump.
    [[nodiscard]] QString ByteCountLine() const;
    // The error as the error box shows it; empty when accepted.
    [[nodiscard]] QString ErrorText() const;
    // "Внимание! " and why the scan stopped early; empty after a complete
    // scan and for a frame that was not accepted.
    [[nodiscard]] QString Warning() const;
    // Every text the window shows for an accepted frame: device and header
    // lines, table rows, the records' places, MDH and warning. Formed on each
    // call, so a caller that only writes JSON never pays for it. Throws
    // std::bad_optional_access when the frame was not accepted.
    [[nodiscard]] FrameReport Report() const;
    // Every byte read with its field and meaning: the whole frame when it was
    // accepted, else the fields up to the one that failed. Empty without a dump.
    [[nodiscard]] mbus::FieldMap Fields() const;
};

// Never throws for what the text or the frame holds: a text that is no hex
// dump or a rejected frame comes back as an Analysis with its error.
[[nodiscard]] Analysis Analyse(QStringView text, const QLocale& locale = QLocale());
// The same for UTF-8 text as read from a file or pipe; the dump keeps no
// token spans (ParseHexDump).
[[nodiscard]] Analysis Analyse(QByteArrayView utf8, const QLocale& locale = QLocale());
// The same for a frame that is bytes already (found in a log, read from a
// meter): nothing is written out as hex and read back.
[[nodiscard]] Analysis Analyse(std::span<const std::uint8_t> bytes, const QLocale& locale = QLocale());

} // namespace report
