#include "RowMeanings.h"

#include "DescriptionTable.h"
#include "TextPool.h"

#include <zorvik/PlainBytes.h>

#include <array>
#include <cstddef>

namespace mbus {
namespace {

constexpr bool EveryPowerInRange() {
    for (const DescriptionRow& row : DescriptionRows) {
        for (const Factor& f : {row.mult, row.vorlaMult}) {
            if (f.rule != Factor::Rule::PowerOfTen) continue;
            const int highestN = NCount(row) - 1;
            if (f.exponentOffset < LowestExponent ||
                f.exponentOffset + highestN >= LowestExponent + static_cast<int>(PowersOfTen.size()))
                return false;
        }
    }
    return true;
}
static_assert(EveryPowerInRange(), "a row's 10^(n+k) lies outside PowersOfTen");

// How many values n of a row change its text.
constexpr int SuffixCount(const DescriptionRow& row) { return row.suffix == Suffix::None ? 1 : NCount(row); }

// The heads of the descriptions: none (no row fits), then each row's text
// with each of its suffixes. Each head has eight descriptions: without and
// with the pulse text, each with the four function suffixes.
constexpr std::size_t DescriptionsPerHead = 8;
constexpr auto ForEachDescription = [](auto add) {
    const auto withEndings = [&](std::string_view text, std::string_view suffix) {
        for (std::string_view pulse : {std::string_view{}, PulseDescription})
            for (std::string_view function : FunctionSuffix) add(Parts{text, suffix, pulse, function});
    };
    withEndings({}, {});
    for (const DescriptionRow& row : DescriptionRows)
        for (int n = 0; n < SuffixCount(row); ++n) withEndings(row.description, SuffixText(row.suffix, n));
};

// No row's unit, then each row's, without and with the pulse text.
constexpr std::size_t UnitsPerRow = 2;
constexpr auto ForEachUnit = [](auto add) {
    add(Parts{});
    add(Parts{PulseUnit});
    for (const DescriptionRow& row : DescriptionRows) {
        add(Parts{row.unit});
        add(Parts{row.unit, PulseUnit});
    }
};

constexpr auto DescriptionPool = Pool<SizeOf(ForEachDescription)>(ForEachDescription);
constexpr auto UnitPool = Pool<SizeOf(ForEachUnit)>(ForEachUnit);
constexpr auto Descriptions = Views(DescriptionPool);
constexpr auto Units = Views(UnitPool);

struct MeaningTable {
    std::array<RowMeaning, MeaningCount> meanings{};
    std::array<std::uint16_t, DescriptionRows.size() + 1> first{}; // by row number: its meaning for n = 0
};

consteval MeaningTable BuildMeanings() {
    MeaningTable table;
    table.meanings[0] = {-1, NoDb, 1, 1, &Descriptions[0], &Units[0]};
    std::size_t next = 1;
    std::size_t head = 1;
    for (std::size_t k = 0; k < DescriptionRows.size(); ++k) {
        const DescriptionRow& row = DescriptionRows[k];
        table.first[k + 1] = static_cast<std::uint16_t>(next);
        for (int n = 0; n < NCount(row); ++n) {
            const std::size_t rowHead = head + (SuffixCount(row) > 1 ? static_cast<std::size_t>(n) : 0);
            const TimePoint timePoint = row.suffix != Suffix::TimePoint ? TimePoint::None
                                        : n == 1                        ? TimePoint::DateTime
                                                                        : TimePoint::Date;
            table.meanings[next++] = {static_cast<std::int32_t>(k + 1), row.dbCode,
                                      row.mult.Of(n),                   row.vorlaMult.Of(n),
                                      &Descriptions[rowHead * DescriptionsPerHead],
                                      &Units[(k + 1) * UnitsPerRow],    timePoint};
        }
        head += static_cast<std::size_t>(SuffixCount(row));
    }
    return table;
}
constexpr MeaningTable Table = BuildMeanings();

// Records carry these texts as lasting ones, which outputs copy unescaped.
template <class TextPool> consteval bool HoldsOnlyPlainText(const TextPool& pool) {
    for (std::size_t k = 0; k < pool.size(); ++k)
        for (char c : pool[k])
            if (!IsPlainByte(c)) return false;
    return true;
}
static_assert(HoldsOnlyPlainText(DescriptionPool) && HoldsOnlyPlainText(UnitPool));

static_assert(Table.meanings[Table.first[5] + 0].descriptions[0] == "Время (OnTime c.)");
static_assert(Table.meanings[Table.first[5] + 3].descriptions[4 + 2] == "Время (OnTime дни) множитель имп. min зн-е");
static_assert(Table.meanings[Table.first[7] + 5].descriptions[1] == "Мощность ma\u0445 зн-е");
static_assert(Table.meanings[Table.first[3] + 2].units[1] == "куб.м./имп.");
static_assert(Table.meanings[0].descriptions[3] == " зн-е в период ошибки");

// Row number (lCode) of the first row of the given kind whose mask fits the byte; 0 when none does.
constexpr std::size_t FirstFittingRowNumber(Tested tested, std::uint8_t byte) {
    for (std::size_t k = 0; k < DescriptionRows.size(); ++k)
        if (DescriptionRows[k].tested == tested && DescriptionRows[k].mask.Fits(byte)) return k + 1;
    return 0;
}

// The walk down the rows above for every value of the byte, done once at
// compile time and kept as the index of the meaning it ends at: describing a
// record then costs one look-up.
using MeaningIndices = std::array<std::uint16_t, 256>;
consteval MeaningIndices MeaningIndicesOf(Tested tested) {
    MeaningIndices indices{};
    for (std::size_t byte = 0; byte < indices.size(); ++byte) {
        const std::size_t row = FirstFittingRowNumber(tested, static_cast<std::uint8_t>(byte));
        indices[byte] = static_cast<std::uint16_t>(
            row == 0 ? 0 : Table.first[row] + DescriptionRows[row - 1].mask.Value('n', static_cast<std::uint8_t>(byte)));
    }
    return indices;
}
constexpr std::array<MeaningIndices, 3> IndicesBy = {
    MeaningIndicesOf(Tested::Vif), MeaningIndicesOf(Tested::VifeAfterFB), MeaningIndicesOf(Tested::VifeAfterFD)};

constexpr const RowMeaning& Meaning(Tested tested, std::uint8_t byte) {
    return Table.meanings[IndicesBy[static_cast<std::size_t>(tested)][byte]];
}
static_assert(Meaning(Tested::Vif, 0x93).lCode == 3, "volume, extension bit ignored");
static_assert(Meaning(Tested::Vif, 0x6D).timePoint == TimePoint::DateTime, "type F");
static_assert(Meaning(Tested::VifeAfterFD, 0x17).lCode == 32, "error flags");
static_assert(Meaning(Tested::VifeAfterFB, 0x0C).lCode == -1, "no row");
static_assert(Meaning(Tested::Vif, AlternateExtensionVif).lCode == -1 && Meaning(Tested::Vif, MainExtensionVif).lCode == -1,
              "no VIF row fits the extension codes: their meaning lies in the first VIFE alone");

} // namespace

constexpr std::array<RowMeaning, MeaningCount> AllRowMeanings = Table.meanings;
constexpr std::array<std::array<std::uint16_t, 256>, 3> MeaningIndicesBy = IndicesBy;

} // namespace mbus
