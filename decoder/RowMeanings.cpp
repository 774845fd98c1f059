#include "RowMeanings.h"

#include "DescriptionTable.h"
#include "TextPool.h"

#include <array>
#include <cstddef>

namespace mbus {
namespace {

// How many values n a row tells apart, and how many of them change its text.
constexpr int NCount(const DescriptionRow& row) { return 1 << row.mask.variableBits; }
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

// The meanings: no row's, then each row's for n = 0, 1, ...
consteval std::size_t MeaningCount() {
    std::size_t count = 1;
    for (const DescriptionRow& row : DescriptionRows) count += static_cast<std::size_t>(NCount(row));
    return count;
}

struct MeaningTable {
    std::array<RowMeaning, MeaningCount()> meanings{};
    std::array<std::uint16_t, DescriptionRows.size() + 1> first{}; // by row number: its meaning for n = 0
};

consteval MeaningTable Meanings() {
    MeaningTable table;
    table.meanings[0] = {-1, NoDb, 1, 1, &Descriptions[0], &Units[0]};
    std::size_t next = 1;
    std::size_t head = 1;
    for (std::size_t k = 0; k < DescriptionRows.size(); ++k) {
        const DescriptionRow& row = DescriptionRows[k];
        table.first[k + 1] = static_cast<std::uint16_t>(next);
        for (int n = 0; n < NCount(row); ++n) {
            const std::size_t rowHead = head + (SuffixCount(row) > 1 ? static_cast<std::size_t>(n) : 0);
            table.meanings[next++] = {static_cast<std::int32_t>(k + 1), row.dbCode, row.mult.Of(n),
                                      row.vorlaMult.Of(n), &Descriptions[rowHead * DescriptionsPerHead],
                                      &Units[(k + 1) * UnitsPerRow]};
        }
        head += static_cast<std::size_t>(SuffixCount(row));
    }
    return table;
}
constexpr MeaningTable Table = Meanings();

static_assert(Table.meanings[Table.first[5] + 0].descriptions[0] == "Время (OnTime c.)");
static_assert(Table.meanings[Table.first[5] + 3].descriptions[4 + 2] == "Время (OnTime дни) множитель имп. min зн-е");
static_assert(Table.meanings[Table.first[7] + 5].descriptions[1] == "Мощность ma\u0445 зн-е");
static_assert(Table.meanings[Table.first[3] + 2].units[1] == "куб.м./имп.");
static_assert(Table.meanings[0].descriptions[3] == " зн-е в период ошибки");

} // namespace

const RowMeaning& MeaningOf(int rowNumber, int n) noexcept {
    return Table.meanings[Table.first[static_cast<std::size_t>(rowNumber)] + static_cast<std::size_t>(rowNumber != 0 ? n : 0)];
}

} // namespace mbus
