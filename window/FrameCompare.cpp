/*
 * Picks two analyses and opens a window that sets them side by side. Selected rows of a visible
 * list come first and are analysed afresh from their bytes; otherwise the last two accepted
 * analyses, collected by analysed, are used. Both must be accepted before their decoders are read.
 */
#include "FrameCompare.h"

#include "Analysis.h"
#include "CompareView.h"
#include "FileTexts.h"
#include "FrameComparison.h"
#include "FrameFinder.h"
#include "FrameListPane.h"

#include <utility>

namespace {
namespace text = report::window_text;
} // namespace

FrameCompare::FrameCompare(QWidget* parent, FrameListPane* list, TNotifier notifier)
    : QObject(parent), window(parent), frameList(list), notify(std::move(notifier)),
      askPair([parent](const QStringList& rows) { return AskPairInDialog(parent, rows); }) {}

void FrameCompare::analysed(const std::shared_ptr<const report::Analysis>& analysis) {
    // Shifts the pair by one: after accepted frames A, B and C it has been {null, A}, {A, B} and
    // {B, C}. A rejected frame leaves it alone.
    if (analysis->Accepted()) lastAccepted = {std::move(lastAccepted[1]), analysis};
}

void FrameCompare::compare() {
    struct Side {
        QString name;
        std::shared_ptr<const report::Analysis> analysis;
        QString stamp;
    };
    std::array<Side, 2> sides;
    // A hidden list counts as having no selection, so rows the user can't see are never compared.
    // A single selected row is not enough either and falls through to the last two analyses.
    QList<report::FrameListEntry> selected = !frameList->isHidden() ? frameList->selectedFrames()
                                                                    : QList<report::FrameListEntry>();
    if (selected.size() > 2) {
        QStringList rows;
        for (const report::FrameListEntry& frame : selected) rows += report::TsvLine(report::FrameListCells(frame)).trimmed().replace(u'\t', QStringLiteral("  "));
        const std::optional<std::array<int, 2>> chosen = askPair(rows);
        if (!chosen) return;
        // askPair answers with positions in the selection, not with row numbers of the list.
        selected = {selected[(*chosen)[0]], selected[(*chosen)[1]]};
    }
    if (selected.size() == 2) {
        for (std::size_t k = 0; k < 2; ++k) {
            const report::FrameListEntry& frame = selected[static_cast<qsizetype>(k)];
            sides[k] = {text::ListRow(frame.Line()),
                        std::make_shared<const report::Analysis>(report::Analyse(report::ByteSpan(frame.Bytes()))),
                        frame.Stamp()};
        }
    } else if (lastAccepted[0]) {
        sides = {Side{text::PreviousAnalysis, lastAccepted[0], {}}, Side{text::CurrentAnalysis, lastAccepted[1], {}}};
    } else {
        return notify({Notice::Kind::Error, report::ErrorBoxText(text::TwoFramesNeeded)});
    }
    for (const Side& side : sides)
        if (!side.analysis->Accepted())
            return notify({Notice::Kind::Error, report::ErrorBoxText(text::FrameNotAccepted(side.name, side.analysis->ErrorText()))});
    // The loop above has returned for any side that was not accepted, so both decoders can be
    // dereferenced here.
    const mbus::TMbusHelper& a = *sides[0].analysis->decoder;
    const mbus::TMbusHelper& b = *sides[1].analysis->decoder;
    // The QPointer turns null by itself when the view is destroyed elsewhere, so this never
    // deletes a view twice.
    delete comparison; // one comparison at a time
    comparison = new CompareView({sides[0].name, sides[1].name, report::SideCaption(sides[0].name, a, sides[0].stamp),
                                  report::SideCaption(sides[1].name, b, sides[1].stamp),
                                  report::DifferentMetersWarning(a, b), report::CompareHeaders(a, b),
                                  report::CompareFrames(a, b)},
                                 window);
    // The view is a child of the main window and is destroyed with it; the flag makes it a window
    // of its own instead of a widget drawn inside.
    comparison->setWindowFlag(Qt::Window);
    comparison->show();
}
