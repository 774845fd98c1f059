#pragma once
// The record's DIF, DIFE and length byte, and the record error codes
// (EN 13757-3). Rows as in the standard's tables; see CodeTable.h for how a
// row is written and read. The data field's length and kind are in DataField.h.

#include "CodeTable.h"

namespace mbus::tables {

// The DIF's bits: extension, lowest bit of the storage number, function, data field.
inline constexpr BitCoding DifLayout = "ESFF DDDD";
// A DIFE's bits: extension, (device) unit, tariff, storage number. DIFE k
// (from 0) carries storage bits 1+4k.., tariff bits 2k.. and unit bit k.
inline constexpr BitCoding DifeLayout = "EUTT SSSS";

// EN 13757-3, function field of the DIF, by its value.
inline constexpr std::array<std::string_view, 4> Function = {
    "мгновенное значение",
    "максимальное значение",
    "минимальное значение",
    "значение в состоянии ошибки",
};

// EN 13757-3, DIFs with the data field 1111: special functions.
inline constexpr auto SpecialFunction = std::to_array<CodeRow>({
    {"0000 1111", "начало данных производителя: все байты до конца данных пользователя — его данные"},
    {"0001 1111", "начало данных производителя, как 0F; в следующем кадре будут ещё записи"},
    {"0010 1111", "заполнитель, не интерпретируется; следующий байт — снова DIF"},
    {"0111 1111", "глобальный запрос считывания (все номера хранения, подустройства, тарифы и функции)"},
    {"xxxx xxxx", "резерв"},
});
static_assert(EndsWithCatchAll(SpecialFunction));

// The DIF 0F and 1F: what follows them is the manufacturer's.
inline constexpr BitCoding ManufacturerDataFollows = "000x 1111";

// EN 13757-3, the length byte (LVAR) of a variable-length data field.
inline constexpr auto LengthByte = std::to_array<CodeRow>({
    {"0xxx xxxx", "текст ASCII"},
    {"10xx xxxx", "текст ASCII"},
    {"1100 101x", "резерв"},
    {"1100 11xx", "резерв"},
    {"1100 nnnn", "положительное число BCD, пар цифр: {n}"},
    {"1101 101x", "резерв"},
    {"1101 11xx", "резерв"},
    {"1101 nnnn", "отрицательное число BCD, пар цифр: {n}"},
    {"1110 nnnn", "двоичное число, байт: {n}"},
    {"1111 1011", "резерв"},
    {"1111 11xx", "резерв"},
    {"1111 nnnn", "вещественное число, байт: {n}"},
});

// EN 13757-3, record error codes, sent by the meter as a VIFE "E00x xxxx".
inline constexpr auto RecordError = std::to_array<CodeRow>({
    {"E000 0000", "нет ошибки"},
    {"E000 0001", "слишком много DIFE"},
    {"E000 0010", "номер хранения не поддерживается"},
    {"E000 0011", "номер подустройства не поддерживается"},
    {"E000 0100", "номер тарифа не поддерживается"},
    {"E000 0101", "функция не поддерживается"},
    {"E000 0110", "класс данных не поддерживается"},
    {"E000 0111", "размер данных не поддерживается"},
    {"E000 1011", "слишком много VIFE"},
    {"E000 1100", "недопустимая группа VIF"},
    {"E000 1101", "недопустимая степень VIF"},
    {"E000 1110", "VIF не соответствует DIF"},
    {"E000 1111", "действие не поддерживается"},
    {"E001 0101", "данных нет (значение не определено)"},
    {"E001 0110", "переполнение данных"},
    {"E001 0111", "потеря значимости данных"},
    {"E001 1000", "ошибка данных"},
    {"E001 1100", "запись оборвана"},
    {"E000 xxxx", "резерв"},
    {"E001 xxxx", "резерв"},
    {"xxxx xxxx", "не код ошибки"},
});
static_assert(EndsWithCatchAll(RecordError));

} // namespace mbus::tables
