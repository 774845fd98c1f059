/*
 * Reads the whole style sheet before touching the application, so an unreadable or empty one
 * changes neither style nor sheet.
 */
#include "Style.h"

#include <QApplication>
#include <QFile>

bool ApplyIcebergClassico(const QString& sheetPath) {
    QFile sheet(sheetPath);
    if (!sheet.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    const QString rules = QString::fromUtf8(sheet.readAll());
    if (rules.isEmpty()) return false;
    QApplication::setStyle(QStringLiteral("Fusion"));
    qApp->setStyleSheet(rules);
    return true;
}
