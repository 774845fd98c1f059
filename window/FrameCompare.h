#pragma once
// Compare (Ctrl+D): two selected rows of the list of frames (with more
// selected, the user picks two), else the previous and the current analysis,
// side by side in a window of their own; one comparison at a time.

#include "Analysis.h"
#include "Notice.h"
#include "PairChoice.h"

#include <QObject>
#include <QPointer>

#include <array>
#include <memory>

class CompareView;
class FrameListPane;
class QWidget;

class FrameCompare : public QObject {
public:
    FrameCompare(QWidget* window, FrameListPane* frameList, TNotifier notify);

    void setPairAsker(TPairAsker asker) { askPair = std::move(asker); }
    // After each «Анализ»: an accepted frame's analysis becomes the current one.
    void analysed(const std::shared_ptr<const report::Analysis>& analysis);
    void compare();

private:
    QWidget* window;
    FrameListPane* frameList;
    TNotifier notify;
    TPairAsker askPair;
    std::array<std::shared_ptr<const report::Analysis>, 2> lastAccepted; // the last two accepted, older first
    QPointer<CompareView> comparison;
};
