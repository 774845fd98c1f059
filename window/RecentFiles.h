#pragma once
// «Файл → Недавние файлы»: the files opened last, newest first, kept in the
// window's settings from one run to the next. Choosing one opens it again.

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QMenu;

class RecentFiles : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype Kept = 8;

    // open: what choosing a file does.
    RecentFiles(QMenu* menu, std::function<void(const QString&)> open);

    // A file just opened goes to the top; the oldest beyond Kept drops out.
    void add(const QString& path);
    [[nodiscard]] QStringList paths() const;

private:
    void fillMenu();

    QMenu* menu_;
    std::function<void(const QString&)> open_;
};
