#pragma once
// The two kinds of regional settings the tables and dates are checked in: a
// full stop and English dates, a comma and Russian dates.

#include <QLocale>

inline const QLocale Dot(QLocale::English, QLocale::UnitedStates);
inline const QLocale Comma(QLocale::Russian, QLocale::Russia);
