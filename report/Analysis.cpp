#include "Analysis.h"

#include <exception>

namespace report {

Analysis Analyse(QStringView text, const QLocale& locale) {
    Analysis analysis;
    analysis.locale = locale;
    try {
        analysis.dump = ParseHexDump(text);
        analysis.decoder.emplace().AnswerFromSlave(analysis.dump->FrameBytes);
    } catch (const std::exception& error) {
        analysis.decoder.reset();
        analysis.error = error.what();
    }
    return analysis;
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
