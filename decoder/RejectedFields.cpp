/*
 * Turns a frame fault into the fields shown for a rejected frame: the head up to the fault, then,
 * for a stop or checksum fault, the record area left undivided, and last the field at fault.
 * WalkRejected keeps that order. AddFailure and AddRecordFailure set name_ and meaning_ before
 * calling Hand with the mismatch, the latter for a single record that could not be described.
 */
#include "FieldWalk.h"

#include <zorvik/HexText.h>
#include <zorvik/Meanings.h>

#include <algorithm>
#include <string>

namespace mbus {
namespace {

using Kind = FrameFault::Kind;

std::string FoundText(const FrameFault& fault) {
    return fault.found < 0 ? "байта нет" : Hex(static_cast<std::uint8_t>(fault.found));
}

} // namespace

// The field the decoder rejected, with what it expected and what it found.
void FieldWalk::AddFailure(const FrameFault& fault) {
    // A negative found means the byte was not received: the field is then handed on with size 0.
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
        // The stop byte is the frame's last, so its offset gives both numbers: offset 20 means L =
        // 15 and a frame of 21 bytes.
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
        // With L = 2, C and A fill offsets 4 and 5 and the checksum stands at 6, CI's usual place,
        // so that byte must not be explained as a CI code.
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
    // The count of records before this one is its zero-based index.
    const int index = static_cast<int>(failure.before.size());
    partNames_.StartRecord(index);
    name_ = partNames_.Name<"запись">();
    const Mismatch mismatch{"значение, которое описывает VIF " + Hex(failure.vif), failure.message};
    meaning_ = "запись не описана: ожидалось " + mismatch.expected + ", получено " + mismatch.found;
    Hand(failure.offset, failure.size, index, false, meaning_, &mismatch);
}

void WalkRejected(Bytes bytes, const FrameFault& fault, FieldSink each) {
    FieldWalk fields(bytes, each);
    // A missing byte's offset can lie past the received data.
    std::size_t limit = std::min(fault.offset, bytes.size());
    // After a start or length fault, L is unconfirmed or may be absent, so bytes[1] is not read.
    const bool lengthKnown = fault.kind != Kind::Start && fault.kind != Kind::Length;
    const std::size_t end = lengthKnown ? std::size_t{bytes[1]} + 4 : limit; // where the checksum stands
    fields.AddHead(std::min(limit, end));
    if (fault.kind == Kind::Stop || fault.kind == Kind::Checksum)
        fields.AddRecordArea(std::min(end, bytes.size()), "записи не разобраны: кадр отвергнут");
    fields.AddFailure(fault);
}

} // namespace mbus
