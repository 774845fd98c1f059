/*
 * Holds no list in memory: the settings store the paths, and the menu is rebuilt from them at
 * construction and after each add.
 */
#include "RecentFiles.h"

#include "FileDialogs.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

RecentFiles::RecentFiles(QMenu* menu, std::function<void(const QString&)> open)
    : QObject(menu), menu_(menu), open_(std::move(open)) {
    fillMenu();
}

QStringList RecentFiles::paths() const { return WindowSettings()->value(RecentKey).toStringList(); }

void RecentFiles::add(const QString& path) {
    // An absolute path lets one file opened under two relative spellings match a single entry, and
    // stays valid when the working folder changes.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList recent = paths();
    // Removing before prepending moves a reopened file up without a duplicate: a, b, c with c
    // added becomes c, a, b.
    recent.removeAll(absolute);
    recent.prepend(absolute);
    WindowSettings()->setValue(RecentKey, recent.mid(0, Kept));
    fillMenu();
}

// The menu lists "1 meter.log" and the path as its tooltip; with nothing
// opened yet it is greyed.
void RecentFiles::fillMenu() {
    menu_->clear();
    const QStringList recent = paths();
    for (qsizetype k = 0; k < recent.size(); ++k) {
        const QString& path = recent[k];
        // The first & makes the number the access key; one in the file name is doubled, or the
        // menu would take it for another.
        QAction* action = menu_->addAction(QStringLiteral("&%1 %2").arg(k + 1).arg(QFileInfo(path).fileName().replace(u'&', QStringLiteral("&&"))));
        action->setObjectName(QStringLiteral("recentFile"));
        action->setToolTip(QDir::toNativeSeparators(path));
        connect(action, &QAction::triggered, this, [this, path] { open_(path); });
    }
    menu_->setEnabled(!recent.isEmpty());
}
