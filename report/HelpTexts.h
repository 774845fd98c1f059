/*
 * Keeps the wording of the help menu and its two dialogs in one place, as Qt strings that are
 * ready-made except for the version put into the about text. The constants are inline, so every
 * source including them shares one object of each.
 */
#pragma once
// The texts of «Справка»: what the program is, and the dump formats it reads.

#include <QString>

namespace report::window_text {

// The ampersand makes the next letter the menu's keyboard mnemonic, so the dialog titles below
// repeat the captions without it.
inline const QString HelpMenu = QStringLiteral("&Справка");
inline const QString FormatsHelpCommand = QStringLiteral("&Форматы дампа");
inline const QString AboutCommand = QStringLiteral("&О программе");
inline const QString FormatsHelpTitle = QStringLiteral("Форматы дампа");
inline const QString AboutTitle = QStringLiteral("О программе");

// The version replaces %1, so "2.1" gives "Зорвик 2.1" in bold. It goes into the markup unescaped
// and should be plain text.
[[nodiscard]] inline QString AboutText(const QString& version) {
    return QStringLiteral("<p><b>Зорвик %1</b> — анализ ответа счётчика M-Bus на запрос REQ_UD2.</p>"
                          "<p>Следует стандартам EN 13757-2 (канальный уровень: длинный кадр, контрольная "
                          "сумма) и EN 13757-3 (прикладной уровень: записи данных, DIF, VIF, даты).</p>"
                          "<p>Лицензия: условия распространения в проекте не указаны.</p>"
                          "<p>Библиотеки: Qt 6 (LGPL v3).</p>")
        .arg(version);
}

// The rules for the dump box must stay in step with ParseHexDump, which splits at blanks, tabs and
// line breaks only. The log notations differ there: 0x68 is refused for its x, and 687373 is one
// token of which only the low byte, 73, is kept.
inline const QString FormatsHelp = QStringLiteral(
    "<p><b>Поле дампа</b> («Анализ», Ctrl+Enter) читает один кадр: байты шестнадцатеричными парами через пробелы, "
    "табуляции и переводы строк, в любом регистре: <tt>68 73 73 68 08 FD …</tt>.</p>"
    "<p><b>Журналы</b> — «Файл → Открыть…» (Ctrl+O), перетаскивание файла или текста на окно, вставка журнала в поле "
    "дампа, «Кадры → Найти кадры в дампе» (Ctrl+L) — дают список кадров. Кадры находятся за метками времени и "
    "другими префиксами, байты записаны <tt>68 73</tt>, <tt>0x68, 0x73</tt> или <tt>687373</tt>, кадр может "
    "продолжаться на следующих строках.</p>"
    "<p><b>Места байтов</b> везде считаются смещениями от 0: в строке под дампом, во всплывающей подсказке N, "
    "во вкладке «Поля кадра», в <tt>zorvik-decode -f explain</tt> и JSON.</p>"
    "<p><b>Сохранение анализа</b> (Ctrl+S) — по расширению файла: .txt, .tsv, .csv, .json, .explain.txt.</p>");

} // namespace report::window_text
