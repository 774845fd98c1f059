#pragma once
// The fixed texts of the analyser window, beside the frame texts of
// FrameReport.h, so that every word the tool shows is in one layer.

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace report::window_text {

inline const QString Caption = QStringLiteral("Зорвик");
inline const QString AnswerLabel = QStringLiteral("Ответ устройства на запрос REQ_UD2");
inline const QString DeviceLabel = QStringLiteral("Описание прибора:");
inline const QString HeaderLabel = QStringLiteral("Заголовок M-Bus");
inline const QString MdhLabel = QStringLiteral("MDH byte:");
inline const QString MdhBeforeAnalysis = QStringLiteral("00");
inline const QString AnalyseButton = QStringLiteral("Анализ");
inline const QString ReadMeterButton = QStringLiteral("Опрос прибора…");
// What the list of frames names when it holds the frames read from meters.
inline const QString FramesRead = QStringLiteral("Опрос прибора");
inline const QString CopyRows = QStringLiteral("Копировать");
inline const QString RecordsTab = QStringLiteral("Записи");
inline const QString FieldsTab = QStringLiteral("Поля кадра");
inline const QStringList FieldColumnCaptions = {QStringLiteral("Смещение"), QStringLiteral("Байты"),
                                                QStringLiteral("Поле"), QStringLiteral("Смысл")};
inline const QString StyleNotLoaded = QStringLiteral("Не удалось загрузить стиль «Iceberg Classico»");

// Over the results kept from the frame before a refusal, greyed.
[[nodiscard]] inline QString PreviousFrameShown(const QString& frame) {
    return QStringLiteral("Серым — результаты предыдущего кадра (%1), не этого").arg(frame);
}

// Under a refusal of a text that is no dump but holds frames as a log does.
[[nodiscard]] inline QString FramesInTextHint(qsizetype frames) {
    return QStringLiteral("В тексте кадров M-Bus: %1 — «Кадры → Найти кадры в дампе» (Ctrl+L) покажет их списком")
        .arg(frames);
}

// "Зорвик 29.11.2019": the caption, a blank and the day in the short date format.
[[nodiscard]] inline QString CaptionWithDate(const QString& caption, QDate day, const QLocale& locale = QLocale()) {
    return caption + QLatin1Char(' ') + locale.toString(day, QLocale::ShortFormat);
}

} // namespace report::window_text
