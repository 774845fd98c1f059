// The field map: every byte of an accepted frame in exactly one field, in
// order, each with a meaning; a rejected frame's fields up to the failure and
// the failing field with what was expected and what was found.

#include "FrameBuilder.h"
#include "SampleAnswer.h"

#include <zorvik/CharacterCount.h>
#include <zorvik/FieldMap.h>
#include <zorvik/FrameCheck.h>
#include <zorvik/HexText.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace mbus;

// Puts the map beside what the decoder says of the same bytes; error stays empty when the decoder
// accepts them.
struct Explained {
    FieldMap map;
    std::string error;
};

// The map as a caller without a decoder gets it; the decoder's message beside it.
Explained Explain(const Bytes& bytes) {
    std::string error;
    try {
        TMbusHelper().AnswerFromSlave(bytes);
    } catch (const EMbusError& e) {
        error = e.what();
    }
    // ExplainFrame gets the bytes alone, so its verdict does not come from the decoder run above,
    // and tests can hold the two against each other.
    return {ExplainFrame(bytes), error};
}

// The fuzz seeds: accepted frames of every record shape the scanner knows,
// cut and spoiled frames.
std::vector<Bytes> CorpusFrames() {
    // The sample goes in first, so the list has at least one accepted frame whatever the directory
    // holds.
    std::vector<Bytes> frames = {Bytes(SampleAnswer.begin(), SampleAnswer.end())};
    for (const auto& entry : std::filesystem::directory_iterator(ZORVIK_DECODER_CORPUS)) {
        // Binary mode keeps the bytes as stored, where text mode could translate line ends on some
        // platforms.
        std::ifstream file(entry.path(), std::ios::binary);
        frames.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    return frames;
}

// The fields of a frame, accepted or not, as the front ends walk them.
void WalkAnyFrame(const Bytes& frame, const std::function<void(const FieldView&)>& each) {
    TMbusHelper decoder;
    bool accepted = true;
    try {
        decoder.AnswerFromSlave(frame);
    } catch (const EMbusError&) {
        accepted = false;
    }
    // The decoder is passed on only if it accepted the frame; null makes the walk report a
    // rejected one. It is a local, so the fields must be used within the callback.
    WalkFields(frame, accepted ? &decoder : nullptr, [&](const FieldView& field) { each(field); });
}
TEST(FieldMap, EveryByteOfAnAcceptedFrameLiesInExactlyOneFieldWithAMeaning) {
    int accepted = 0;
    for (const Bytes& frame : CorpusFrames()) {
        const Explained explained = Explain(frame);
        // Rejected frames have rules of their own, checked in the next test.
        if (!explained.map.accepted) continue;
        ++accepted;
        SCOPED_TRACE(HexBytes(frame));
        std::size_t next = 0;
        for (const Field& field : explained.map.fields) {
            SCOPED_TRACE(field.name);
            // Starting where the last field ended, with a size above zero, rules out gaps,
            // overlaps and empty fields in one pass.
            EXPECT_EQ(field.offset, next);
            EXPECT_GT(field.size, 0u);
            EXPECT_FALSE(field.name.empty());
            EXPECT_FALSE(field.meaning.empty());
            EXPECT_FALSE(field.mismatch);
            next = field.offset + field.size;
        }
        // Together with the check on each offset, this shows that the fields reach the last byte.
        EXPECT_EQ(next, frame.size());
    }
    // Guards against a pass that proves nothing: with an empty corpus directory only the sample
    // would be counted.
    EXPECT_GT(accepted, 100);
}

TEST(FieldMap, ARejectedFrameEndsWithItsFailingFieldAfterTheFieldsReadBeforeIt) {
    int rejected = 0;
    for (const Bytes& frame : CorpusFrames()) {
        const Explained explained = Explain(frame);
        if (explained.map.accepted) continue;
        ++rejected;
        SCOPED_TRACE(HexBytes(frame) + ": " + explained.error);
        const std::vector<Field>& fields = explained.map.fields;
        // back() needs a field to exist, and the mismatch is read through below, so both are
        // asserted and not merely expected.
        ASSERT_FALSE(fields.empty());
        const Field& failing = fields.back();
        ASSERT_TRUE(failing.mismatch);
        std::size_t next = 0;
        // Stops before the failing field; k + 1 is compared so that nothing is subtracted from an
        // unsigned size.
        for (std::size_t k = 0; k + 1 < fields.size(); ++k) {
            EXPECT_EQ(fields[k].offset, next);
            EXPECT_FALSE(fields[k].meaning.empty());
            EXPECT_FALSE(fields[k].mismatch);
            next = fields[k].offset + fields[k].size;
        }
        // Bytes may lie unlisted before the failing field. With a wrong stop byte in the sample,
        // the fields read end at 119 and the failing one is at 120, so the checksum byte between
        // them has no field.
        EXPECT_LE(next, failing.offset);
        // A field of size 0 stands for a byte that is not there, and then the text gives the
        // reason after a semicolon instead of a received value.
        const std::string said = failing.size > 0 ? ", получено " : "; ";
        EXPECT_TRUE(failing.meaning.ends_with("ожидалось " + failing.mismatch->expected + said + failing.mismatch->found))
            << failing.meaning;
    }
    EXPECT_GT(rejected, 10);
}

Bytes Sample() { return {SampleAnswer.begin(), SampleAnswer.end()}; }

// Takes the frame by value, so the caller's copy keeps its bytes.
Bytes With(Bytes frame, std::size_t offset, std::uint8_t value) {
    frame[offset] = value;
    return frame;
}

Bytes WithoutLastByte(Bytes frame) {
    frame.pop_back();
    return frame;
}

TEST(FieldMap, TheFailingFieldNamesWhatWasExpectedAndWhatWasFound) {
    struct Case {
        const char* what;
        Bytes frame;
        std::size_t offset;
        std::string name;
        std::string expected;
        std::string found;
        // How many fields were read before the failure; the failing one comes on top of these.
        std::size_t fieldsBefore;
    };
    // One byte short of a full fixed header. L then counts 3 + 11 = 14, or 0E, where 3 + 12 = 15,
    // or 0F, is the least allowed.
    const Bytes elevenByteHeader(SampleHeader.begin(), SampleHeader.end() - 1);
    // In the frame without a CI field, L = 2 covers only 08 and FD. Their sum 105 hex leaves 05 as
    // a correct checksum, and it stands at offset 6, where CI would be. So the missing field is
    // what gets reported, not a bad sum.
    const Case cases[] = {
        {"first start byte", With(Sample(), 0, 0x10), 0, "Старт", "68", "10", 0},
        {"second start byte", With(Sample(), 3, 0x69), 3, "Старт", "68", "69", 3},
        {"no bytes at all", {}, 0, "Старт", "68", "байта нет", 0},
        {"length twice", With(Sample(), 2, 0x74), 2, "L (повтор)", "73", "74", 2},
        {"stop byte", With(Sample(), 120, 0x17), 120, "Стоп", "16", "17", 15},
        {"stop byte missing", WithoutLastByte(Sample()), 120, "Стоп", "16", "байта нет", 15},
        {"CI field", With(Sample(), 6, 0x78), 6, "CI", "72", "78", 6},
        {"no CI field", {0x68, 0x02, 0x02, 0x68, 0x08, 0xFD, 0x05, 0x16}, 6, "CI", "72",
         "поля CI нет: при L < 3 на его месте контрольная сумма", 6},
        {"too short for the header", LongFrameWith({}, elevenByteHeader), 1, "L", "не меньше 0F", "0E", 1},
        {"checksum", With(Sample(), 119, 0x70), 119, "Контрольная сумма", "71", "70", 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Explained explained = Explain(c.frame);
        ASSERT_FALSE(explained.map.accepted);
        const std::vector<Field>& fields = explained.map.fields;
        // The exact count shows that reading stopped at the failure and that nothing is listed
        // after it.
        ASSERT_EQ(fields.size(), c.fieldsBefore + 1);
        const Field& failing = fields.back();
        EXPECT_EQ(failing.offset, c.offset);
        EXPECT_EQ(failing.name, c.name);
        ASSERT_TRUE(failing.mismatch);
        EXPECT_EQ(failing.mismatch->expected, c.expected);
        EXPECT_EQ(failing.mismatch->found, c.found);
        EXPECT_EQ(failing.size, c.found.size() == 2 ? 1u : 0u); // a byte found is two hex digits
    }
}

// Sound framing, but a record the decoder cannot describe: a time point
// whose value is no integer. The records before it are read in full; the
// failing field is that record, what its VIF wants against the decoder's words.
TEST(FieldMap, ARecordTheDecoderCannotDescribeIsTheFailingField) {
    const Bytes frame = LongFrameWith({0x02, 0x59, 0x65, 0x08, 0x0D, 0x6D, 0x03, '5', '.', '1', 0x01, 0x13, 0x07}); // "1.5", last character first
    const Explained explained = Explain(frame);
    ASSERT_FALSE(explained.map.accepted);
    ASSERT_EQ(explained.error, "''1.5'' is not a valid integer value");
    const std::vector<Field>& fields = explained.map.fields;
    // The third record, 01 13 07, is sound but comes after the failure, so it gets no field.
    ASSERT_EQ(fields.size(), 14u + 3u + 1u); // the head, DIF, VIF and data of record 1, record 2
    EXPECT_EQ(fields[16].name, "1: данные");
    const Field& failing = fields.back();
    EXPECT_EQ(failing.name, "2: запись");
    // 19 bytes of head and 4 of the first record put it at 23; DIF, VIF, length byte and three
    // characters make its size 6.
    EXPECT_EQ(failing.offset, 23u);
    EXPECT_EQ(failing.size, 6u);
    // Record indexes count from 0 while the names count from 1, so "2: запись" carries index 1.
    EXPECT_EQ(failing.record, 1);
    ASSERT_TRUE(failing.mismatch);
    EXPECT_EQ(failing.mismatch->expected, "значение, которое описывает VIF 6D");
    // Here the value found is the decoder's whole message, not two hex digits.
    EXPECT_EQ(failing.mismatch->found, explained.error);
}

// Fillers before the failing record are fields of their own there too.
TEST(FieldMap, FillersBeforeTheFailingRecord) {
    const Explained explained = Explain(LongFrameWith({0x2F, 0x02, 0x59, 0x65, 0x08, 0x2F, 0x0D, 0x6D, 0x02, 'y', 'x'}));
    ASSERT_FALSE(explained.map.accepted);
    const std::vector<Field>& fields = explained.map.fields;
    // The head, a filler, DIF, VIF and data of the first record, a second filler, and the failing
    // record as one field.
    ASSERT_EQ(fields.size(), 14u + 1u + 3u + 1u + 1u);
    EXPECT_EQ(fields[14].name, "Заполнитель");
    EXPECT_EQ(fields[18].name, "Заполнитель");
    // 19 bytes of head, 1 of filler and 4 of the first record.
    EXPECT_EQ(fields[18].offset, 24u);
    EXPECT_EQ(fields.back().name, "2: запись");
}

TEST(FieldMap, AChecksumFailureKeepsTheHeaderAndTheRecordBytesBeforeIt) {
    const Explained explained = Explain(With(Sample(), 119, 0x70));
    const std::vector<Field>& fields = explained.map.fields;
    ASSERT_EQ(fields.size(), 16u);
    EXPECT_EQ(fields[7].name, "ID");
    EXPECT_EQ(fields[7].meaning, "идентификационный номер 09264317 (8 цифр BCD, младшая пара первой)");
    // After a failed checksum the records are not taken apart: the 100 bytes from 19 up to the
    // checksum at 119 stay one field.
    EXPECT_EQ(fields[14].name, "Записи данных");
    EXPECT_EQ(fields[14].offset, 19u);
    EXPECT_EQ(fields[14].size, 100u);
    EXPECT_EQ(fields[15].meaning, "сумма байтов от C до конца данных по модулю 256: ожидалось 71, получено 70");
}

struct Expected {
    std::string name;
    std::size_t size;
    std::string meaning;
};

// The fields after the fixed header, up to the checksum.
void ExpectRecordFields(const Bytes& records, const std::vector<Expected>& expected) {
    const Bytes frame = LongFrameWith(records);
    const Explained explained = Explain(frame);
    ASSERT_TRUE(explained.map.accepted) << explained.error;
    const std::vector<Field>& fields = explained.map.fields;
    // 14 fields come before the records, and the checksum and the stop byte after them. The count
    // is asserted because the loop indexes by it.
    ASSERT_EQ(fields.size(), 14 + expected.size() + 2);
    for (std::size_t k = 0; k < expected.size(); ++k) {
        const Field& field = fields[14 + k];
        SCOPED_TRACE(field.name);
        EXPECT_EQ(field.name, expected[k].name);
        EXPECT_EQ(field.size, expected[k].size);
        EXPECT_EQ(field.meaning, expected[k].meaning);
    }
}

TEST(FieldMap, APlainTextUnitGivesItsCountAndItsText) {
    // VIF FC is 7C with the extension bit, so a VIFE follows. It comes after the unit's length and
    // text, not directly after the VIF, and the fields must keep that order.
    ExpectRecordFields({0x01, 0xFC, 0x03, 0x63, 0x62, 0x61, 0x22, 0x05}, // sent last character first
                       {{"1: DIF", 1, "данные: 8-битное целое, 1 байт; функция: мгновенное значение; младший бит номера хранения: 0"},
                        {"1: VIF", 1, "единица задана текстом: за VIF идут длина текста и его символы; далее VIFE"},
                        {"1: длина единицы", 1, "единица измерения задана текстом, символов: 3"},
                        {"1: единица", 3, "единица измерения: «abc»"},
                        {"1: VIFE 1", 1, "за час"},
                        {"1: данные", 1, "значение 5"}});
}

TEST(FieldMap, VariableLengthDataGivesItsLengthByte) {
    // The length byte stands behind the VIFE, directly before the data it counts.
    ExpectRecordFields({0x0D, 0xFD, 0x0E, 0x03, 0x43, 0x42, 0x41}, // sent last character first
                       {{"1: DIF", 1, "данные: переменная длина, длина в байте перед ними; функция: мгновенное значение; "
                                      "младший бит номера хранения: 0"},
                        {"1: VIF", 1, "расширение: величину задаёт первый VIFE (таблица после FD)"},
                        {"1: VIFE 1", 1, "версия встроенного ПО"},
                        {"1: длина данных", 1, "длина данных: декодер читает 3 байта; по стандарту — текст ASCII"},
                        {"1: данные", 3, "текст «ABC»"}});
}

TEST(FieldMap, AfterDif0FAllRemainingBytesAreTheManufacturers) {
    // 0F does not fail the frame. It ends the records and is a field of its own without a record
    // number, and the three bytes after it are kept together unread. The value above it is 0x0865
    // = 2149.
    ExpectRecordFields({0x02, 0x59, 0x65, 0x08, 0x0F, 0xAA, 0xBB, 0xCC},
                       {{"1: DIF", 1, "данные: 16-битное целое, 2 байта; функция: мгновенное значение; младший бит номера хранения: 0"},
                        {"1: VIF", 1, "температура подачи, единица 10^-2 °C"},
                        {"1: данные", 2, "значение 21.49 гр.С (2149 × 0.01)"},
                        {"DIF", 1, "специальная функция: начало данных производителя: все байты до конца данных "
                                   "пользователя — его данные"},
                        {"Данные производителя", 3, "данные производителя, 3 байта: их строение стандарт не задаёт"}});
}

// Idle fillers before, between and after records are fields of their own;
// a single byte after them stays the MDH.
TEST(FieldMap, IdleFillersAreFieldsOfTheirOwn) {
    // The part of the meaning that the three fillers share; only the byte count in front of it
    // changes.
    const std::string filler = " 2F: заполнитель между записями, не интерпретируется; следующий байт — снова DIF";
    // Neighbouring fillers form one field, so the twelve bytes give two fields of size 2 and one
    // of size 1. They do not disturb the numbering: the record after the middle filler is number
    // 2.
    ExpectRecordFields({0x2F, 0x2F, 0x01, 0x13, 0x05, 0x2F, 0x01, 0x13, 0x06, 0x2F, 0x2F, 0x1F},
                       {{"Заполнитель", 2, "2 байта" + filler},
                        {"1: DIF", 1, "данные: 8-битное целое, 1 байт; функция: мгновенное значение; младший бит номера хранения: 0"},
                        {"1: VIF", 1, "объём, единица 10^-3 м³"},
                        {"1: данные", 1, "значение 0.005 куб.м. (5 × 0.001)"},
                        {"Заполнитель", 1, "1 байт" + filler},
                        {"2: DIF", 1, "данные: 8-битное целое, 1 байт; функция: мгновенное значение; младший бит номера хранения: 0"},
                        {"2: VIF", 1, "объём, единица 10^-3 м³"},
                        {"2: данные", 1, "значение 0.006 куб.м. (6 × 0.001)"},
                        {"Заполнитель", 2, "2 байта" + filler},
                        {"MDH", 1, "начало данных производителя, как 0F; в следующем кадре будут ещё записи; за ним "
                                   "данных нет"}});
}

TEST(FieldMap, ASingleLeftoverByteIsTheMdh) {
    // 1F is the last byte of the data, so it becomes the MDH and not a DIF with manufacturer data
    // behind it, as 0F does above.
    ExpectRecordFields({0x01, 0x13, 0x05, 0x1F},
                       {{"1: DIF", 1, "данные: 8-битное целое, 1 байт; функция: мгновенное значение; младший бит номера хранения: 0"},
                        {"1: VIF", 1, "объём, единица 10^-3 м³"},
                        {"1: данные", 1, "значение 0.005 куб.м. (5 × 0.001)"},
                        {"MDH", 1, "начало данных производителя, как 0F; в следующем кадре будут ещё записи; за ним данных нет"}});
}

TEST(FieldMap, AScanThatStopsLeavesTheRestUnread) {
    // DIF 08 stops the scan, yet the frame is accepted. The DIF still gets its meaning, and the
    // other three bytes go into one field that gives the reason.
    ExpectRecordFields({0x08, 0x13, 0x05, 0x06},
                       {{"DIF", 1, "данные: выбор для считывания; функция: мгновенное значение; младший бит номера хранения: 0"},
                        {"Не разобрано", 3, "разбор записей остановлен: Неподдерживаемый тип данных DIF = 8"}});
}

TEST(FieldMap, BytesAfterTheStopByteAreOutsideTheFrame) {
    // The sample ends at 120, so the two added bytes begin at 121. They do not cause a rejection
    // and are gathered in a field after the stop byte.
    Bytes frame = Sample();
    frame.push_back(0xE5);
    frame.push_back(0x00);
    const Explained explained = Explain(frame);
    ASSERT_TRUE(explained.map.accepted);
    const Field& last = explained.map.fields.back();
    EXPECT_EQ(last.name, "После кадра");
    EXPECT_EQ(last.offset, 121u);
    EXPECT_EQ(last.size, 2u);
    EXPECT_EQ(FieldHex(frame, last), "E5 00");
}

TEST(FieldMap, RecordFieldsCarryTheirRecordIndex) {
    const Explained explained = Explain(Sample());
    int lastRecord = -1;
    for (const Field& field : explained.map.fields) {
        // A negative index marks a field that belongs to no record, such as the head or the
        // checksum.
        if (field.record < 0) continue;
        // Several fields share a record, so the index may repeat but must not go back.
        EXPECT_GE(field.record, lastRecord);
        EXPECT_TRUE(field.name.starts_with(std::to_string(field.record + 1) + ": ")) << field.name;
        lastRecord = field.record;
    }
    // The last of the 16 records, counted from 0. It also fails if no field carried an index,
    // since the start value is -1.
    EXPECT_EQ(lastRecord, 15);
}

} // namespace

// JSON copies every name, and the meaning of a field marked as the program's
// own words, without escaping them: they hold no quote, backslash or control
// character, even where the frame's texts hold them.
TEST(FieldMap, FieldsOfOwnWordsHoldNothingThatNeedsEscaping) {
    // The manufacturer's two bytes follow the four of the ID number. A letter value gets 64 added
    // to become a character, and 28 + 64 = 92 is the backslash.
    Bytes header = SampleHeader;
    header[4] = 0x21; // manufacturer 0x7021: letters 28, 1, 1, the first a backslash
    header[5] = 0x70;
    const Bytes quoting = LongFrameWith({0x01, 0xFC, 0x03, '"', '\\', 0x01, 0x22, 0x05, // a unit of three odd bytes
                                         0x0D, 0xFD, 0x0E, 0x03, '"', '\\', 0x1F}, // a text value of them
                                        header);
    std::vector<Bytes> frames = CorpusFrames();
    frames.push_back(quoting);
    // The cast matters where char is signed: the bytes of Cyrillic letters in UTF-8 would be
    // negative there and would all count as control characters.
    const auto needsEscape = [](std::string_view text) {
        return std::any_of(text.begin(), text.end(),
                           [](char c) { return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20; });
    };
    int quotedFields = 0;
    for (const Bytes& frame : frames) {
        WalkAnyFrame(frame, [&](const FieldView& field) {
            EXPECT_FALSE(needsEscape(field.name)) << field.name;
            // Other meanings may quote the meter's bytes, so they are free to hold such
            // characters.
            if (field.ownWords) {
                EXPECT_FALSE(needsEscape(field.meaning)) << field.meaning;
            }
            // Counted in the constructed frame only, so that adding corpus files does not change
            // the total.
            if (frame == quoting && needsEscape(field.meaning)) ++quotedFields;
        });
    }
    // Shows that the odd bytes really reached the meanings. These three cannot be marked as own
    // words, or the check inside the walk would have failed.
    EXPECT_EQ(quotedFields, 3); // the manufacturer, the unit and the text value
}

// The explanation lays the names out in columns by the width each carries,
// the Cyrillic ones and the numbered parts of records among them.
TEST(FieldMap, EachNameCarriesTheColumnsItTakes) {
    std::vector<Bytes> frames = CorpusFrames();
    frames.push_back(LongFrameWith({0x01, 0x7C, 0x02, 'b', 'a', 0x05, 0x0D, 0x13, 0x01, 0x07})); // unit and data lengths
    std::vector<std::uint8_t> manyRecords;
    // Twelve records are needed to get names with a two-digit number, such as those of record 10.
    // DIF 81 has the extension bit set, so 40 is read as its DIFE.
    for (int k = 0; k < 12; ++k) manyRecords.insert(manyRecords.end(), {0x81, 0x40, 0x13, 0x05}); // two-digit records with a DIFE
    frames.push_back(LongFrameWith(manyRecords));
    int cyrillic = 0;
    for (const Bytes& frame : frames) {
        WalkAnyFrame(frame, [&](const FieldView& field) {
            // The width is counted in characters; a size in bytes would be too large for Cyrillic
            // names and would push the columns apart.
            EXPECT_EQ(field.nameColumns, CharacterCount(field.name)) << field.name;
            if (field.nameColumns < field.name.size()) ++cyrillic;
        });
    }
    // Makes sure that names with more bytes than characters did occur, as a byte count would pass
    // for all the others.
    EXPECT_GT(cyrillic, 0);
}
