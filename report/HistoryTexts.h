/*
 * Supplies the labels, dialog titles, file filters and chart hint of the history tab as shared
 * inline constants, with no logic of their own.
 */
#pragma once
// The window's texts for a meter's history: its tab, its choices, its exports.

#include <QString>

namespace report::window_text {

inline const QString HistoryTab = QStringLiteral("История");
inline const QString HistoryMeter = QStringLiteral("Прибор:");
inline const QString HistoryRecords = QStringLiteral("Записи для таблицы и графика:");
inline const QString HistoryConsumption = QStringLiteral("Счётчики как расход за интервал");
inline const QString HistoryExportCsv = QStringLiteral("Экспорт CSV…");
inline const QString HistoryExportPng = QStringLiteral("Экспорт PNG…");
inline const QString HistoryCsvTitle = QStringLiteral("Сохранить историю прибора");
// Qt's file dialogs take the pattern from the parentheses, so the brackets and asterisk are
// syntax, not wording; a further filter would follow after two semicolons.
inline const QString HistoryCsvFilters = QStringLiteral("CSV (*.csv)");
inline const QString HistoryPngTitle = QStringLiteral("Сохранить график");
inline const QString HistoryPngFilters = QStringLiteral("PNG (*.png)");
inline const QString HistoryPngFailed = QStringLiteral("изображение не записано");
inline const QString HistoryTime = QStringLiteral("Время");
inline const QString HistoryLine = QStringLiteral("Строка");
inline const QString HistoryError = QStringLiteral("Ошибка");
inline const QString HistoryGap = QStringLiteral("пропуск опроса");
// Promises three gestures: dragging zooms in, the right button goes back and the arrow keys shift
// the graph. Change it together with the chart's input handling.
inline const QString HistoryHint =
    QStringLiteral("Выделите область мышью, чтобы увеличить; правая кнопка — назад; стрелки сдвигают график");

} // namespace report::window_text
