/*
 * Builds a message box from a notice and holds the caller in its own event loop until the user
 * closes it.
 */
#include "Notice.h"

#include <QCoreApplication>
#include <QMessageBox>

void ShowNotice(QWidget* parent, const Notice& notice) {
    const QMessageBox::Icon icon =
        notice.kind == Notice::Kind::Error ? QMessageBox::Critical : QMessageBox::Information;
    QMessageBox box(icon, QCoreApplication::applicationName(), notice.text, QMessageBox::Ok, parent);
    box.setInformativeText(notice.detail);
    box.exec();
}
