#include "Telegrams.h"

namespace meterlink {
namespace {

constexpr qsizetype SecondaryIdDigits = 8;
constexpr char WildcardDigit = 'F';
constexpr std::uint8_t AnyValue = 0xFF; // manufacturer, version or medium left open
constexpr int OpenFieldsAfterId = 4;   // manufacturer (2), version, medium

} // namespace

std::optional<SecondaryId> ParseSecondaryId(QStringView text) {
    if (text.isEmpty() || text.size() > SecondaryIdDigits) return std::nullopt;
    std::array<int, SecondaryIdDigits> digits{}; // highest digit first, as written
    const qsizetype padding = SecondaryIdDigits - text.size();
    for (qsizetype k = 0; k < text.size(); ++k) {
        const QChar c = text[k];
        if (c.toUpper() == QLatin1Char(WildcardDigit)) digits[static_cast<std::size_t>(padding + k)] = 0xF;
        else if (c >= u'0' && c <= u'9') digits[static_cast<std::size_t>(padding + k)] = c.unicode() - u'0';
        else return std::nullopt;
    }
    SecondaryId id;
    for (std::size_t pair = 0; pair < id.bcd.size(); ++pair) {
        const std::size_t high = SecondaryIdDigits - 2 - 2 * pair;
        id.bcd[pair] = static_cast<std::uint8_t>(digits[high] << 4 | digits[high + 1]);
    }
    return id;
}

std::uint8_t Checksum(const QByteArray& bytes) {
    std::uint8_t sum = 0;
    for (char b : bytes) sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(b));
    return sum;
}

QByteArray ShortFrame(std::uint8_t control, std::uint8_t address) {
    QByteArray frame;
    frame.append(static_cast<char>(ShortFrameStart));
    frame.append(static_cast<char>(control));
    frame.append(static_cast<char>(address));
    frame.append(static_cast<char>(Checksum(frame.mid(1))));
    frame.append(static_cast<char>(StopByte));
    return frame;
}

QByteArray ReqUd2(std::uint8_t address, bool frameCountBit) {
    return ShortFrame(frameCountBit ? REQ_UD2 | FrameCountBit : REQ_UD2, address);
}

QByteArray SelectionFrame(const SecondaryId& id) {
    QByteArray body;
    body.append(static_cast<char>(SND_UD));
    body.append(static_cast<char>(SelectedMeterAddress));
    body.append(static_cast<char>(SelectionCI));
    for (std::uint8_t b : id.bcd) body.append(static_cast<char>(b));
    body.append(OpenFieldsAfterId, static_cast<char>(AnyValue));
    const auto length = static_cast<char>(body.size());
    QByteArray frame;
    frame.append(static_cast<char>(LongFrameStart)).append(length).append(length);
    frame.append(static_cast<char>(LongFrameStart)).append(body);
    frame.append(static_cast<char>(Checksum(body))).append(static_cast<char>(StopByte));
    return frame;
}

} // namespace meterlink
