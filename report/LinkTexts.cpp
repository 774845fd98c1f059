/*
 * Turns the link layer's English wording into Russian by running a fixed list of regular
 * expressions over the text. The list is compiled once into pairs of expression and replacement,
 * and the replacements then run in the list's order on one working copy. Text that matches no
 * expression comes through unchanged.
 */
#include "LinkTexts.h"

#include <QRegularExpression>

namespace report {
namespace {

struct Phrase {
    const char16_t* english; // a regular expression
    // Groups may come in another order than in the English: "timeout: 3 of 10 bytes within 500 ms"
    // has groups 3, 10 and 500, and \\3, \\1, \\2 put the 500 first.
    const char16_t* russian; // with \\1, \\2 for its groups
};

// The longer phrases first, so that a shorter one inside them does not take them apart.
constexpr Phrase Phrases[] = {
    {u"timeout: no answer within (\\d+) ms", u"нет ответа за \\1 мс"},
    {u"timeout: (\\d+) of (\\d+) bytes within (\\d+) ms", u"за \\3 мс пришло \\1 байт из \\2"},
    {u"timeout: (\\d+) of (\\d+) bytes, then silence", u"пришло \\1 байт из \\2, затем тишина"},
    {u"timeout: no connection within (\\d+) ms", u"нет соединения за \\1 мс"},
    {u"several meters answered", u"ответили несколько приборов"},
    {u"refused: connection refused", u"соединение отклонено"},
    {u"cannot connect: host not found", u"хост не найден"},
    {u"cannot connect: ", u"нет соединения: "},
    {u"cannot open: ", u"порт не открывается: "},
    {u"closed: the connection was closed", u"соединение закрыто"},
    {u"closed: ", u"связь прервана: "},
    {u"cancelled", u"отменено"},
    {u"checksum: computed (\\w+), received (\\w+)", u"контрольная сумма: вычислена \\1, получена \\2"},
    {u"framing: ", u"ошибка кадра: "},
    {u"E5 where a frame was expected", u"E5 вместо кадра"},
    {u"a frame where E5 was expected", u"кадр вместо E5"},
    {u"answer from address (\\d+) to a request for (\\d+)", u"ответ с адреса \\1 на запрос к \\2"},
    {u"answer of another meter", u"ответ другого прибора"},
    {u"even parity refused \\((.*)\\); used without parity",
     u"порт не принимает контроль чётности (\\1); опрос без него"},
    {u"\\((\\d+) tries\\)", u"(попыток: \\1)"},
    {u"\\(1 try\\)", u"(попыток: 1)"},
    {u"\\(select ([0-9F]+)\\)", u"(выбор \\1)"},
    {u"\\(select\\)", u"(выбор)"},
    {u" to (\\d+)", u" на адрес \\1"},
};

} // namespace

QString LinkTextInRussian(const QString& text) {
    // Built at the first call and kept, since compiling the expressions for each text would be
    // wasted work; C++ makes this initialisation happen once even with several threads.
    static const auto compiled = [] {
        std::vector<std::pair<QRegularExpression, QString>> table;
        for (const Phrase& phrase : Phrases)
            table.emplace_back(QRegularExpression(QString::fromUtf16(phrase.english)),
                               QString::fromUtf16(phrase.russian));
        return table;
    }();
    QString russian = text;
    // Each replacement sees the result of those before it, so a new phrase must match neither the
    // English nor the Russian that earlier ones leave behind by accident.
    for (const auto& [english, words] : compiled)
        russian.replace(english, words);
    return russian;
}

} // namespace report
