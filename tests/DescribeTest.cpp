/*
 * Checks the name, unit, factors and codes the decoder attaches to a record on the strength of its
 * VIF and VIFE. Most cases are whole records that go through the decoder and come back as a Block
 * with its description filled in. The last two tests call DescribeVIF directly on a Block, to
 * reach a state the scanner does not produce and to describe one Block twice.
 */
#include "DescribeVIF.h"
#include "FrameBuilder.h"
#include "MessageOf.h"
#include "OnlyRecord.h"

#include <zorvik/MBus.h>

#include <gtest/gtest.h>

using namespace mbus;

TEST(DescribeVIF, RowsOfTheTable) {
    struct Case {
        Bytes record; // DIF, [DIFE...], VIF, [VIFE...], data
        // Expected in DV.lCode; -1 means that no row matched, which leaves the texts empty and the
        // factors at 1.
        int row;
        const char* description;
        const char* unit;
        // Turns the raw count into the unit shown. VIF 13 ends in the bits 011, so the volume
        // factor is 10^(3-6) = 0.001; VIF 10 ends in 000 and gives 10^-6.
        double mult;
        int dbCode;
        // A further factor on top of mult that brings rows of one quantity to one unit. Energy
        // ends in kWh, from Wh by 0.001 and from MWh by 1000; volume flow ends in cubic metres per
        // hour, from minutes by 60 and from seconds by 3600.
        double vorlaMult;
    };
    // The two kinds of time differ in where the conversion to hours sits: VIF 21 has 1/60 in mult,
    // while VIF 25 keeps mult at 1 and has 1/60 in vorlaMult.
    const Case cases[] = {
        {{0x04, 0x03, 1, 0, 0, 0}, 1, "Энергия", "Вт*ч", 1, 1054, 0.001},
        {{0x04, 0x0F, 1, 0, 0, 0}, 2, "Энергия", "Дж", 1e7, 1054, 2.77777e-7},
        {{0x04, 0x13, 1, 0, 0, 0}, 3, "Объем", "куб.м.", 0.001, 1001, 1},
        {{0x04, 0x93, 0x00, 1, 0, 0, 0}, 3, "Объем", "куб.м.", 0.001, 1001, 1}, // extension bit ignored
        {{0x04, 0x10, 1, 0, 0, 0}, 3, "Объем", "куб.м.", 1e-6, 1001, 1},
        {{0x04, 0x1B, 1, 0, 0, 0}, 4, "Масса", "кг", 1, 1010, 0.001},
        {{0x04, 0x20, 1, 0, 0, 0}, 5, "Время (OnTime c.)", "", 1.0 / 3600, 1067, 1},
        {{0x04, 0x21, 1, 0, 0, 0}, 5, "Время (OnTime мин.)", "", 1.0 / 60, 1067, 1},
        {{0x04, 0x22, 1, 0, 0, 0}, 5, "Время (OnTime ч.)", "", 1, 1067, 1},
        {{0x04, 0x23, 1, 0, 0, 0}, 5, "Время (OnTime дни)", "", 24, 1067, 1},
        {{0x04, 0x25, 1, 0, 0, 0}, 6, "Время наработки (OperationTime мин.)", "", 1, 1060, 1.0 / 60},
        {{0x04, 0x26, 1, 0, 0, 0}, 6, "Время наработки (OperationTime ч.)", "", 1, 1060, 1},
        {{0x04, 0x2B, 1, 0, 0, 0}, 7, "Мощность", "Вт", 1, 51, 0.001},
        {{0x04, 0x30, 1, 0, 0, 0}, 8, "Мощность", "Дж/ч", 1, 51, 2.77777e-7},
        {{0x04, 0x3B, 1, 0, 0, 0}, 9, "Мгн. расход", "куб.м/ч", 0.001, 20, 1},
        {{0x04, 0x40, 1, 0, 0, 0}, 10, "Мгн. расход*", "куб.м/мин.", 1e-7, 20, 60},
        {{0x04, 0x48, 1, 0, 0, 0}, 11, "Мгн. расход**", "куб.м/с.", 1e-9, 20, 3600},
        {{0x04, 0x50, 1, 0, 0, 0}, 12, "Мгн. расход", "кг/ч", 0.001, 25, 0.001},
        {{0x02, 0x59, 1, 0}, 13, "Темп-ра подачи", "гр.С", 0.01, 30, 1},
        {{0x02, 0x5D, 1, 0}, 14, "Темп-ра обр.", "гр.С", 0.01, 31, 1},
        {{0x02, 0x61, 1, 0}, 15, "Темп-ра под.-обр.", "гр.С", 0.01, 34, 1},
        {{0x02, 0x67, 1, 0}, 16, "Темп-ра внешняя", "гр.С", 1, 33, 1},
        {{0x02, 0x68, 1, 0}, 17, "Давление", "бар", 0.001, 40, 0.986923266716},
        {{0x02, 0x6C, 0x7D, 0x2B}, 18, "Время (TimePoint дата)", "", 0, 100, 1},
        {{0x04, 0x6D, 0x1E, 0x0E, 0x7D, 0x2B}, 18, "Время (TimePoint дата+время)", "", 1, 100, 1},
        {{0x04, 0x6E, 1, 0, 0, 0}, 19, "H.C.A.", "", 1, 100, 1},
        {{0x04, 0x6F, 1, 0, 0, 0}, 20, "Резерв", "", 1, 100, 1},
        {{0x04, 0x70, 1, 0, 0, 0}, 21, "Период измерения (c.)", "", 1, 100, 1},
        {{0x04, 0x77, 1, 0, 0, 0}, 22, "Время с последнего измерения (дни)", "", 1, 100, 1},
        {{0x04, 0x78, 1, 0, 0, 0}, 23, "Заводской номер", "", 1, 100, 1},
        {{0x04, 0x79, 1, 0, 0, 0}, 24, "Дополнительный ID", "", 1, 100, 1},
        {{0x04, 0x7A, 1, 0, 0, 0}, 25, "Bus-адрес", "", 1, 100, 1},
        {{0x04, 0xFB, 0x00, 1, 0, 0, 0}, 26, "Энергия", "МВт*ч", 0.1, 1054, 1000},
        {{0x04, 0xFB, 0x01, 1, 0, 0, 0}, 26, "Энергия", "МВт*ч", 1, 1054, 1000},
        {{0x04, 0xFB, 0x09, 1, 0, 0, 0}, 27, "Энергия", "ГДж", 1, 1054, 277.7777777778},
        {{0x04, 0xFB, 0x10, 1, 0, 0, 0}, 28, "Объем", "куб.м", 100, 1001, 1},
        {{0x04, 0xFB, 0x19, 1, 0, 0, 0}, 29, "Масса", "т.", 1000, 1010, 1},
        {{0x04, 0xFB, 0x28, 1, 0, 0, 0}, 30, "Мощность", "МВт", 0.1, 1051, 1000}, // no pulse suffix after FB
        {{0x04, 0xFB, 0xB1, 0x00, 1, 0, 0, 0}, 31, "Мощность", "ГДж/ч", 1, 1051, 277.7777777778},
        {{0x04, 0xFD, 0x17, 1, 0, 0, 0}, 32, "Флаг ошибок", "", 1, 80, 1},
        {{0x04, 0xFD, 0x0E, 1, 0, 0, 0}, 33, "Firmware", "", 1, 100, 1},
        {{0x04, 0xFD, 0x0F, 1, 0, 0, 0}, 34, "Software ver.", "", 1, 100, 1},
        {{0x04, 0xFD, 0x0D, 1, 0, 0, 0}, 35, "Hardware ver.", "", 1, 100, 1},
        {{0x04, 0xFD, 0x0C, 1, 0, 0, 0}, 36, "Модель/Версия", "", 1, 100, 1},
        {{0x04, 0xFB, 0x0C, 1, 0, 0, 0}, -1, "", "", 1, 100, 1},
        {{0x04, 0x7B, 1, 0, 0, 0}, -1, "", "", 1, 100, 1}, // 0xFB without its extension bit
        {{0x04, 0xFD, 0x3A, 1, 0, 0, 0}, -1, "", "", 1, 100, 1},
        {{0x04, 0xFF, 0x00, 1, 0, 0, 0}, -1, "", "", 1, 100, 1},
    };
    for (const Case& c : cases) {
        const Block b = OnlyRecord(c.record);
        // Several cases share a row number, so the description is needed to tell which one failed.
        SCOPED_TRACE("row " + std::to_string(c.row) + " " + c.description);
        EXPECT_EQ(b.DV.lCode, c.row);
        EXPECT_EQ(b.DV.Description, c.description);
        EXPECT_EQ(b.DV.asUnit, c.unit);
        EXPECT_EQ(b.DV.Mult, c.mult); // exact: each factor is the double nearest its decimal
        EXPECT_EQ(b.VORLA_DB_CODE, c.dbCode);
        EXPECT_EQ(b.VORLA_MULT, c.vorlaMult);
    }
}

TEST(DescribeVIF, PulseAndFunctionSuffixes) {
    struct Case {
        Bytes record;
        const char* description;
        const char* unit;
        // 100 in all these cases: a suffix takes away the row's own code, which is 1001 for a
        // plain volume and 80 for plain error flags.
        int dbCode;
    };
    // Bits 4 and 5 of the DIF choose the function: 14 maximum, 24 minimum, 34 value during an
    // error. VIFE 28 or 29 adds the pulse words and the unit's ending, and the pulse words come
    // before the function's. The letter U+0445 is a Cyrillic one, written as an escape because it
    // looks like a Latin x, which would not match.
    const Case cases[] = {
        {{0x14, 0x13, 1, 0, 0, 0}, "Объем ma\u0445 зн-е", "куб.м.", 100},
        {{0x24, 0x13, 1, 0, 0, 0}, "Объем min зн-е", "куб.м.", 100},
        {{0x34, 0x13, 1, 0, 0, 0}, "Объем зн-е в период ошибки", "куб.м.", 100},
        {{0x04, 0x93, 0x28, 1, 0, 0, 0}, "Объем множитель имп.", "куб.м./имп.", 100},
        {{0x14, 0x93, 0xA9, 0x00, 1, 0, 0, 0}, "Объем множитель имп. ma\u0445 зн-е", "куб.м./имп.", 100},
        {{0x04, 0xFD, 0x28, 1, 0, 0, 0}, "", "", 100},             // after FD: no row, no pulse suffix
        {{0x04, 0xFF, 0x28, 1, 0, 0, 0}, "", "", 100},             // no row matched: no pulse suffix
        {{0x14, 0xFF, 0x00, 1, 0, 0, 0}, " ma\u0445 зн-е", "", 100}, // the function suffix applies anyway
        {{0x14, 0xFD, 0x17, 1, 0, 0, 0}, "Флаг ошибок ma\u0445 зн-е", "", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        const Block b = OnlyRecord(c.record);
        EXPECT_EQ(b.DV.Description, c.description);
        EXPECT_EQ(b.DV.asUnit, c.unit);
        EXPECT_EQ(b.VORLA_DB_CODE, c.dbCode);
    }
}

TEST(DescribeVIF, ValueTimesMultGivesEngineeringUnits) {
    const Block b = OnlyRecord({0x02, 0x59, 0x65, 0x08});
    // 65 08 is 0x0865 = 2149. The product with 0.01 may differ from 21.49 in the last bits, so it
    // is compared with a small tolerance; the next record has factor 1 and must match exactly.
    EXPECT_DOUBLE_EQ(ValueAsDouble(b.varValue) * b.DV.Mult, 21.49);
    const Block hca = OnlyRecord({0x02, 0x6E, 0x39, 0x30});
    EXPECT_EQ(ValueAsDouble(hca.varValue) * hca.DV.Mult, 12345);
}

TEST(DescribeVIF, ExtensionCodesNeedTheirVife) {
    // The scanner always reads a VIFE after a VIF with bit 7 set; a record
    // handed over without one is refused.
    for (auto [vif, message] : {std::pair{0xFB, "VIF = $FB, но VIFE - отсутствует"},
                                std::pair{0xFD, "VIF = $FD, но VIFE - отсутствует"}}) {
        // Only the VIF is set, so the list of VIFEs is empty although bit 7 of the VIF promises
        // one.
        Block record;
        record.VIF = static_cast<std::uint8_t>(vif);
        EXPECT_EQ(MessageOf<EMbusError>([&] { DescribeVIF(record); }), message);
    }
}

TEST(DescribeVIF, ResetsWhatAnEarlierDescriptionLeft) {
    // Starts with row 3, a unit, factor 0.001 and the suffix for a maximum, so each field checked
    // below has something old to lose.
    Block record = OnlyRecord({0x14, 0x13, 1, 0, 0, 0});
    record.VIF = 0x7F;
    // The function suffix is added even when no row matches, so the maximum has to be cleared for
    // the description to come out empty.
    record.DB.FunctionField = 0;
    DescribeVIF(record);
    EXPECT_EQ(record.DV.lCode, -1);
    EXPECT_EQ(record.DV.Description, "");
    EXPECT_EQ(record.DV.asUnit, "");
    EXPECT_EQ(record.DV.Mult, 1.0);
    EXPECT_EQ(record.VORLA_DB_CODE, 100);
    EXPECT_EQ(record.VORLA_MULT, 1.0);
}
