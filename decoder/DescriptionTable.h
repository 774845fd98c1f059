#pragma once
// The meanings of the primary VIF codes and of the first VIFE after the
// extension codes 0xFB and 0xFD (EN 13757-3, tables of VIF and VIFE codes),
// as one ordered table: the first row whose mask fits wins.

#include "Mask.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace mbus {

// Which byte of the record a row tests.
enum class Tested : std::uint8_t { Vif, VifeAfterFB, VifeAfterFD };

// The texts that a row appends to its description, chosen by n.
enum class Suffix : std::uint8_t {
    None,
    TimeUnitA, // "c.)", "мин.)", "ч.)", "дни)"
    TimeUnitB, // " (c.)", " (мин.)", " (ч.)", " (дни)"
    TimePoint, // "дата)" or "дата+время)"; the value is a date (n = 0) or a date-time (n = 1)
};

// 10^-9 .. 10^7 as literals, each the double nearest the exact power.
inline constexpr std::array<double, 17> PowersOfTen = {1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1,
                                                       1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7};
inline constexpr int LowestExponent = -9;
inline constexpr std::array<double, 4> HoursPer = {1.0 / 3600, 1.0 / 60, 1, 24}; // second, minute, hour, day

// A multiplier as a rule of n, the value of the mask's variable bits.
struct Factor {
    enum class Rule : std::uint8_t { Constant, PowerOfTen, Hours, N };
    Rule rule = Rule::Constant;
    int exponentOffset = 0; // PowerOfTen: 10^(n + exponentOffset)
    double constant = 1;    // Constant

    [[nodiscard]] constexpr double Of(int n) const noexcept {
        switch (rule) {
        case Rule::Constant: return constant;
        case Rule::PowerOfTen: return PowersOfTen[n + exponentOffset - LowestExponent];
        case Rule::Hours: return HoursPer[n];
        case Rule::N: return n;
        }
        return constant;
    }
};

constexpr Factor Pow10(int exponentOffset) { return {Factor::Rule::PowerOfTen, exponentOffset, 1}; }
constexpr Factor Times(double constant) { return {Factor::Rule::Constant, 0, constant}; }
inline constexpr Factor One = Times(1);
inline constexpr Factor HoursPerUnit = {Factor::Rule::Hours, 0, 1}; // n: seconds, minutes, hours, days
inline constexpr Factor EqualsN = {Factor::Rule::N, 0, 1};

struct DescriptionRow {
    Tested tested;
    MaskText mask;
    std::string_view description;
    Suffix suffix;
    std::string_view unit;
    Factor mult;
    std::int32_t dbCode;
    Factor vorlaMult;
};

namespace rows {
using enum Tested;
using enum Suffix;

// Row numbers (lCode) count from 1 in this order.
inline constexpr std::array<DescriptionRow, 36> DescriptionRows = {{
    // tested      mask         description                            suffix     unit          Mult       DB code  DB mult
    {Vif,         "E000 0nnn", "Энергия",                             None,      "Вт*ч",       Pow10(-3), 1054, Times(0.001)},
    {Vif,         "E000 1nnn", "Энергия",                             None,      "Дж",         Pow10(0),  1054, Times(2.77777e-7)},
    {Vif,         "E001 0nnn", "Объем",                               None,      "куб.м.",     Pow10(-6), 1001, One},
    {Vif,         "E001 1nnn", "Масса",                               None,      "кг",         Pow10(-3), 1010, Times(0.001)},
    {Vif,         "E010 00nn", "Время (OnTime ",                      TimeUnitA, "",           HoursPerUnit, 1067, One},
    {Vif,         "E010 01nn", "Время наработки (OperationTime ",     TimeUnitA, "",           One,       1060, HoursPerUnit},
    {Vif,         "E010 1nnn", "Мощность",                            None,      "Вт",         Pow10(-3), 51,   Times(0.001)},
    {Vif,         "E011 0nnn", "Мощность",                            None,      "Дж/ч",       Pow10(0),  51,   Times(2.77777e-7)},
    {Vif,         "E011 1nnn", "Мгн. расход",                         None,      "куб.м/ч",    Pow10(-6), 20,   One},
    {Vif,         "E100 0nnn", "Мгн. расход*",                        None,      "куб.м/мин.", Pow10(-7), 20,   Times(60)},
    {Vif,         "E100 1nnn", "Мгн. расход**",                       None,      "куб.м/с.",   Pow10(-9), 20,   Times(3600)},
    {Vif,         "E101 0nnn", "Мгн. расход",                         None,      "кг/ч",       Pow10(-3), 25,   Times(0.001)},
    {Vif,         "E101 10nn", "Темп-ра подачи",                      None,      "гр.С",       Pow10(-3), 30,   One},
    {Vif,         "E101 11nn", "Темп-ра обр.",                        None,      "гр.С",       Pow10(-3), 31,   One},
    {Vif,         "E110 00nn", "Темп-ра под.-обр.",                   None,      "гр.С",       Pow10(-3), 34,   One},
    {Vif,         "E110 01nn", "Темп-ра внешняя",                     None,      "гр.С",       Pow10(-3), 33,   One},
    {Vif,         "E110 10nn", "Давление",                            None,      "бар",        Pow10(-3), 40,   Times(0.986923266716)},
    {Vif,         "E110 110n", "Время (TimePoint ",                   TimePoint, "",           EqualsN,   100,  One},
    {Vif,         "E110 1110", "H.C.A.",                              None,      "",           One,       100,  One},
    {Vif,         "E110 1111", "Резерв",                              None,      "",           One,       100,  One},
    {Vif,         "E111 00nn", "Период измерения",                    TimeUnitB, "",           One,       100,  One},
    {Vif,         "E111 01nn", "Время с последнего измерения",        TimeUnitB, "",           One,       100,  One},
    {Vif,         "E111 1000", "Заводской номер",                     None,      "",           One,       100,  One},
    {Vif,         "E111 1001", "Дополнительный ID",                   None,      "",           One,       100,  One},
    {Vif,         "E111 1010", "Bus-адрес",                           None,      "",           One,       100,  One},
    {VifeAfterFB, "E000 000n", "Энергия",                             None,      "МВт*ч",      Pow10(-1), 1054, Times(1000)},
    {VifeAfterFB, "E000 100n", "Энергия",                             None,      "ГДж",        Pow10(-1), 1054, Times(277.7777777778)},
    {VifeAfterFB, "E001 000n", "Объем",                               None,      "куб.м",      Pow10(2),  1001, One},
    {VifeAfterFB, "E001 100n", "Масса",                               None,      "т.",         Pow10(2),  1010, One},
    {VifeAfterFB, "E010 100n", "Мощность",                            None,      "МВт",        Pow10(-1), 1051, Times(1000)},
    {VifeAfterFB, "E011 000n", "Мощность",                            None,      "ГДж/ч",      Pow10(-1), 1051, Times(277.7777777778)},
    {VifeAfterFD, "E001 0111", "Флаг ошибок",                         None,      "",           One,       80,   One},
    {VifeAfterFD, "E000 1110", "Firmware",                            None,      "",           One,       100,  One},
    {VifeAfterFD, "E000 1111", "Software ver.",                       None,      "",           One,       100,  One},
    {VifeAfterFD, "E000 1101", "Hardware ver.",                       None,      "",           One,       100,  One},
    {VifeAfterFD, "E000 1100", "Модель/Версия",                       None,      "",           One,       100,  One},
}};
} // namespace rows
using rows::DescriptionRows;

// The texts of the suffixes, by n.
inline constexpr std::array<std::string_view, 4> TimeUnitA = {"c.)", "мин.)", "ч.)", "дни)"};
inline constexpr std::array<std::string_view, 4> TimeUnitB = {" (c.)", " (мин.)", " (ч.)", " (дни)"};
inline constexpr std::array<std::string_view, 2> TimePointKind = {"дата)", "дата+время)"};

constexpr std::string_view SuffixText(Suffix suffix, int n) {
    switch (suffix) {
    case Suffix::TimeUnitA: return TimeUnitA[n];
    case Suffix::TimeUnitB: return TimeUnitB[n];
    case Suffix::TimePoint: return TimePointKind[n];
    case Suffix::None: break;
    }
    return {};
}

// The first VIFE "E010 100n" after a primary VIF marks a pulse-multiplier
// reading; the description and the unit then end in these texts.
inline constexpr MaskText PulseMultiplierVife = "E010 100n";
inline constexpr std::string_view PulseDescription = " множитель имп.";
inline constexpr std::string_view PulseUnit = "/имп.";

// Appended to the description by DB.FunctionField; the "х" of " maх" is Cyrillic.
inline constexpr std::array<std::string_view, 4> FunctionSuffix = {"", " ma\u0445 зн-е", " min зн-е",
                                                                   " зн-е в период ошибки"};

} // namespace mbus
