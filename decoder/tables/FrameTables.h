#pragma once
// The frame's own fields: control field and address (EN 13757-2), CI field
// and status byte (EN 13757-3). Rows as in the standards' tables; see
// CodeTable.h for how a row is written and read.

#include "CodeTable.h"

namespace mbus::tables {

// EN 13757-2, control field: the telegrams of the M-Bus link layer. F is the
// frame count bit of a request; A (ACD) and D (DFC) are set by the meter.
inline constexpr auto ControlField = std::to_array<CodeRow>({
    {"0100 0000", "SND_NKE: инициализация ведомого"},
    {"01F1 0011", "SND_UD: данные ведомому; бит счёта кадров FCB = {F}"},
    {"01F1 1011", "REQ_UD2: запрос данных класса 2; бит счёта кадров FCB = {F}"},
    {"01F1 1010", "REQ_UD1: запрос данных класса 1 (тревоги); бит счёта кадров FCB = {F}"},
    {"00AD 1000", "RSP_UD: ответ ведомого с данными; "
                  "ACD = {A}: {A:данных класса 1 нет|у ведомого есть данные класса 1 (тревога)}; "
                  "DFC = {D}: {D:ведомый примет ещё данные|ведомый не может принять больше данных}"},
    {"xxxx xxxx", "не телеграмма M-Bus"},
});
static_assert(EndsWithCatchAll(ControlField));
// The control field of a meter's answer with data.
inline constexpr BitCoding MeterAnswer = "00AD 1000";

// EN 13757-2, primary addresses.
inline constexpr auto Address = std::to_array<CodeRow>({
    {"0000 0000", "адрес 0: ведомый без настроенного адреса (заводской)"},
    {"1111 1011", "адрес 251: резерв"},
    {"1111 1100", "адрес 252: резерв"},
    {"1111 1101", "адрес 253: ведомый, выбранный по вторичному адресу"},
    {"1111 1110", "адрес 254: широковещательный, все ведомые отвечают"},
    {"1111 1111", "адрес 255: широковещательный, ведомые не отвечают"},
    {"nnnn nnnn", "первичный адрес {n}"},
});
static_assert(EndsWithCatchAll(Address));

// EN 13757-3, CI field: what the application layer carries.
inline constexpr auto ControlInformation = std::to_array<CodeRow>({
    {"0101 0000", "сброс приложения (от ведущего)"},
    {"0101 0001", "данные ведомому (от ведущего)"},
    {"0101 0010", "выбор ведомого по вторичному адресу (от ведущего)"},
    {"1011 1nnn", "установка скорости {n:300|600|1200|2400|4800|9600|19200|38400} бод (от ведущего)"},
    {"0111 0000", "отчёт об ошибках приложения (от ведомого)"},
    {"0111 0001", "отчёт о тревогах (от ведомого)"},
    {"0111 0010", "переменная структура данных с заголовком, младший байт первым (от ведомого)"},
    {"0111 0011", "фиксированная структура данных, младший байт первым (от ведомого)"},
    {"0111 0110", "переменная структура данных, старший байт первым (от ведомого)"},
    {"0111 0111", "фиксированная структура данных, старший байт первым (от ведомого)"},
    {"0111 1000", "переменная структура данных без заголовка (от ведомого)"},
    {"0111 1010", "переменная структура данных с коротким заголовком (от ведомого)"},
    {"xxxx xxxx", "код не из таблицы CI"},
});
static_assert(EndsWithCatchAll(ControlInformation));

// EN 13757-3, status byte of the fixed header: every row that fits applies.
inline constexpr auto Status = std::to_array<CodeRow>({
    {"xxxx xx00", "ошибок приложения нет"},
    {"xxxx xx01", "приложение занято"},
    {"xxxx xx10", "ошибка приложения"},
    {"xxxx xx11", "биты 1–0 = 11: резерв"},
    {"xxxx x1xx", "низкое питание"},
    {"xxxx 1xxx", "постоянная ошибка"},
    {"xxx1 xxxx", "временная ошибка"},
    {"xx1x xxxx", "бит 5 — по назначению производителя"},
    {"x1xx xxxx", "бит 6 — по назначению производителя"},
    {"1xxx xxxx", "бит 7 — по назначению производителя"},
});

} // namespace mbus::tables
