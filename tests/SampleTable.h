#pragma once
// What the sample answer gives: the device's and the header's lines, and the
// record table as the window shows it and as a copied or written table gives
// it: the captions' line, then a line a row.

#include <QChar>
#include <QString>
#include <QStringList>

inline const QStringList SampleDevice = {"PrimaryID: 253  SecondaryID: 9264317", "Тип прибора: Тепло (расх. в обратке)",
                                         "Версия: 1"};
inline const QStringList SampleHeaderLines = {"IDNumber: 17 43 26 09 ", "Manufacture: D4 4E ", "Version: 01",
                                              "Medium: 04",  "Access number: 04",   "Status: 00",
                                              "Signature: 00 00 "};

// The sample's table with "." as the decimal separator.
inline const char* const SampleTable[16][17] = {
    {"1", "04", "", "FB", "0C", "00000000", "0", "", "", "1", "0", "0", "0", "0", "vtInt", "резерв", ""},
    {"2", "04", "", "FB", "8C22", "00000000", "0", "", "", "1", "0", "0", "0", "0", "vtInt", "резерв", ""},
    {"3", "04", "", "13", "", "00000000", "0", "Объем", "куб.м.", "0.001", "0", "0", "0", "0", "vtInt", "объём", "0 м³"},
    {"4", "04", "", "3B", "", "00000000", "0", "Мгн. расход", "куб.м/ч", "0.001", "0", "0", "0", "0", "vtInt", "объёмный расход", "0 м³/ч"},
    {"5", "04", "", "1B", "", "00000000", "0", "Масса", "кг", "1", "0", "0", "0", "0", "vtInt", "масса", "0 кг"},
    {"6", "04", "", "50", "", "00000000", "0", "Мгн. расход", "кг/ч", "0.001", "0", "0", "0", "0", "vtInt", "массовый расход", "0 кг/ч"},
    {"7", "02", "", "59", "", "6508", "21.49", "Темп-ра подачи", "гр.С", "0.01", "0", "0", "0", "0", "vtSmallInt", "температура подачи", "21.49 °C"},
    {"8", "02", "", "5D", "", "6D08", "21.57", "Темп-ра обр.", "гр.С", "0.01", "0", "0", "0", "0", "vtSmallInt", "температура обратки", "21.57 °C"},
    {"9", "02", "", "61", "", "F8FF", "-0.08", "Темп-ра под.-обр.", "гр.С", "0.01", "0", "0", "0", "0", "vtSmallInt", "разность температур", "-0.08 К"},
    {"10", "04", "", "22", "", "15000000", "21", "Время (OnTime ч.)", "", "1", "0", "0", "0", "0", "vtInt", "время включения", "21 ч"},
    {"11", "04", "", "26", "", "00000000", "0", "Время наработки (OperationTime ч.)", "", "1", "0", "0", "0", "0",
     "vtInt", "время работы", "0 ч"},
    {"12", "03", "", "FD", "17", "014100", "16641", "Флаг ошибок", "", "1", "0", "0", "0", "0", "vtInt", "флаги ошибок (двоичные)", "16641"},
    {"13", "44", "", "FB", "8C25", "00000000", "0", "", "", "1", "0", "0", "1", "0", "vtInt", "резерв", ""},
    {"14", "44", "", "FB", "8C26", "00000000", "0", "", "", "1", "0", "0", "1", "0", "vtInt", "резерв", ""},
    {"15", "84", "40", "14", "", "00000000", "0", "Объем", "куб.м.", "0.01", "1", "0", "0", "0", "vtInt", "объём", "0 м³"},
    {"16", "84", "8040", "14", "", "00000000", "0", "Объем", "куб.м.", "0.01", "2", "0", "0", "0", "vtInt", "объём", "0 м³"},
};

// The column captions, tab-separated, as a copied or written table begins.
inline const QString CaptionLine =
    QStringLiteral("N\tDIF\tDIFE\tVIF\tVIFE\tValue\tVal*Mult\tОписание\tЕд.изм.\tMult\tSU\tTF\tSTR\tFNC\tDType\tВеличина\tПо стандарту");

// A cell of the sample's table with the given decimal separator, which only
// "Val*Mult", "Mult" and "По стандарту" carry.
inline QString SampleCell(int row, int column, QChar separator) {
    QString cell = QString::fromUtf8(SampleTable[row][column]);
    if (column == 6 || column == 9 || column == 16) cell.replace(u'.', separator);
    return cell;
}

// A row of the sample's table, its cells tab-separated.
inline QString SampleLine(int row, QChar separator) {
    QString line = SampleCell(row, 0, separator);
    for (int column = 1; column < 17; ++column) line += u'\t' + SampleCell(row, column, separator);
    return line;
}
