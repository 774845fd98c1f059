/*
 * Runs one sequence, read then decode, for text, UTF-8 and plain bytes, and keeps the outcome in
 * an Analysis. The three overloads differ only in the reader they hand to AnalyseDump, which turns
 * a std::exception from either step into the error text. The accessors form their results later
 * from what was stored.
 */
#include "Analysis.h"

#include <exception>

namespace report {

namespace {

// read: turns the input into the dump.
template <class Read> Analysis AnalyseDump(const Read& read, const QLocale& locale) {
    Analysis analysis;
    analysis.locale = locale;
    try {
        analysis.dump = read();
        analysis.decoder.emplace().AnswerFromSlave(analysis.dump->FrameBytes);
    } catch (const std::exception& error) {
        // emplace has already filled the optional when AnswerFromSlave throws, so it is emptied
        // here for Accepted() to be false. A dump read before the throw stays, so ByteCountLine
        // and Fields still work for a rejected frame.
        analysis.decoder.reset();
        analysis.error = error.what();
    }
    return analysis;
}

} // namespace

Analysis Analyse(QStringView text, const QLocale& locale) {
    return AnalyseDump([text] { return ParseHexDump(text); }, locale);
}

Analysis Analyse(QByteArrayView utf8, const QLocale& locale) {
    return AnalyseDump([utf8] { return ParseHexDump(utf8); }, locale);
}

Analysis Analyse(std::span<const std::uint8_t> bytes, const QLocale& locale) {
    return AnalyseDump([bytes] { return DumpOfBytes(bytes); }, locale);
}

QString Analysis::ByteCountLine() const { return dump ? report::ByteCountLine(*dump) : QString(); }

QString Analysis::ErrorText() const { return ErrorBoxText(QString::fromStdString(error)); }

QString Analysis::Warning() const { return decoder ? ScanWarning(*decoder) : QString(); }

FrameReport Analysis::Report() const { return ReportFrame(decoder.value(), locale); }

mbus::FieldMap Analysis::Fields() const {
    if (!dump) return {};
    return mbus::ExplainFrame(dump->Bytes(), decoder ? &*decoder : nullptr);
}

} // namespace report
