// The meanings of single bytes, table by table of EN 13757-2/-3: a few rows
// of each table, with values worked out from the standard's codings.

#include "OnlyRecord.h"
#include "tables/FrameTables.h"
#include "tables/RecordTables.h"
#include "tables/VifTables.h"

#include <zorvik/Meanings.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace {

using namespace mbus;

// One row of a table test: the byte given to a meaning function and the whole text expected for
// it.
struct ByteCase {
    std::uint8_t byte;
    std::string meaning;
};

// What a meaning function appends to an empty text, or the finished text it returns.
template <class... Args> std::string Text(void (*meaning)(std::string&, Args...), std::type_identity_t<Args>... args) {
    // Meaning functions of this shape append, so the text has to start empty for the result to be
    // theirs alone.
    std::string text;
    meaning(text, args...);
    return text;
}
// The return type picks between the two overloads. type_identity_t keeps the arguments out of
// deduction, so their types come from the function alone and a call may pass a vector, an int or a
// bare {} where the parameter has another type.
template <class... Args> std::string Text(std::string_view (*meaning)(Args...), std::type_identity_t<Args>... args) {
    return std::string(meaning(args...));
}

// Takes both shapes of meaning function, the one that returns its text and the one that appends to
// a string, and compares the text for each byte in turn.
template <class Meaning> void ExpectMeanings(Meaning meaning, const std::vector<ByteCase>& cases) {
    for (const ByteCase& c : cases) {
        // A uint8_t would be streamed as a character; as an int it prints as a hex number.
        SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << int{c.byte});
        std::string text;
        // Decided at compile time: a function callable with the byte alone returns its text, and
        // the branch not taken is never instantiated, so it need not compile for that function.
        if constexpr (std::is_invocable_v<Meaning, std::uint8_t>) text = meaning(c.byte);
        else meaning(text, c.byte);
        EXPECT_EQ(text, c.meaning);
    }
}

TEST(Meanings, ControlField) {
    // Bit 5 is FCB in a master's request but ACD in an answer, where bit 4 is DFC. So 0x7B (0111
    // 1011) has FCB = 1, 0x5A (0101 1010) has FCB = 0, and 0x38 (0011 1000) sets both ACD and DFC.
    // 0x88 has bit 7 set, which no telegram has.
    ExpectMeanings(ControlFieldMeaning, {
        {0x40, "SND_NKE: инициализация ведомого"},
        {0x7B, "REQ_UD2: запрос данных класса 2; бит счёта кадров FCB = 1"},
        {0x5A, "REQ_UD1: запрос данных класса 1 (тревоги); бит счёта кадров FCB = 0"},
        {0x53, "SND_UD: данные ведомому; бит счёта кадров FCB = 0"},
        {0x08, "RSP_UD: ответ ведомого с данными; ACD = 0: данных класса 1 нет; DFC = 0: ведомый примет ещё данные"},
        {0x38, "RSP_UD: ответ ведомого с данными; ACD = 1: у ведомого есть данные класса 1 (тревога); "
               "DFC = 1: ведомый не может принять больше данных"},
        {0x18, "RSP_UD: ответ ведомого с данными; ACD = 0: данных класса 1 нет; DFC = 1: ведомый не может принять больше данных"},
        {0x88, "не телеграмма M-Bus"},
    });
}

TEST(Meanings, Address) {
    // 1 and 250 are the two ends of the range of primary addresses; the others have meanings of
    // their own.
    ExpectMeanings(AddressMeaning, {
        {0x00, "адрес 0: ведомый без настроенного адреса (заводской)"},
        {0x01, "первичный адрес 1"},
        {0xFA, "первичный адрес 250"},
        {0xFD, "адрес 253: ведомый, выбранный по вторичному адресу"},
        {0xFE, "адрес 254: широковещательный, все ведомые отвечают"},
        {0xFF, "адрес 255: широковещательный, ведомые не отвечают"},
    });
}

TEST(Meanings, ControlInformation) {
    // 0x72 and 0x76 differ in bit 2, which gives the byte order. The speed codes double step by
    // step from 0xB8: 0xBD is five steps on, so 300 × 32 = 9600 baud.
    ExpectMeanings(ControlInformationMeaning, {
        {0x72, "переменная структура данных с заголовком, младший байт первым (от ведомого)"},
        {0x76, "переменная структура данных, старший байт первым (от ведомого)"},
        {0x78, "переменная структура данных без заголовка (от ведомого)"},
        {0x51, "данные ведомому (от ведущего)"},
        {0xB8, "установка скорости 300 бод (от ведущего)"},
        {0xBD, "установка скорости 9600 бод (от ведущего)"},
        {0x00, "код не из таблицы CI"},
    });
}

TEST(Meanings, Status) {
    // Bits 1–0 are one code of four values, while the bits above them are separate flags that add
    // their words in order. 0x14 is 0001 0100: code 0, then bit 2 (low power) and bit 4 (temporary
    // error). 0x0A is 0000 1010: code 2 and bit 3 (permanent error).
    ExpectMeanings(StatusMeaning, {
        {0x00, "ошибок приложения нет"},
        {0x01, "приложение занято"},
        {0x02, "ошибка приложения"},
        {0x03, "биты 1–0 = 11: резерв"},
        {0x14, "ошибок приложения нет; низкое питание; временная ошибка"},
        {0x0A, "ошибка приложения; постоянная ошибка"},
        {0xA0, "ошибок приложения нет; бит 5 — по назначению производителя; бит 7 — по назначению производителя"},
    });
}

TEST(Meanings, FixedHeader) {
    // The bytes are read from the last to the first: 17 43 26 09 gives 09 26 43 17.
    EXPECT_EQ(Text(IdentificationMeaning, std::vector<std::uint8_t>{0x17, 0x43, 0x26, 0x09}),
              "идентификационный номер 09264317 (8 цифр BCD, младшая пара первой)");
    // A digit above 9 is kept in the text as a hex letter and a warning follows, as the number
    // shown here then differs from the one SecondaryID gives.
    EXPECT_EQ(Text(IdentificationMeaning, std::vector<std::uint8_t>{0x1A, 0x43, 0x26, 0x09}),
              "идентификационный номер 0926431A (8 цифр BCD, младшая пара первой); не все цифры десятичные: такие "
              "пары SecondaryID считает нулём");
    // The low byte comes first, so the code is 0x4ED4: 10011 10110 10100, or 19, 22 and 20,
    // counted from A = 1 as S, V and T.
    EXPECT_EQ(ManufacturerLetters(0xD4, 0x4E), "SVT");
    EXPECT_EQ(ManufacturerLetters(0x2D, 0x2C), "KAM"); // 0x2C2D: 01011 00001 01101
    EXPECT_EQ(Text(MediumMeaning, 0x16), "среда 16: Холодная вода");
    EXPECT_EQ(Text(SignatureMeaning, std::vector<std::uint8_t>{0, 0}), "подписи нет: данные не зашифрованы");
    EXPECT_EQ(Text(SignatureMeaning, std::vector<std::uint8_t>{0x05, 0x10}),
              "подпись (режим шифрования) 05 10: данные не расшифровываются");
}

TEST(Meanings, Dif) {
    // Bits 3–0 give the data type, bits 5–4 the function, bit 6 the lowest bit of the storage
    // number, and bit 7 announces a DIFE. 0x4E is 0100 1110: type E (12 BCD digits), function 0,
    // storage bit 1. When the low four bits are F the byte is a special function and none of these
    // fields apply.
    ExpectMeanings(DifMeaning, {
        {0x04, "данные: 32-битное целое, 4 байта; функция: мгновенное значение; младший бит номера хранения: 0"},
        {0x11, "данные: 8-битное целое, 1 байт; функция: максимальное значение; младший бит номера хранения: 0"},
        {0x22, "данные: 16-битное целое, 2 байта; функция: минимальное значение; младший бит номера хранения: 0"},
        {0x35, "данные: 32-битное вещественное, 4 байта; функция: значение в состоянии ошибки; "
               "младший бит номера хранения: 0"},
        {0x4E, "данные: 12 цифр BCD, 6 байт; функция: мгновенное значение; младший бит номера хранения: 1"},
        {0x8D, "данные: переменная длина, длина в байте перед ними; функция: мгновенное значение; "
               "младший бит номера хранения: 0; далее DIFE"},
        {0x00, "данные: нет данных; функция: мгновенное значение; младший бит номера хранения: 0"},
        {0x0F, "специальная функция: начало данных производителя: все байты до конца данных пользователя — его данные"},
        {0x1F, "специальная функция: начало данных производителя, как 0F; в следующем кадре будут ещё записи"},
        {0x2F, "специальная функция: заполнитель, не интерпретируется; следующий байт — снова DIF"},
        {0x7F, "специальная функция: глобальный запрос считывания (все номера хранения, подустройства, тарифы и функции)"},
        {0x3F, "специальная функция: резерв"},
    });
}

TEST(Meanings, Dife) {
    // The index is the DIFE's place in its chain, counted from 0; it decides which bits of the
    // storage number, tariff and subunit the byte carries.
    struct Case {
        std::uint8_t dife;
        std::size_t index;
        std::string meaning;
    };
    // Each DIFE adds four storage bits, two tariff bits and one subunit bit. At index 1, 0x20
    // (0010 0000) has 2 in its tariff field, and the text gives that 2 unshifted, next to the
    // places it fills (bits 2–3). Storage starts at bit 1 because the DIF holds bit 0.
    const Case cases[] = {
        {0x40, 0, "номер хранения, биты 1–4: 0; тариф, биты 0–1: 0; подустройство, бит 0: 1"},
        {0x90, 0, "номер хранения, биты 1–4: 0; тариф, биты 0–1: 1; подустройство, бит 0: 0; далее ещё DIFE"},
        {0x20, 1, "номер хранения, биты 5–8: 0; тариф, биты 2–3: 2; подустройство, бит 1: 0"},
        {0x0F, 0, "номер хранения, биты 1–4: 15; тариф, биты 0–1: 0; подустройство, бит 0: 0"},
    };
    for (const Case& c : cases) EXPECT_EQ(Text(DifeMeaning, c.dife, c.index), c.meaning);
}

TEST(Meanings, PrimaryVif) {
    // The low bits of a VIF are the exponent, less an offset that depends on the quantity: energy
    // in Wh is 10^(nnn−3), so 0x03 gives 1 and 0x06 gives 10^3; volume is 10^(nnn−6), so 0x13
    // gives 10^-3. For durations the two lowest bits choose the unit instead: 0x22 is hours, 0x27
    // days. Bit 7 adds only the words about a VIFE, as 0x13 and 0x93 show.
    ExpectMeanings(VifMeaning, {
        {0x03, "энергия, единица 1 Вт·ч"},
        {0x06, "энергия, единица 10^3 Вт·ч"},
        {0x0E, "энергия, единица 10^6 Дж"},
        {0x13, "объём, единица 10^-3 м³"},
        {0x93, "объём, единица 10^-3 м³; далее VIFE"},
        {0x22, "время включения, часы"},
        {0x27, "время работы, сутки"},
        {0x3B, "объёмный расход, единица 10^-3 м³/ч"},
        {0x59, "температура подачи, единица 10^-2 °C"},
        {0x61, "разность температур, единица 10^-2 К"},
        {0x6C, "момент времени: дата (тип G)"},
        {0x6D, "момент времени: дата и время (тип F)"},
        {0x6E, "единицы распределителя тепла (H.C.A.), безразмерные"},
        {0x78, "заводской номер"},
        {0xFB, "расширение: величину задаёт первый VIFE (таблица после FB)"},
        {0xFD, "расширение: величину задаёт первый VIFE (таблица после FD)"},
        {0x7C, "единица задана текстом: за VIF идут длина текста и его символы"},
        {0x7E, "любой VIF (выбор для считывания)"},
        {0x7F, "по назначению производителя"},
        {0x7B, "резерв"},
    });
}

auto FirstVifeAfter(std::uint8_t vif) {
    // The empty list says that no VIFE came before this one, so the VIF alone decides which table
    // the byte is read from. The VIF is captured by value because the lambda outlives the call
    // that makes it.
    return [vif](std::uint8_t vife) { return VifeMeaning(vif, {}, vife); };
}

TEST(Meanings, VifeAfterFD) {
    // The offsets differ from those of the primary table: voltage is 10^(nnnn−9), so 0x47 gives
    // 10^-2 V, and current 10^(nnnn−12), so 0x59 gives 10^-3 A. 0x30 is the start of a tariff
    // although the codes right after it are durations.
    ExpectMeanings(FirstVifeAfter(0xFD), {
        {0x17, "флаги ошибок (двоичные)"},
        {0x0E, "версия встроенного ПО"},
        {0x08, "номер доступа (счётчик передач)"},
        {0x02, "кредит, единица 10^-1 местной валюты"},
        {0x30, "начало тарифа (дата и время)"},
        {0x31, "длительность тарифа, минуты"},
        {0x47, "напряжение, единица 10^-2 В"},
        {0x59, "ток, единица 10^-3 А"},
        {0x6B, "время с последнего накопления, годы"},
        {0x70, "дата и время замены батареи"},
        {0x97, "флаги ошибок (двоичные); далее ещё VIFE"},
        {0x7F, "резерв"},
    });
}

TEST(Meanings, VifeAfterFB) {
    // These units are the large ones, with an exponent of a single bit in most rows: 0x00 is
    // 10^(0−1) MWh and 0x01 is 1 MWh, while volume is 10^(n+2), so 0x11 gives 10^3 m³. A reserved
    // code with bit 7 set still says that another VIFE follows.
    ExpectMeanings(FirstVifeAfter(0xFB), {
        {0x00, "энергия, единица 10^-1 МВт·ч"},
        {0x01, "энергия, единица 1 МВт·ч"},
        {0x09, "энергия, единица 1 ГДж"},
        {0x11, "объём, единица 10^3 м³"},
        {0x19, "масса, единица 10^3 т"},
        {0x28, "мощность, единица 10^-1 МВт"},
        {0x5A, "температура подачи, единица 10^-1 °F"},
        {0x0C, "резерв"},
        {0x8C, "резерв; далее ещё VIFE"},
    });
}

TEST(Meanings, CombinableVife) {
    // 0x93 is a plain volume VIF with bit 7 set, so its VIFEs qualify the volume and do not
    // replace it. In the limit codes bit 3 chooses upper or lower, bit 2 last or first, and bit 0
    // end or begin: 0x46 (0100 0110) is lower, last, begin; 0x4F (0100 1111) is upper, last, end.
    // A factor is 10^(nnn−6), so 0x73 gives 10^-3.
    ExpectMeanings(FirstVifeAfter(0x93), {
        {0x22, "за час"},
        {0x28, "приращение на входной импульс канала 0"},
        {0x2B, "приращение на выходной импульс канала 1"},
        {0x3B, "накопление только положительных вкладов"},
        {0x3C, "накопление модуля только отрицательных вкладов"},
        {0x73, "поправочный множитель 10^-3"},
        {0x7D, "поправочный множитель 10^3"},
        {0x7A, "поправочное слагаемое 10^-1 единицы VIF (смещение)"},
        {0x15, "код ошибки записи: данных нет (значение не определено)"},
        {0x00, "код ошибки записи: нет ошибки"},
        {0x46, "дата (и время) начала последнего выхода за нижний предел"},
        {0x4F, "дата (и время) конца последнего выхода за верхний предел"},
        {0x48, "верхнее предельное значение"},
        {0x5E, "длительность последнего выхода за верхний предел, часы"},
        {0xFF, "дальнейшие VIFE и данные записи — по назначению производителя; далее ещё VIFE"},
    });
    // After the first VIFE of 0xFB/0xFD the others combine; after a
    // manufacturer's code everything is the manufacturer's.
    const std::vector<std::uint8_t> fbFirst = {0x8C};
    // The byte is no longer the first VIFE, so it is not looked up among the quantities of the FB
    // table, even though the one before it is a reserved code.
    EXPECT_EQ(Text(VifeMeaning, 0xFB, fbFirst, 0x22), "за час");
    const std::vector<std::uint8_t> manufacturers = {0xFF};
    EXPECT_EQ(Text(VifeMeaning, 0x93, manufacturers, 0x22), "по назначению производителя");
    // Here the VIF itself is the manufacturer's code, and that is enough with no VIFE before it.
    EXPECT_EQ(Text(VifeMeaning, 0xFF, {}, 0x22), "по назначению производителя");
}

TEST(Meanings, LengthByte) {
    // Up to 0xBF the byte is the length itself, 0xBF being 191. Above that the upper bits name the
    // kind of number and the rest its bytes: 0xC2 is two bytes of positive BCD, 0xE4 four bytes of
    // binary. For a reserved code no size is known, so where the next record starts is unknown too
    // and reading stops.
    ExpectMeanings(VariableLengthMeaning, {
        {0x03, "длина данных: декодер читает 3 байта; по стандарту — текст ASCII"},
        {0xBF, "длина данных: декодер читает 191 байт; по стандарту — текст ASCII"},
        {0xC2, "длина данных: декодер читает 2 байта; по стандарту — положительное число BCD, пар цифр: 2"},
        {0xD1, "длина данных: декодер читает 1 байт; по стандарту — отрицательное число BCD, пар цифр: 1"},
        {0xE4, "длина данных: декодер читает 4 байта; по стандарту — двоичное число, байт: 4"},
        {0xF8, "длина данных: декодер читает 8 байт; по стандарту — вещественное число, байт: 8"},
        {0xCA, "длина данных: размер не известен, разбор записей здесь остановлен; по стандарту — резерв"},
        {0xFB, "длина данных: размер не известен, разбор записей здесь остановлен; по стандарту — резерв"},
    });
}

TEST(Meanings, Data) {
    struct Case {
        Bytes record;
        std::string meaning;
    };
    // 65 08 is 0x0865 = 2149, times 0.01. The date 7D 2B has day 29 in its low five bits, month 11
    // in the low four bits of 2B, and year 3 + 16 = 19 from the three bits left in 7D and the four
    // in 2B. In 1E 8E the minute is 30, the hour 14, and bit 7 of 8E is summer time; bit 7 of the
    // minute byte, as in 9E, makes the time invalid. Text is stored last character first, so 43 07
    // 41 reads as A, #$07, C.
    const Case cases[] = {
        {{0x02, 0x59, 0x65, 0x08}, "значение 21.49 гр.С (2149 × 0.01)"},
        {{0x04, 0x22, 0x15, 0x00, 0x00, 0x00}, "значение 21"},
        {{0x02, 0x6C, 0x7D, 0x2B}, "дата 2019-11-29"},
        {{0x04, 0x6D, 0x1E, 0x8E, 0x7D, 0x2B}, "дата и время 2019-11-29 14:30, летнее время"},
        {{0x04, 0x6D, 0x9E, 0x0E, 0x7D, 0x2B}, "недействительная дата (not valid)"},
        {{0x0D, 0xFD, 0x0E, 0x03, 0x43, 0x07, 0x41}, "текст «A#$07C»"},
        {{0x05, 0x5B, 0x00, 0x00, 0xAC, 0x41}, "значение 21.5 гр.С"},
    };
    for (const Case& c : cases) EXPECT_EQ(Text(DataMeaning, OnlyRecord(c.record)), c.meaning);
}

// A unit a description hook set may be of any length, far longer than any
// unit of the tables; the words after it follow it whole.
TEST(Meanings, DataWithAUnitOfAnyLength) {
    for (const std::size_t length : {3u, 64u, 65u, 300u}) {
        Block record = OnlyRecord({0x02, 0x59, 0x65, 0x08});
        // Replaced after decoding, so the number and its multiplier stay those of 21.49 and the
        // unit alone varies.
        record.DV.asUnit = RecordText(std::string(length, 'm'));
        EXPECT_EQ(Text(DataMeaning, record), "значение 21.49 " + std::string(length, 'm') + " (2149 × 0.01)") << length;
    }
}

TEST(Meanings, Mdh) {
    // The function sees a single byte with nothing after it, so each text ends by saying so. A
    // byte that starts no manufacturer's data is a leftover, too short to be a record.
    ExpectMeanings(MdhMeaning, {
        {0x0F, "начало данных производителя: все байты до конца данных пользователя — его данные; за ним данных нет"},
        {0x1F, "начало данных производителя, как 0F; в следующем кадре будут ещё записи; за ним данных нет"},
        {0x00, "байт после последней записи: запись не бывает короче двух байт, он не разобран"},
    });
}

TEST(Meanings, CountsTakeTheirRussianForm) {
    // The last digit chooses the form unless the last two are 11 to 14: 22 takes the form of 2,
    // but 12 and 112 take that of 5.
    const std::pair<std::size_t, const char*> cases[] = {
        {1, "1 байт"}, {2, "2 байта"}, {4, "4 байта"}, {5, "5 байт"}, {11, "11 байт"},
        {12, "12 байт"}, {21, "21 байт"}, {22, "22 байта"}, {112, "112 байт"}, {121, "121 байт"},
    };
    for (const auto& [count, text] : cases) EXPECT_EQ(Text(ByteCountText, count), text);
}

// Every table read by its first fitting row has a row for every byte, and
// every row's text reads without a field left over.
TEST(Meanings, EveryByteHasAMeaningInEveryTable) {
    // The order matters for reading a failure: the trace gives a table by its place here, counted
    // from 0.
    const std::span<const CodeRow> tables[] = {tables::ControlField, tables::Address, tables::ControlInformation,
                                               tables::SpecialFunction, tables::LengthByte, tables::RecordError,
                                               tables::PrimaryVif, tables::VifeAfterFD, tables::VifeAfterFB,
                                               tables::CombinableVife};
    for (std::size_t t = 0; t < std::size(tables); ++t) {
        for (int b = 0; b < 256; ++b) {
            std::string text;
            // FirstFit appends the text of the row it finds, so a text still empty means that no
            // row fitted the byte.
            FirstFit(text, tables[t], static_cast<std::uint8_t>(b));
            SCOPED_TRACE(testing::Message() << "table " << t << ", byte " << b);
            EXPECT_FALSE(text.empty());
            // A brace left in the text is a field of the row that was not filled in.
            EXPECT_EQ(text.find_first_of("{}"), std::string::npos) << text;
        }
    }
}

} // namespace
