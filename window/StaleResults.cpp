#include "StaleResults.h"

#include "WindowTexts.h"

#include <QLabel>
#include <QWidget>

#include <utility>

namespace {

// A style sheet of the control's own, since the window's style sheet sets
// the colours of text boxes and tables and a palette would not show.
const QString GreyedLook = QStringLiteral("color: #7d8791; background-color: #eef1f4;");

} // namespace

StaleResults::StaleResults(QLabel* caption) : caption_(caption) { caption_->hide(); }

void StaleResults::showCurrent(const QString& frame) {
    shownFrame_ = frame;
    for (QWidget* control : std::as_const(greyed_)) setGreyed(control, false);
    greyed_.clear();
    caption_->hide();
}

void StaleResults::markPrevious(const QList<QWidget*>& kept) {
    if (shownFrame_.isEmpty()) return;
    for (QWidget* control : kept)
        if (!greyed_.contains(control)) {
            setGreyed(control, true);
            greyed_.append(control);
        }
    caption_->setText(report::window_text::PreviousFrameShown(shownFrame_));
    caption_->show();
}

void StaleResults::setGreyed(QWidget* control, bool greyed) { control->setStyleSheet(greyed ? GreyedLook : QString()); }
