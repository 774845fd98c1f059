#include <zorvik/FieldMap.h>

#include "DataField.h"
#include "RecordFailure.h"
#include "tables/RecordTables.h"
#include "tables/VifTables.h"

#include <zorvik/FrameCheck.h>
#include <zorvik/HexText.h>
#include <zorvik/Meanings.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>
#include <type_traits>

namespace mbus {
namespace {

using Bytes = std::span<const std::uint8_t>;
using Kind = FrameFault::Kind;

// The frame's fields before the data records (EN 13757-2 frame, EN 13757-3 fixed header).
struct HeadField {
    std::size_t offset;
    std::size_t size;
    std::string_view name;
    // The field's meaning: a finished text, or one written into `scratch`.
    std::string_view (*meaning)(std::string& scratch, Bytes field);
    bool ownWords; // false where the meaning quotes the frame: the manufacturer's letters
};

std::string_view StartMeaning(std::string&, Bytes) { return "стартовый байт длинного кадра"; }

// A meaning of the field's single byte: a finished text, or one appended to scratch.
template <auto meaning> std::string_view OfFirstByte(std::string& scratch, Bytes field) {
    if constexpr (std::is_invocable_v<decltype(meaning), std::uint8_t>) {
        return meaning(field[0]);
    } else {
        meaning(scratch, field[0]);
        return scratch;
    }
}

// A meaning of the field's bytes, appended to scratch.
template <auto meaning> std::string_view OfBytes(std::string& scratch, Bytes field) {
    meaning(scratch, field);
    return scratch;
}

constexpr std::array<HeadField, 14> Head = {{
    {0, 1, "Старт", StartMeaning, true},
    {1, 1, "L", OfFirstByte<LengthMeaning>, true},
    {2, 1, "L (повтор)", OfFirstByte<LengthAgainMeaning>, true},
    {3, 1, "Старт", StartMeaning, true},
    {4, 1, "C", OfFirstByte<ControlFieldMeaning>, true},
    {5, 1, "A", OfFirstByte<AddressMeaning>, true},
    {6, 1, "CI", OfFirstByte<ControlInformationMeaning>, true},
    {7, 4, "ID", OfBytes<IdentificationMeaning>, true},
    {11, 2, "Производитель", OfBytes<ManufacturerMeaning>, false},
    {13, 1, "Версия", OfFirstByte<VersionMeaning>, true},
    {14, 1, "Среда", OfFirstByte<MediumMeaning>, true},
    {15, 1, "Номер доступа", OfFirstByte<AccessNumberMeaning>, true},
    {16, 1, "Статус", OfFirstByte<StatusMeaning>, true},
    {17, 2, "Подпись", OfBytes<SignatureMeaning>, true},
}};
static_assert(Head.back().offset + Head.back().size == FirstRecordOffset);

// The names of a record's parts: "3: VIF", or with the part's number
// "3: DIFE 2". The record's number and the colon are written once per
// record, and each part's name after them.
class PartNames {
public:
    void StartRecord(int index) {
        char* end = Digits(text_.data(), static_cast<std::size_t>(index) + 1);
        end = std::copy_n(": ", 2, end);
        prefix_ = static_cast<std::size_t>(end - text_.data());
    }

    template <std::size_t N> std::string_view Name(const char (&part)[N]) { return View(PutPart(part)); }
    template <std::size_t N> std::string_view Name(const char (&part)[N], std::size_t number) {
        char* end = PutPart(part);
        *end++ = ' ';
        return View(Digits(end, number));
    }

private:
    static constexpr std::size_t MostDigits = 20;
    static constexpr std::size_t LongestPart = 32; // "длина единицы" is 25 bytes

    static char* Digits(char* at, std::size_t n) { return std::to_chars(at, at + MostDigits, n).ptr; }
    // The part's name after the prefix, a copy of a size known when compiling.
    template <std::size_t N> char* PutPart(const char (&part)[N]) {
        static_assert(N - 1 <= LongestPart);
        return std::copy_n(part, N - 1, text_.data() + prefix_);
    }
    std::string_view View(const char* end) const {
        return {text_.data(), static_cast<std::size_t>(end - text_.data())};
    }

    // The record's number, ": ", the part's name, a blank and the part's number.
    std::array<char, MostDigits + 2 + LongestPart + 1 + MostDigits> text_{};
    std::size_t prefix_ = 0;
};

// Reads the frame field by field. Each field's name and meaning are written
// into two strings that every field reuses, and handed out at once.
class FieldWalk {
public:
    FieldWalk(Bytes bytes, FieldSink each) : bytes_(bytes), each_(each) {
        meaning_.reserve(MeaningRoom);
    }

    // The head fields that end at or before limit.
    void AddHead(std::size_t limit) {
        for (const HeadField& field : Head) {
            if (field.offset + field.size > limit) continue;
            name_ = field.name;
            Hand(field.offset, field.size, -1, field.ownWords,
                 field.meaning(meaning_, bytes_.subspan(field.offset, field.size)));
        }
    }

    // The records' bytes as one field, when they are not read one by one.
    void AddRecordArea(std::size_t end, std::string_view meaning) {
        if (end <= FirstRecordOffset) return;
        name_ = "Записи данных";
        Hand(FirstRecordOffset, end - FirstRecordOffset, -1, true, meaning);
    }

    std::size_t AddFillers(std::size_t offset, std::size_t end);
    std::size_t AddRecord(const Block& record, int index);
    std::size_t AddRecords(std::span<const Block> records);
    void AddRest(const TMbusHelper& decoder, std::size_t offset, std::size_t end);
    void AddFailure(const FrameFault& fault);
    void AddRecordFailure(const RecordFailure& failure, std::size_t offset);
    void AddEnd(std::size_t end);

private:
    // Hands out the field named in name_ (which every field sets) with its
    // meaning (meaning_, or a finished text), and empties meaning_ for the next.
    void Hand(std::size_t offset, std::size_t size, int record, bool ownWords, std::string_view meaning,
              const Mismatch* mismatch = nullptr) {
        each_(FieldView{offset, size, name_, meaning, record, mismatch, ownWords});
        meaning_.clear();
    }

    // Room that the meanings of nearly every frame fit in, made once, so
    // that the first meanings of a frame do not grow the string step by step.
    static constexpr std::size_t MeaningRoom = 512;

    Bytes bytes_;
    FieldSink each_;
    std::string_view name_;
    PartNames partNames_;
    std::string meaning_;
};

// The idle fillers (DIF 2F) from offset on, before end, as one field; gives where they end.
std::size_t FieldWalk::AddFillers(std::size_t offset, std::size_t end) {
    std::size_t last = offset;
    while (last < end && bytes_[last] == IdleFiller) ++last;
    if (last == offset) return offset;
    name_ = "Заполнитель";
    ByteCountText(meaning_, last - offset);
    meaning_ += " 2F: заполнитель между записями, не интерпретируется; следующий байт — снова DIF";
    Hand(offset, last - offset, -1, true, meaning_);
    return last;
}

// A record's parts where the scanner read them (EN 13757-3): DIF, DIFEs,
// VIF, plain-text unit, VIFEs, length byte of variable data, data. Returns
// where the record ends.
std::size_t FieldWalk::AddRecord(const Block& record, int index) {
    const BlockPlaces& at = record.Places;
    partNames_.StartRecord(index);
    name_ = partNames_.Name("DIF");
    Hand(at.DIF, 1, index, true, DifMeaning(record.DIF));
    for (std::size_t k = 0; k < record.DIFE.size(); ++k) {
        name_ = partNames_.Name("DIFE", k + 1);
        DifeMeaning(meaning_, record.DIFE[k], k);
        Hand(at.DIFE.offset + k, 1, index, true, meaning_);
    }
    name_ = partNames_.Name("VIF");
    Hand(at.VIF, 1, index, true, VifMeaning(record.VIF));
    if (at.UnitCount) {
        name_ = partNames_.Name("длина единицы");
        meaning_ += "единица измерения задана текстом, символов: ";
        NumberText(meaning_, at.Unit.size);
        Hand(*at.UnitCount, 1, index, true, meaning_);
    }
    if (at.Unit.size > 0) {
        name_ = partNames_.Name("единица");
        meaning_ += "единица измерения: «";
        meaning_ += record.VIFString;
        meaning_ += "»";
        Hand(at.Unit.offset, at.Unit.size, index, false, meaning_);
    }
    for (std::size_t k = 0; k < record.VIFE.size(); ++k) {
        name_ = partNames_.Name("VIFE", k + 1);
        const std::string_view meaning = VifeMeaning(record.VIF, record.VIFE.span().first(k), record.VIFE[k]);
        Hand(at.VIFE.offset + k, 1, index, true, meaning);
    }
    if (at.Length) {
        name_ = partNames_.Name("длина данных");
        VariableLengthMeaning(meaning_, bytes_[*at.Length]);
        Hand(*at.Length, 1, index, true, meaning_);
    }
    if (at.Data.size > 0) {
        name_ = partNames_.Name("данные");
        DataMeaning(meaning_, record);
        // Text values are the frame's; a unit is the decoder's own unless a description hook set it.
        const bool ownWords = record.VType != ValueTypes::vtStr && record.DV.asUnit.IsLasting();
        Hand(at.Data.offset, at.Data.size, index, ownWords, meaning_);
    }
    return at.Record().end();
}

// The records from the first on, with the fillers before each; gives where the last ends.
std::size_t FieldWalk::AddRecords(std::span<const Block> records) {
    std::size_t offset = FirstRecordOffset;
    for (std::size_t k = 0; k < records.size(); ++k) {
        AddFillers(offset, records[k].Places.DIF);
        offset = AddRecord(records[k], static_cast<int>(k));
    }
    return offset;
}

// What follows the last stored record up to the checksum: nothing, the MDH
// byte, or, when the scan stopped, the DIF it stopped at and the bytes after it.
void FieldWalk::AddRest(const TMbusHelper& decoder, std::size_t offset, std::size_t end) {
    const ScanStop stop = decoder.ScanStopped();
    offset = AddFillers(offset, stop.offset);
    if (offset >= end) return;
    if (stop.end == ScanEnd::Mdh) {
        name_ = "MDH";
        MdhMeaning(meaning_, bytes_[offset]);
        Hand(offset, end - offset, -1, true, meaning_);
        return;
    }
    const std::uint8_t dif = bytes_[offset];
    const auto stopped = [&] {
        meaning_ += "разбор записей остановлен: ";
        meaning_ += decoder.ScanBlocksError();
    };
    if (DataFieldInfo(dif).lengthCode <= VariableLength) {
        name_ = "Неполная запись";
        stopped();
        Hand(offset, end - offset, -1, false, meaning_);
        return;
    }
    name_ = "DIF";
    Hand(offset, 1, -1, true, DifMeaning(dif));
    if (++offset == end) return;
    if (stop.end == ScanEnd::ManufacturerData || stop.end == ScanEnd::MoreRecords) {
        name_ = "Данные производителя";
        meaning_ += "данные производителя, ";
        ByteCountText(meaning_, end - offset);
        meaning_ += ": их строение стандарт не задаёт";
        Hand(offset, end - offset, -1, true, meaning_);
    } else {
        name_ = "Не разобрано";
        stopped();
        Hand(offset, end - offset, -1, false, meaning_);
    }
}

std::string FoundText(const FrameFault& fault) {
    return fault.found < 0 ? "байта нет" : Hex(static_cast<std::uint8_t>(fault.found));
}

// The field the decoder rejected, with what it expected and what it found.
void FieldWalk::AddFailure(const FrameFault& fault) {
    const bool present = fault.found >= 0;
    Mismatch mismatch{Hex(static_cast<std::uint8_t>(fault.expected)), FoundText(fault)};
    switch (fault.kind) {
    case Kind::Start:
        name_ = "Старт";
        meaning_ = "стартовый байт длинного кадра";
        break;
    case Kind::Length:
        name_ = "L (повтор)";
        meaning_ = "повтор длины должен совпадать с байтом 1";
        break;
    case Kind::Stop:
        name_ = "Стоп";
        meaning_ = "стоп-байт на месте L + 5 = " + std::to_string(fault.offset);
        if (!present) {
            meaning_ += "; по длине L = " + std::to_string(fault.offset - 5) + " кадр занимает ";
            ByteCountText(meaning_, fault.offset + 1);
            meaning_ += ", а получено ";
            ByteCountText(meaning_, bytes_.size());
        }
        break;
    case Kind::ControlInformation:
        name_ = "CI";
        meaning_ = "Зорвик разбирает только CI 72 — ";
        meaning_ += ControlInformationMeaning(VariableDataStructure);
        if (bytes_[1] < 3) {
            mismatch.found = "поля CI нет: при L < 3 на его месте контрольная сумма";
        } else if (present) {
            meaning_ += "; получен код: ";
            meaning_ += ControlInformationMeaning(static_cast<std::uint8_t>(fault.found));
        }
        break;
    case Kind::TooShort:
        name_ = "L";
        meaning_ = "длина не вмещает C, A, CI и 12 байт заголовка";
        mismatch.expected = "не меньше " + mismatch.expected;
        break;
    case Kind::Checksum:
        name_ = "Контрольная сумма";
        meaning_ = "сумма байтов от C до конца данных по модулю 256";
        break;
    }
    meaning_ += ": ожидалось " + mismatch.expected + (present ? ", получено " : "; ") + mismatch.found;
    Hand(fault.offset, present ? 1 : 0, -1, true, meaning_, &mismatch);
}

// The record the decoder could not describe, after the records before it, which end at offset.
void FieldWalk::AddRecordFailure(const RecordFailure& failure, std::size_t offset) {
    AddFillers(offset, failure.offset);
    const int index = static_cast<int>(failure.before.size());
    partNames_.StartRecord(index);
    name_ = partNames_.Name("запись");
    const Mismatch mismatch{"значение, которое описывает VIF " + Hex(failure.vif), failure.message};
    meaning_ = "запись не описана: ожидалось " + mismatch.expected + ", получено " + mismatch.found;
    Hand(failure.offset, failure.size, index, false, meaning_, &mismatch);
}

// The checksum, the stop byte and whatever the bytes hold after the frame.
void FieldWalk::AddEnd(std::size_t end) {
    name_ = "Контрольная сумма";
    Hand(end, 1, -1, true, ChecksumMeaning(bytes_[end]));
    name_ = "Стоп";
    Hand(end + 1, 1, -1, true, "стоп-байт, конец кадра");
    if (bytes_.size() <= end + 2) return;
    name_ = "После кадра";
    ByteCountText(meaning_, bytes_.size() - end - 2);
    meaning_ += " после стоп-байта: в кадр не входят, декодер их не читает";
    Hand(end + 2, bytes_.size() - end - 2, -1, true, meaning_);
}

void WalkRejected(Bytes bytes, const FrameFault& fault, FieldSink each) {
    FieldWalk fields(bytes, each);
    std::size_t limit = std::min(fault.offset, bytes.size());
    const bool lengthKnown = fault.kind != Kind::Start && fault.kind != Kind::Length;
    const std::size_t end = lengthKnown ? std::size_t{bytes[1]} + 4 : limit; // where the checksum stands
    fields.AddHead(std::min(limit, end));
    if (fault.kind == Kind::Stop || fault.kind == Kind::Checksum)
        fields.AddRecordArea(std::min(end, bytes.size()), "записи не разобраны: кадр отвергнут");
    fields.AddFailure(fault);
}

} // namespace

bool WalkFields(Bytes bytes, const TMbusHelper* accepted, FieldSink each) {
    // A decoder that accepted the bytes has checked their framing already.
    if (!accepted) [[unlikely]]
        if (const std::optional<FrameFault> fault = FindFrameFault(bytes)) {
            WalkRejected(bytes, *fault, each);
            return false;
        }

    FieldWalk fields(bytes, each);
    const std::size_t end = std::size_t{bytes[1]} + 4; // where the checksum stands
    fields.AddHead(end);
    if (!accepted) [[unlikely]] {
        // The decoder's own description of a record failed, or else a caller's hook did.
        if (const std::optional<RecordFailure> failure = FindRecordFailure(bytes.first(end))) {
            fields.AddRecordFailure(*failure, fields.AddRecords(failure->before));
            return false;
        }
        fields.AddRecordArea(end, "записи не разобраны: разбор прерван ошибкой");
        fields.AddEnd(end);
        return false;
    }
    fields.AddRest(*accepted, fields.AddRecords(accepted->Blocks()), end);
    fields.AddEnd(end);
    return true;
}

FieldMap ExplainFrame(Bytes bytes, const TMbusHelper* accepted) {
    FieldMap map;
    map.accepted = WalkFields(bytes, accepted, [&](const FieldView& field) {
        map.fields.push_back(Field{field.offset, field.size, std::string(field.name), std::string(field.meaning),
                                   field.record,
                                   field.mismatch ? std::optional<Mismatch>(*field.mismatch) : std::nullopt});
    });
    return map;
}

FieldMap ExplainFrame(Bytes bytes) {
    TMbusHelper decoder;
    try {
        decoder.AnswerFromSlave(bytes);
    } catch (const EMbusError&) {
        return ExplainFrame(bytes, nullptr);
    }
    return ExplainFrame(bytes, &decoder);
}

std::string FieldHex(Bytes bytes, const Field& field) { return HexBytes(FieldBytes(bytes, field.offset, field.size)); }

} // namespace mbus
