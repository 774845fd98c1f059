/*
 * Holds ready-made Russian strings as constants, and as inline functions where a name, a number or
 * a reason has to be filled in. The constants are inline variables, so the translation units that
 * include them share one object of each. The functions keep no state and build a new string on
 * each call from numbered placeholders.
 */
#pragma once
// The window's texts for files and logs: its commands, the list of frames,
// the comparison, and what it says when a file cannot serve.

#include <QString>

namespace report::window_text {

// An ampersand makes the letter after it the item's Alt mnemonic and is not itself shown.
inline const QString FileMenu = QStringLiteral("&Файл");
inline const QString OpenCommand = QStringLiteral("&Открыть…");
inline const QString SaveAnalysisCommand = QStringLiteral("&Сохранить анализ…");
inline const QString SaveListCommand = QStringLiteral("Сохранить &список кадров…");
inline const QString RecentMenu = QStringLiteral("&Недавние файлы");
inline const QString QuitCommand = QStringLiteral("В&ыход");
inline const QString FramesMenu = QStringLiteral("&Кадры");
inline const QString FindFramesCommand = QStringLiteral("&Найти кадры в дампе");
inline const QString CompareCommand = QStringLiteral("С&равнить два кадра");
inline const QString CancelLoading = QStringLiteral("Отмена");

inline const QString OpenTitle = QStringLiteral("Открыть журнал или дамп");
inline const QString SaveAnalysisTitle = QStringLiteral("Сохранить анализ");
inline const QString SaveListTitle = QStringLiteral("Сохранить список кадров");
// Two semicolons separate the filters of a Qt file dialog, spaces the patterns inside one.
inline const QString OpenFilters = QStringLiteral("Журналы и дампы (*.txt *.log *.hex *.csv);;Все файлы (*)");
// A name ending in .explain.txt also ends in .txt, so code that picks a format by suffix must test
// the longer one first. UnknownSuffix names the same five suffixes and has to change together with
// this list.
inline const QString AnalysisFilters = QStringLiteral(
    "Текст (*.txt);;TSV (*.tsv);;CSV (*.csv);;JSON (*.json);;Пояснение по байтам (*.explain.txt)");
inline const QString ListFilters = QStringLiteral("TSV (*.tsv);;JSON Lines (*.jsonl)");
// These stand where a file name would: NoFrames(PastedText) gives "В «вставленный текст» нет
// кадров M-Bus".
inline const QString DroppedText = QStringLiteral("перетащенный текст");
inline const QString PastedText = QStringLiteral("вставленный текст");
inline const QString DumpBoxText = QStringLiteral("поле дампа");

// arg fills only numbered placeholders, so %p% survives it; QProgressBar then puts the percentage
// in place of %p.
inline QString Reading(const QString& name) { return QStringLiteral("Чтение «%1»: %p%").arg(name); }
inline QString ListTitle(const QString& name, qsizetype frames) {
    return QStringLiteral("«%1»: кадров %2").arg(name).arg(frames);
}
// Both texts go into one arg call, so a "%2" inside the file name is kept as it is and not
// replaced by the reason.
inline QString CannotOpen(const QString& name, const QString& why) {
    return QStringLiteral("Не удалось открыть «%1»: %2").arg(name, why);
}
inline QString ReadingBroken(const QString& name, const QString& why) {
    return QStringLiteral("Чтение «%1» прервано: %2").arg(name, why);
}
inline QString NoFrames(const QString& name) { return QStringLiteral("В «%1» нет кадров M-Bus").arg(name); }
// The sentence names the limit before the count, the reverse of the parameters: 3 lines over a
// limit of 1000 read "строк длиннее 1000 байт: 3".
inline QString LinesCut(const QString& name, qint64 lines, qint64 limit) {
    return QStringLiteral("В «%1» строк длиннее %2 байт: %3; они прочитаны только до этой длины")
        .arg(name)
        .arg(limit)
        .arg(lines);
}
inline QString CannotWrite(const QString& name, const QString& why) {
    return QStringLiteral("Не удалось записать «%1»: %2").arg(name, why);
}
inline QString UnknownSuffix(const QString& name) {
    return QStringLiteral("Не сохранено: формат файла «%1» неизвестен; анализ сохраняется в файлы .txt, .tsv, .csv, "
                          ".json и .explain.txt")
        .arg(name);
}
inline const QString NothingAnalysed = QStringLiteral("Сохранять нечего: анализа ещё не было");
inline const QString NoList = QStringLiteral("Сохранять нечего: список кадров пуст");
inline const QString TwoFramesNeeded =
    QStringLiteral("Для сравнения выберите две строки в списке кадров или проведите два анализа");
inline QString FrameNotAccepted(const QString& frame, const QString& why) {
    return QStringLiteral("Кадр «%1» не принят: %2").arg(frame, why);
}

inline QString ListRow(qint64 line) { return QStringLiteral("строка %1").arg(line); }
inline const QString PreviousAnalysis = QStringLiteral("предыдущий анализ");
inline const QString CurrentAnalysis = QStringLiteral("текущий анализ");
inline QString CompareTitle(const QString& a, const QString& b) {
    return QStringLiteral("Сравнение: A — %1, B — %2").arg(a, b);
}

inline const QString WhichTwoTitle = QStringLiteral("Какие два кадра сравнить?");

// The filter bar over the list of frames.
inline const QString SearchPlaceholder = QStringLiteral("Поиск: ID, адрес, изготовитель, ошибка");
inline const QString ErrorsOnly = QStringLiteral("Только ошибки");
inline const QString EveryMeter = QStringLiteral("Все приборы");
inline const QString EveryMedium = QStringLiteral("Все типы");

} // namespace report::window_text
