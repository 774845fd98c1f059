/*
 * Gives every medium code a Russian name, from a table for the low codes and a switch for a few
 * higher ones.
 */
#include <zorvik/Medium.h>

#include <array>

namespace mbus {

// EN 13757-3 medium codes.
std::string_view MediumName(std::uint8_t medium) {
    // The position is the code, so the order must stay: 7 gives "Вода".
    static constexpr std::array<std::string_view, 16> Named = {
        "Прочие",
        "Масло",
        "Электричество",
        "Газ",
        "Тепло (расх. в обратке)",
        "Поток",
        "Горячая вода",
        "Вода",
        "Тепло CA",
        "Сжатый воздух",
        "Охлаждение (расх. в обратке)",
        "Охлаждение (расх. в подаче)",
        "Тепло (расх. в подаче)",
        "Нагрев/Охлаждение",
        "Шина / Система",
        "Неизвестный",
    };
    if (medium < Named.size()) return Named[medium];
    switch (medium) {
    case 22: return "Холодная вода";
    case 23: return "Двойная вода";
    case 24: return "Давление";
    case 25: return "A/D конвертер";
    default: break;
    }
    // Codes 16 to 21 and those from 32 up fall to "Резерв".
    return medium >= 26 && medium <= 31 ? "Неизветсный тип" : "Резерв";
}

} // namespace mbus
