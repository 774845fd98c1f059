#pragma once
// Texts worked out when the program is built, laid end to end in one array
// of characters, each followed by a NUL: finding one at run time is a look-up,
// and it lives as long as the program. The description table's meanings
// (RowMeanings.cpp), which every record takes, are kept so.
//
//     constexpr auto ForEachText = [](auto add) { add(Parts{"a", "b"}); add(Parts{"c"}); };
//     constexpr auto Texts = Pool<SizeOf(ForEachText)>(ForEachText);
//     static_assert(Texts[0] == "ab" && Texts[1] == "c");

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace mbus {

// A text as the parts it is joined from, in order.
using Parts = std::array<std::string_view, 4>;

template <std::size_t CharCount, std::size_t TextCount> struct TextPool {
    std::array<char, CharCount> chars{};
    std::array<std::uint32_t, TextCount + 1> starts{};

    static constexpr std::size_t size() noexcept { return TextCount; }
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
    TextPool<Size.chars, Size.texts> pool;
    std::size_t end = 0;
    std::size_t k = 0;
    forEach([&](const Parts& parts) {
        pool.starts[k++] = static_cast<std::uint32_t>(end);
        for (std::string_view part : parts)
            for (char c : part) pool.chars[end++] = c;
        pool.chars[end++] = '\0';
    });
    pool.starts[k] = static_cast<std::uint32_t>(end);
    return pool;
}

// Each text of a pool as a view, for callers that keep a pointer to one.
template <class TextPool> consteval std::array<std::string_view, TextPool::size()> Views(const TextPool& pool) {
    std::array<std::string_view, TextPool::size()> views{};
    for (std::size_t k = 0; k < views.size(); ++k) views[k] = pool[k];
    return views;
}

} // namespace mbus
