#include "DescriptionTexts.h"

#include "DescriptionTable.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <tuple>

namespace mbus {
namespace {

// A text as the parts it is joined from, in order.
using Parts = std::array<std::string_view, 4>;

// Texts laid end to end, each followed by a NUL.
template <std::size_t CharCount, std::size_t TextCount> struct TextPool {
    std::array<char, CharCount> chars{};
    std::array<std::uint16_t, TextCount + 1> starts{};

    constexpr std::string_view operator[](std::size_t k) const noexcept {
        return {chars.data() + starts[k], static_cast<std::size_t>(starts[k + 1] - starts[k] - 1)};
    }
};

struct PoolSize {
    std::size_t chars = 0;
    std::size_t texts = 0;
};

// forEach(add) calls add(parts) once for every text of a pool, in the pool's order.
consteval PoolSize SizeOf(auto forEach) {
    PoolSize size;
    forEach([&](const Parts& parts) {
        for (std::string_view part : parts) size.chars += part.size();
        ++size.chars; // the NUL
        ++size.texts;
    });
    return size;
}

template <PoolSize Size> consteval TextPool<Size.chars, Size.texts> Pool(auto forEach) {
    static_assert(Size.chars <= std::numeric_limits<std::uint16_t>::max());
    TextPool<Size.chars, Size.texts> pool;
    std::size_t end = 0;
    std::size_t k = 0;
    forEach([&](const Parts& parts) {
        pool.starts[k++] = static_cast<std::uint16_t>(end);
        for (std::string_view part : parts)
            for (char c : part) pool.chars[end++] = c;
        pool.chars[end++] = '\0';
    });
    pool.starts[k] = static_cast<std::uint16_t>(end);
    return pool;
}

// How many suffixes a row has: one per value of n when its suffix depends on n.
constexpr int SuffixCount(const DescriptionRow& row) {
    return row.suffix == Suffix::None ? 1 : 1 << row.mask.variableBits;
}

// The "heads" of the descriptions: none (no row fits), then each row's text
// with each of its suffixes. Heads[rowNumber] tells where the row's heads begin.
struct RowHeads {
    std::uint16_t first = 0;
    std::uint8_t perN = 0; // 1 when the row has a head for each n
};
consteval std::array<RowHeads, DescriptionRows.size() + 1> AllRowHeads() {
    std::array<RowHeads, DescriptionRows.size() + 1> heads{};
    std::uint16_t next = 1;
    for (std::size_t k = 0; k < DescriptionRows.size(); ++k) {
        heads[k + 1] = {next, static_cast<std::uint8_t>(SuffixCount(DescriptionRows[k]) > 1 ? 1 : 0)};
        next = static_cast<std::uint16_t>(next + SuffixCount(DescriptionRows[k]));
    }
    return heads;
}
constexpr auto Heads = AllRowHeads();

// Every head, without and with the pulse text, each with the four function
// suffixes: description number (head * 2 + pulse) * 4 + function.
constexpr auto ForEachDescription = [](auto add) {
    const auto withEndings = [&](std::string_view text, std::string_view suffix) {
        for (std::string_view pulse : {std::string_view{}, PulseDescription})
            for (std::string_view function : FunctionSuffix) add(Parts{text, suffix, pulse, function});
    };
    withEndings({}, {});
    for (const DescriptionRow& row : DescriptionRows)
        for (int n = 0; n < SuffixCount(row); ++n) withEndings(row.description, SuffixText(row.suffix, n));
};

// No row's unit, then each row's, without and with the pulse text: unit
// number rowNumber * 2 + pulse.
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

// Each text of a pool as a view, so that finding one is a single look-up.
template <class TextPool> consteval auto Views(const TextPool& pool) {
    std::array<std::string_view, std::tuple_size_v<decltype(pool.starts)> - 1> views{};
    for (std::size_t k = 0; k < views.size(); ++k) views[k] = pool[k];
    return views;
}
constexpr auto Descriptions = Views(DescriptionPool);
constexpr auto Units = Views(UnitPool);

static_assert(Descriptions[(Heads[5].first * 2 + 0) * 4 + 0] == "Время (OnTime c.)");
static_assert(Descriptions[(Heads[7].first * 2 + 1) * 4 + 2] == "Мощность множитель имп. min зн-е");
static_assert(Units[3 * 2 + 1] == "куб.м./имп.");

} // namespace

std::string_view DescriptionText(int rowNumber, int n, bool pulse, int function) noexcept {
    const RowHeads& heads = Heads[static_cast<std::size_t>(rowNumber)];
    const int head = heads.first + heads.perN * n;
    return Descriptions[static_cast<std::size_t>((head * 2 + (pulse ? 1 : 0)) * 4 + function)];
}

std::string_view UnitText(int rowNumber, bool pulse) noexcept {
    return Units[static_cast<std::size_t>(rowNumber * 2 + (pulse ? 1 : 0))];
}

} // namespace mbus
