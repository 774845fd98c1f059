#pragma once
// After a refusal the window keeps some results of the frame before (the
// header box and the MDH byte; after a text that is no dump, the table and
// the field view too). Kept, they must not pass for this frame's: they are
// greyed and a caption above them names the frame they belong to.

#include <QList>
#include <QString>

class QLabel;
class QWidget;

class StaleResults {
public:
    // caption: where the window says whose results are greyed; hidden while none are.
    explicit StaleResults(QLabel* caption);

    // An accepted frame: everything shown is its own. frame names it for
    // the caption, should its results be kept later.
    void showCurrent(const QString& frame);
    // A refusal: the kept controls show the frame named last, if any.
    void markPrevious(const QList<QWidget*>& kept);

private:
    void setGreyed(QWidget* control, bool greyed);

    QLabel* caption_;
    QString shownFrame_; // whose results the kept controls hold; empty before the first accepted frame
    QList<QWidget*> greyed_;
};
