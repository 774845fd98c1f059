/*
 * Builds the byte sequences a master sends and converts secondary IDs between text, single digits
 * and packed BCD. Text and digit positions count from the highest digit, while the BCD pairs are
 * stored lowest first, so that they can go onto the wire in storage order. The request builders
 * rest on two frame functions, one for short and one for long frames, which add the start,
 * checksum and stop bytes. Nothing here sends or keeps state; the frame count bit is the caller's
 * to track.
 */
#include "Telegrams.h"

#include <algorithm>
#include <iterator>

namespace meterlink {
namespace {

constexpr char WildcardDigit = 'F';
constexpr int AnyDigit = 0xF;
// The data record of a new primary address: DIF 01 (one byte), VIF 7A (bus address).
const QByteArray NewAddressRecordHead = QByteArray::fromHex("017A");
constexpr std::uint8_t LowestBaudCI = 0xB8;
// The order matters: a rate's index is its offset from the lowest CI, so 9600 at index 5 gives BD.
constexpr int BaudRates[] = {300, 600, 1200, 2400, 4800, 9600, 19200, 38400};

// Where the digit at `position` from the left lies: which BCD pair (low pair
// first), and whether it is the pair's high nibble.
std::size_t PairOf(int position) { return static_cast<std::size_t>(3 - position / 2); }
bool HighNibble(int position) { return position % 2 == 0; }

} // namespace

std::optional<SecondaryId> ParseSecondaryId(QStringView text) {
    if (text.isEmpty() || text.size() > SecondaryIdDigits) return std::nullopt;
    std::array<int, SecondaryIdDigits> digits{}; // highest digit first, as written
    // Short text is padded with zeros, not wildcards: "43FF" becomes 000043FF.
    const qsizetype padding = SecondaryIdDigits - text.size();
    for (qsizetype k = 0; k < text.size(); ++k) {
        const QChar c = text[k];
        // A lower-case f is taken as a wildcard too.
        if (c.toUpper() == QLatin1Char(WildcardDigit))
            digits[static_cast<std::size_t>(padding + k)] = AnyDigit;
        else if (c >= u'0' && c <= u'9') digits[static_cast<std::size_t>(padding + k)] = c.unicode() - u'0';
        else return std::nullopt;
    }
    SecondaryId id;
    for (std::size_t pair = 0; pair < id.bcd.size(); ++pair) {
        // For 09264317, pair 0 takes digits 6 and 7 and becomes 0x17, while pair 3 takes digits 0
        // and 1 and becomes 0x09.
        const std::size_t high = SecondaryIdDigits - 2 - 2 * pair;
        id.bcd[pair] = static_cast<std::uint8_t>(digits[high] << 4 | digits[high + 1]);
    }
    return id;
}

// The position must be 0 to 7: 0 is the high nibble of the last pair, 7 the low nibble of the
// first.
int DigitAt(const SecondaryId& id, int position) {
    const std::uint8_t pair = id.bcd[PairOf(position)];
    return HighNibble(position) ? pair >> 4 : pair & 0xF;
}

// Works on its own copy, so the caller's mask stays as it was. The digit must fit in four bits, or
// it would spill into the neighbouring one.
SecondaryId WithDigit(SecondaryId id, int position, int digit) {
    std::uint8_t& pair = id.bcd[PairOf(position)];
    pair = HighNibble(position) ? static_cast<std::uint8_t>((pair & 0x0F) | digit << 4)
                                : static_cast<std::uint8_t>((pair & 0xF0) | digit);
    return id;
}

QString DigitsOf(const SecondaryId& id) {
    QString text;
    for (int position = 0; position < SecondaryIdDigits; ++position) {
        const int digit = DigitAt(id, position);
        text.append(digit == AnyDigit ? QLatin1Char(WildcardDigit) : QLatin1Char(static_cast<char>('0' + digit)));
    }
    return text;
}

QByteArray ShortFrame(std::uint8_t control, std::uint8_t address) {
    QByteArray frame;
    frame.append(static_cast<char>(ShortFrameStart));
    frame.append(static_cast<char>(control));
    frame.append(static_cast<char>(address));
    // The start byte is left out of the sum: SND_NKE to address 5 is 10 40 05 45 16.
    frame.append(static_cast<char>(Checksum(frame.mid(1))));
    frame.append(static_cast<char>(StopByte));
    return frame;
}

QByteArray ReqUd2(std::uint8_t address, bool frameCountBit) {
    // With the bit set the control field is 7B, without it 5B.
    return ShortFrame(frameCountBit ? REQ_UD2 | FrameCountBit : REQ_UD2, address);
}

QByteArray SndUd(std::uint8_t address, std::uint8_t ci, const QByteArray& data) {
    QByteArray body;
    body.append(static_cast<char>(SND_UD))
        .append(static_cast<char>(address))
        .append(static_cast<char>(ci))
        .append(data);
    // The length counts C, A and CI besides the data. It has one byte, so the data must not exceed
    // 252 bytes; a selection with its 8 data bytes gives 0B.
    const auto length = static_cast<char>(body.size());
    QByteArray frame;
    frame.append(static_cast<char>(LongFrameStart)).append(length).append(length);
    frame.append(static_cast<char>(LongFrameStart)).append(body);
    frame.append(static_cast<char>(Checksum(body))).append(static_cast<char>(StopByte));
    return frame;
}

QByteArray SelectionFrame(const SecondaryId& id) { return SelectionFrame(SecondaryAddress{id}); }

QByteArray SelectionFrame(const SecondaryAddress& address) {
    QByteArray data;
    for (std::uint8_t b : address.id.bcd)
        data.append(static_cast<char>(b));
    // The manufacturer goes low byte first: 4ED4 is sent as D4 4E.
    data.append(static_cast<char>(address.manufacturer & 0xFF)).append(static_cast<char>(address.manufacturer >> 8));
    data.append(static_cast<char>(address.version)).append(static_cast<char>(address.medium));
    return SndUd(SelectedMeterAddress, SelectionCI, data);
}

QByteArray NewAddressRecord(std::uint8_t newAddress) {
    return NewAddressRecordHead + QByteArray(1, static_cast<char>(newAddress));
}

std::optional<std::uint8_t> BaudRateCI(int baud) {
    // Only an exact rate is found; one in between is not rounded to a neighbour.
    const auto* rate = std::find(std::begin(BaudRates), std::end(BaudRates), baud);
    if (rate == std::end(BaudRates)) return std::nullopt;
    return static_cast<std::uint8_t>(LowestBaudCI + (rate - std::begin(BaudRates)));
}

} // namespace meterlink
