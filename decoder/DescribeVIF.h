#pragma once

#include "DescriptionTable.h"
#include "RowMeanings.h"

#include <zorvik/MBus.h>

namespace mbus {

// The two rare steps of describing a record, kept out of line: the refusal
// of an extension code (0xFB, 0xFD) without the VIFE that holds its meaning,
// and a time point's value, the date (type G) or date-time (type F) that the
// number its data bytes gave stands for.
[[noreturn]] void RefuseMissingVife(std::uint8_t vif);
void StoreTimePoint(TimePoint kind, Block& record);

// The meaning of an extension code lies in the first VIFE; throws EMbusError
// when the record has none.
[[nodiscard]] inline const RowMeaning& ExtensionMeaning(const Block& record) {
    if (record.VIFE.empty()) RefuseMissingVife(record.VIF);
    return MeaningOf(record.VIF == AlternateExtensionVif ? Tested::VifeAfterFB : Tested::VifeAfterFD, record.VIFE[0]);
}

// The decoder's own texts, from tables checked while compiling, handed to records.
struct LastingTexts {
    [[nodiscard]] static RecordText Of(std::string_view text) noexcept { return RecordText::Lasting(text); }
    // For a text that owns nothing, as those of a record just made.
    static void Point(RecordText& text, std::string_view lasting) noexcept { text.PointAt(lasting); }
};

// What the texts of a record to describe may hold: those of a record the
// scan has just made own nothing, so describing it skips letting them go.
enum class RecordTexts : bool { MayOwn, OwnNothing };

// Gives a scanned record its description, unit, multiplier and plant-database
// code from the description table, then the pulse and function suffixes; a
// time point also gets its date decoded. Throws EMbusError for 0xFB or 0xFD
// without a VIFE. Inline: the scan runs it for every record.
inline void DescribeVIF(Block& record, RecordTexts texts = RecordTexts::MayOwn) {
    const bool extension = record.VIF == MainExtensionVif || record.VIF == AlternateExtensionVif;
    const RowMeaning& meaning = extension ? ExtensionMeaning(record) : MeaningOf(Tested::Vif, record.VIF);

    const bool pulse =
        meaning.lCode > 0 && !extension && !record.VIFE.empty() && PulseMultiplierVife.Fits(record.VIFE[0]);
    const int function = record.DB.FunctionField & 0x03;
    const int suffixes = (pulse ? 4 : 0) + function; // which of the row's finished texts

    record.DV.lCode = meaning.lCode;
    const auto setText = [texts](RecordText& text, std::string_view lasting) {
        if (texts == RecordTexts::OwnNothing) LastingTexts::Point(text, lasting);
        else text = LastingTexts::Of(lasting);
    };
    setText(record.DV.Description, meaning.descriptions[suffixes]);
    setText(record.DV.asUnit, meaning.units[pulse ? 1 : 0]);
    record.DV.Mult = meaning.mult;
    record.VORLA_DB_CODE = suffixes == 0 ? meaning.dbCode : NoDb; // a suffixed record has no database code
    record.VORLA_MULT = meaning.vorlaMult;

    if (meaning.timePoint != TimePoint::None) StoreTimePoint(meaning.timePoint, record);
}

} // namespace mbus
