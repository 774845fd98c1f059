#include "Unit1.h"

#include "ColumnWidths.h"
#include "DumpEdit.h"
#include "DumpHighlighter.h"
#include "ElidedCellTips.h"
#include "FileCommands.h"
#include "FileDialogs.h"
#include "FrameListPane.h"
#include "HistoryTexts.h"
#include "HistoryView.h"
#include "HelpMenu.h"
#include "MeterReadDialog.h"

#include "Analysis.h"
#include "ExplainFormat.h"
#include "FailureDetail.h"
#include "FileTexts.h"
#include "LogOrDump.h"
#include "FieldTable.h"
#include "RecordTableModel.h"
#include "SampleDump.h"
#include "TextFormat.h"
#include "WindowTexts.h"

#include <QAction>
#include <QBoxLayout>
#include <QClipboard>
#include <QCloseEvent>
#include <QDate>
#include <QDateTime>
#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>
#include <QStyle>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>

#include <algorithm>
#include <array>
#include <limits>

namespace {

namespace text = report::window_text;

// The table's column widths follow their contents within these bounds; the
// narrow code columns stay narrow and the description stays readable.
constexpr int Unbounded = std::numeric_limits<int>::max();
constexpr std::array<WidthLimit, RecordTableModel::ShownColumnCount> ColumnWidthLimits = {{
    {0, 36}, {0, 36}, {0, Unbounded}, {0, 36}, {0, Unbounded}, {0, Unbounded}, {0, Unbounded}, {120, Unbounded},
    {0, Unbounded}, {0, Unbounded}, {0, 40}, {0, 40}, {0, 40}, {0, 40}, {0, Unbounded}, {0, Unbounded},
}};

template <class Box = QPlainTextEdit> Box* NewTextBox(const char* name, QWidget* parent) {
    auto* box = new Box(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setTabChangesFocus(true);
    return box;
}

QLabel* NewLabel(const char* name, const QString& caption, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// Wide enough for the widest header lines, every byte a wide hex pair, so
// that no field breaks over two lines.
int HeaderBoxWidth(const QPlainTextEdit& box) {
    mbus::VDS_FixedDataRecordHeader widest{};
    widest.IDNumber.fill(0xDD);
    widest.Manufacture.fill(0xDD);
    widest.Signature.fill(0xDD);
    widest.Version = widest.Medium = widest.AccessN = widest.Status = 0xDD;
    int text = 0;
    for (const QString& line : report::HeaderLines(widest))
        text = std::max(text, box.fontMetrics().horizontalAdvance(line));
    const int margins = 2 * (box.frameWidth() + static_cast<int>(box.document()->documentMargin())) + 4;
    return text + margins + box.verticalScrollBar()->sizeHint().width();
}

// Seven lines of text: the sample's three lines as they wrap in the box, and
// two to spare.
// Rows of the record table that stay in view when a log's list takes the room above it.
constexpr int RecordRowsForLogs = 10;

int DumpBoxHeight(const QPlainTextEdit& box) {
    constexpr int Lines = 7;
    return Lines * box.fontMetrics().lineSpacing() +
           2 * (box.frameWidth() + static_cast<int>(box.document()->documentMargin()));
}

} // namespace

TForm1::TForm1(TNotifier notifier, QWidget* parent) : QWidget(parent), notify(std::move(notifier)) {
    if (!notify) notify = [this](const Notice& notice) { ShowNotice(this, notice); };
    createControls();
    applyFonts();
    arrangeControls();
    orderTabs();
    setUpTable();
    setUpShortcuts();
    connectControls();
    setInitialContents();
    setUpFileCommands();
    placeOnScreen();
}

TForm1::~TForm1() = default;

void TForm1::createControls() {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(text::Caption);
    // Created in tab order: the dump, the two report boxes, the button, the table.
    mmo2 = NewTextBox<DumpEdit>("mmo2", this);
    mmo1 = NewTextBox("mmo1", this);
    mmo3 = NewTextBox("mmo3", this);
    btn1 = new QPushButton(text::AnalyseButton, this);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn2 = new QPushButton(text::ReadMeterButton, this);
    btn2->setObjectName(QStringLiteral("btn2"));
    lv1 = new QTableView(this);
    lv1->setObjectName(QStringLiteral("lv1"));
    frameList = new FrameListPane(this);
    frameList->hide();
    records = new RecordTableModel(this);
    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabs"));
    fieldView = new FieldTable(this);
    fieldView->setObjectName(QStringLiteral("fieldView"));
    historyView = new HistoryView(notify, this);
    lblByte = NewLabel("lblByte", QString(), this);
    lblWarning = NewLabel("lblWarning", QString(), this);
    QPalette warningColours = lblWarning->palette();
    warningColours.setColor(QPalette::WindowText, QColor(0xA0, 0x00, 0x00));
    lblWarning->setPalette(warningColours);
    lblWarning->hide();
    lblStale = NewLabel("lblStale", QString(), this);
    stale.emplace(lblStale);
    lbl3 = NewLabel("lbl3", text::AnswerLabel, this);
    lbl4 = NewLabel("lbl4", text::DeviceLabel, this);
    lbl5 = NewLabel("lbl5", text::HeaderLabel, this);
    lbl1 = NewLabel("lbl1", text::MdhLabel, this);
    lbl2 = NewLabel("lbl2", text::MdhBeforeAnalysis, this);
    for (QPlainTextEdit* box : {mmo1, mmo3}) {
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // The report is the analysis's, not the user's to change; copying it stays.
        box->setReadOnly(true);
        box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }
    // Enter and Return press the focused button, as they do in dialogs.
    for (QPushButton* button : {btn1, btn2}) button->setAutoDefault(true);
}

// After the controls have found their places in the splitter, which moves
// them along the focus chain.
void TForm1::orderTabs() {
    setTabOrder(mmo2, mmo1);
    setTabOrder(mmo1, mmo3);
    setTabOrder(mmo3, btn1);
    setTabOrder(btn1, btn2);
    setTabOrder(btn2, lv1);
}

// "MS Sans Serif" is a Windows font; elsewhere a font with Cyrillic letters
// stands in for it.
void TForm1::applyFonts() {
    const QStringList families = {QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                                  QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")};
    QFont windowFont = font();
    windowFont.setFamilies(families);
    windowFont.setPixelSize(11);
    setFont(windowFont);
    QFont labelFont = windowFont;
    labelFont.setPixelSize(13);
    for (QLabel* label : {lbl1, lbl2, lbl3, lbl4, lbl5}) label->setFont(labelFont);
    // The dump in columns: every hex pair as wide as the next, so that lines
    // of bytes stand under each other.
    QFont dumpFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    dumpFont.setFamilies({QStringLiteral("Consolas"), QStringLiteral("DejaVu Sans Mono"), dumpFont.family()});
    dumpFont.setStyleHint(QFont::Monospace);
    dumpFont.setPixelSize(12);
    mmo2->setFont(dumpFont);
}

void TForm1::arrangeControls() {
    for (QPlainTextEdit* box : {mmo1, mmo3}) box->setFixedHeight(114);
    mmo1->setMinimumWidth(393);
    mmo3->setMinimumWidth(HeaderBoxWidth(*mmo3));
    btn1->setFixedSize(89, 25);
    btn2->setFixedSize(std::max(89, btn2->sizeHint().width()), 25);

    auto* mdhRow = new QHBoxLayout;
    mdhRow->addWidget(lbl1);
    mdhRow->addWidget(lbl2);
    mdhRow->addStretch();

    auto* commands = new QVBoxLayout;
    commands->addSpacing(lbl4->sizeHint().height());
    commands->addWidget(btn1);
    commands->addLayout(mdhRow);
    // «Опрос прибора…» is wider than the column's other contents; the gap to
    // the description narrows by as much, so the boxes keep their places.
    const int columnWidth = commands->sizeHint().width();
    commands->addWidget(btn2);
    const int widening = commands->sizeHint().width() - columnWidth;
    commands->addStretch();

    auto* device = new QVBoxLayout;
    device->addWidget(lbl4);
    device->addWidget(mmo1);

    auto* header = new QVBoxLayout;
    header->addWidget(lbl5);
    header->addWidget(mmo3);

    auto* reports = new QHBoxLayout;
    reports->addLayout(commands);
    reports->addSpacing(std::max(0, 24 - widening));
    reports->addLayout(device);
    reports->addLayout(header, 1);

    auto* results = new QWidget;
    auto* resultsLayout = new QVBoxLayout(results);
    resultsLayout->setContentsMargins(0, 0, 0, 0);
    resultsLayout->addWidget(lblByte);
    resultsLayout->addWidget(lblWarning);
    resultsLayout->addWidget(lblStale);
    resultsLayout->addLayout(reports);
    tabs->addTab(lv1, text::RecordsTab);
    tabs->addTab(fieldView, text::FieldsTab);
    tabs->addTab(historyView, text::HistoryTab);
    resultsLayout->addWidget(tabs, 1);

    // The dump and the results share the height; the user moves the border.
    dumpSplitter = new QSplitter(Qt::Vertical, this);
    dumpSplitter->setObjectName(QStringLiteral("dumpSplitter"));
    dumpSplitter->setChildrenCollapsible(false);
    dumpRow = new QSplitter(Qt::Horizontal, this);
    dumpRow->setChildrenCollapsible(false);
    dumpRow->addWidget(mmo2);
    dumpRow->addWidget(frameList);
    dumpRow->setStretchFactor(0, 3);
    dumpRow->setStretchFactor(1, 2);
    dumpSplitter->addWidget(dumpRow);
    dumpSplitter->addWidget(results);
    dumpSplitter->setStretchFactor(0, 1);
    dumpSplitter->setStretchFactor(1, 3);

    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(24, 8, 8, 8);
    window->addWidget(lbl3);
    window->addWidget(dumpSplitter, 1);
    resize(930, 596);
    // At the start the whole sample shows, a long frame's first lines too.
    const int dumpHeight = DumpBoxHeight(*mmo2);
    dumpSplitter->setSizes({dumpHeight, dumpSplitter->height() - dumpHeight});
}

void TForm1::setUpTable() {
    lv1->setModel(records);
    lv1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lv1->setSelectionBehavior(QAbstractItemView::SelectRows);
    lv1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lv1->setShowGrid(true);
    lv1->setWordWrap(false);
    lv1->verticalHeader()->hide();
    lv1->verticalHeader()->setDefaultSectionSize(lv1->fontMetrics().height() + 4);
    lv1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    lv1->horizontalHeader()->setHighlightSections(false);
    lv1->horizontalHeader()->setStretchLastSection(false);
    lv1->setTextElideMode(Qt::ElideRight);
    lv1->setItemDelegate(new ElidedCellTips(lv1));
    lv1->horizontalHeader()->setResizeContentsPrecision(0); // the rows in view
    measureCaptions();
    measureColumns();
}

void TForm1::setUpShortcuts() {
    auto* copy = new QAction(text::CopyRows, lv1);
    copy->setObjectName(QStringLiteral("copyRows"));
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    lv1->addAction(copy);
    lv1->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(copy, &QAction::triggered, this, &TForm1::copySelectedRows);

    for (const QKeyCombination keys : {Qt::CTRL | Qt::Key_Return, Qt::CTRL | Qt::Key_Enter}) {
        auto* analyse = new QShortcut(QKeySequence(keys), mmo2);
        analyse->setContext(Qt::WidgetShortcut);
        connect(analyse, &QShortcut::activated, this, &TForm1::btn1Click);
    }
}

void TForm1::connectControls() {
    connect(btn1, &QPushButton::clicked, this, &TForm1::btn1Click);
    connect(btn2, &QPushButton::clicked, this, &TForm1::btn2Click);
    connect(mmo2, &DumpEdit::pasteRefused, this, [this](const QString& message) {
        notify({Notice::Kind::Error, report::ErrorBoxText(message)});
    });
    highlighter = std::make_unique<DumpHighlighter>(
        DumpHighlighter::Controls{mmo2, tabs, lv1, records, fieldView, mmo3, lbl2, lblByte});
    lv1->viewport()->installEventFilter(this);
}

void TForm1::setInitialContents() { mmo2->setPlainText(report::SampleDumpLines().join(QLatin1Char('\n'))); }

// The commands for files and logs sit in a menu bar above the controls.
void TForm1::setUpFileCommands() {
    files = new FileCommands(
        this, frameList, notify, [this](const QString& dump) { analyseDump(dump); },
        [this] { return mmo2->toPlainText(); });
    auto* menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    layout()->setMenuBar(menuBar);
    files->addMenus(menuBar);
    AddHelpMenu(menuBar, this);
    connect(mmo2, &DumpEdit::logPasted, files, [this](const QString& log) { files->readLog(log, text::PastedText); });
    connect(frameList, &FrameListPane::frameChosen, this, &TForm1::showListedFrame);
    connect(files, &FileCommands::listShown, this, &TForm1::fitFrameList);
    connect(files, &FileCommands::listShown, historyView, [this] { historyView->setFrames(frameList->frames()); });
    connect(frameList, &FrameListPane::frameChosen, historyView, &HistoryView::chooseMeterOf);
    setAcceptDrops(true);
}

// Where the user left the window last time, else the middle of the screen.
void TForm1::placeOnScreen() {
    dumpSplitter->restoreState(WindowSettings()->value(DumpSplitterKey).toByteArray());
    tabs->setCurrentIndex(WindowSettings()->value(ResultsTabKey, 0).toInt());
    if (restoreGeometry(WindowSettings()->value(GeometryKey).toByteArray())) return;
    if (const QScreen* display = screen()) move(display->availableGeometry().center() - rect().center());
}

void TForm1::closeEvent(QCloseEvent* event) {
    WindowSettings()->setValue(GeometryKey, saveGeometry());
    rememberSplitters();
    QWidget::closeEvent(event);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (FileCommands::CanTake(*event->mimeData())) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
    event->acceptProposedAction();
    files->take(*event->mimeData());
}

void TForm1::openFile(const QString& path) { files->openFile(path); }

// A frame chosen from the list or a file of one dump: into the box, analysed.
void TForm1::analyseDump(const QString& dump) {
    mmo2->setPlainText(dump);
    btn1Click();
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window restored from the task bar is shown again by the system; the
    // date is added only when the program shows the window.
    if (!event->spontaneous()) FormShow();
}

void TForm1::FormShow() { setWindowTitle(text::CaptionWithDate(windowTitle(), QDate::currentDate())); }

void TForm1::btn1Click() { analyse(notify); }

void TForm1::analyse(const TNotifier& tell) {
    mmo1->clear();
    mmo1->setToolTip(QString());
    lblWarning->hide();
    const QString dumpText = mmo2->toPlainText();
    const auto kept = std::make_shared<const report::Analysis>(report::Analyse(dumpText));
    const report::Analysis& analysis = *kept;
    files->analysed(kept);
    if (analysis.dump) {
        mmo1->appendPlainText(analysis.ByteCountLine());
        clearTable();
        showFields(analysis, dumpText);
    }
    if (!analysis.Accepted()) return refuse(analysis, dumpText, tell);
    showReport(analysis.Report(), *analysis.dump, dumpText);
}

// A rejected frame leaves the header box and the MDH byte as they were, a
// text that is no dump the table too, as the window always has. What is kept
// is marked as the previous frame's; a text that is no dump has no fields to list.
void TForm1::refuse(const report::Analysis& analysis, const QString& dumpText, const TNotifier& tell) {
    QList<QWidget*> kept = {mmo3, lbl2};
    QString detail = report::FailureDetail(analysis);
    if (!analysis.dump) {
        kept.append(lv1);
        fieldView->clear();
        if (const qsizetype frames = report::FramesInLog(dumpText.toUtf8()); frames > 0)
            detail = text::FramesInTextHint(frames);
    }
    stale->markPrevious(kept);
    tell({Notice::Kind::Error, analysis.ErrorText(), detail});
}

void TForm1::showListedFrame(const report::FrameListEntry& frame) {
    mmo2->setPlainText(report::FrameHex(frame.Bytes()));
    analyse([this](const Notice& notice) { showErrorInLine(notice); });
}

void TForm1::showErrorInLine(const Notice& notice) {
    lblWarning->setText(notice.detail.isEmpty() ? notice.text : notice.text + QLatin1Char(' ') + notice.detail);
    lblWarning->show();
}

void TForm1::fitFrameList() {
    const int remembered = WindowSettings()->value(FrameListWidthKey, 0).toInt();
    const int room = dumpRow->width() - dumpRow->handleWidth();
    const int width = std::min(remembered > 0 ? remembered : frameList->widthForAllColumns(), room * 3 / 4);
    dumpRow->setSizes({room - width, width});
    // The list as tall as the results leave it, the record table still showing
    // its rows: all the results keep their heights but the table's rows. Their
    // minimum would not do, as the tabs' is that of the history's plot.
    const int tall = dumpSplitter->height() - dumpSplitter->handleWidth();
    const QWidget* results = dumpSplitter->widget(1);
    const int resultsHeight = results->height() - lv1->viewport()->height() +
                              RecordRowsForLogs * lv1->verticalHeader()->defaultSectionSize();
    if (tall - resultsHeight > dumpSplitter->sizes().constFirst())
        dumpSplitter->setSizes({tall - resultsHeight, resultsHeight});
}

void TForm1::rememberSplitters() {
    WindowSettings()->setValue(DumpSplitterKey, dumpSplitter->saveState());
    WindowSettings()->setValue(ResultsTabKey, tabs->currentIndex());
    if (frameList->isVisible()) WindowSettings()->setValue(FrameListWidthKey, dumpRow->sizes().constLast());
}

void TForm1::btn2Click() {
    if (!meterRead) {
        meterRead = new MeterReadDialog(notify, this);
        connect(meterRead, &MeterReadDialog::frameRead, this, &TForm1::analyseReadFrame);
    }
    meterRead->show();
    meterRead->raise();
}

// The frame read goes into the dump box and is analysed at once, as «Анализ»
// would, and joins those read before it in the list of frames, with its time,
// as the frames of a log.
void TForm1::analyseReadFrame(const QByteArray& frame) {
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    framesRead.Add({framesRead.size() + 1, 0, now, frame});
    frameList->showFrames(text::FramesRead, std::make_shared<const report::FrameList>(framesRead));
    frameList->show();
    mmo2->setPlainText(QString::fromLatin1(frame.toHex(' ').toUpper()));
    btn1Click();
}

// The field view lists the frame's fields, a rejected frame's up to the one that failed.
void TForm1::showFields(const report::Analysis& analysis, const QString& dumpText) {
    const mbus::FieldMap map = analysis.Fields();
    highlighter->placeFields(*analysis.dump, map, dumpText);
    fieldView->setFields(map, analysis.dump->Bytes());
}

void TForm1::showReport(const report::FrameReport& frame, const report::HexDump& dump, const QString& dumpText) {
    mmo1->setPlainText(frame.device.join(QLatin1Char('\n')));
    mmo1->moveCursor(QTextCursor::Start);
    mmo3->setPlainText(frame.header.join(QLatin1Char('\n')));

    highlighter->placeReport(frame, dumpText);
    QStringList tips;
    for (const mbus::FrameSpan& range : frame.recordRanges) tips.append(report::RecordBytesText(range, dump.count));
    records->setRows(frame.rows, tips);
    lv1->scrollToTop(); // a new frame is read from its first record, and measured there
    measureColumns();

    lbl2->setText(frame.mdh);
    stale->showCurrent(frame.identity);
    mmo1->setToolTip(frame.identity);
    lblWarning->setText(frame.headerWarning);
    lblWarning->setVisible(!frame.headerWarning.isEmpty());
    if (!frame.warning.isEmpty()) notify({Notice::Kind::Warning, frame.warning});
}

void TForm1::clearTable() {
    records->clear();
    highlighter->forget();
}

// Measured once per analysis, from the rows in view: measuring the text of
// every cell was most of what «Анализ» cost. The widths stay until the next
// analysis, so resizing or scrolling never makes them jump.
// The captions, which never change, are measured once the window's fonts
// are set and again when it is shown.
//
// A cell is one line of text between the style's margins: its width is the
// text's advance, which costs a fraction of the layout that Qt's own measure
// makes of every cell.
void TForm1::measureColumns() {
    naturalWidths = captionWidths;
    const QFontMetrics metrics = lv1->fontMetrics();
    const int margins =
        2 * (lv1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, lv1) + 1) + (lv1->showGrid() ? 1 : 0);
    const int last = lv1->rowAt(lv1->viewport()->height() - 1);
    const int end = last < 0 ? records->rowCount() : last + 1;
    for (int row = std::max(lv1->rowAt(0), 0); row < end; ++row)
        for (int column = 0; column < RecordTableModel::ShownColumnCount; ++column) {
            int& width = naturalWidths[static_cast<std::size_t>(column)];
            width = std::max(width, metrics.horizontalAdvance(records->index(row, column).data().toString()) + margins);
        }
    fitColumns();
}

void TForm1::measureCaptions() {
    for (int column = 0; column < RecordTableModel::ShownColumnCount; ++column)
        captionWidths[static_cast<std::size_t>(column)] = lv1->horizontalHeader()->sectionSizeHint(column);
}

void TForm1::fitColumns() {
    const QList<int> widths =
        FitColumnWidths(naturalWidths, captionWidths, ColumnWidthLimits, lv1->viewport()->width());
    for (int column = 0; column < RecordTableModel::ShownColumnCount; ++column) lv1->setColumnWidth(column, widths[column]);
}

void TForm1::copySelectedRows() {
    QModelIndexList selected = lv1->selectionModel()->selectedRows();
    if (selected.isEmpty()) return;
    std::sort(selected.begin(), selected.end());
    QList<report::RecordRow> rows;
    for (const QModelIndex& index : selected) rows.append(records->rows()[index.row()]);
    QGuiApplication::clipboard()->setText(report::TabSeparated(rows));
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lv1->viewport()) {
        // Before the window is shown the table has no height and no rows in view.
        if (event->type() == QEvent::Show) {
            measureCaptions();
            measureColumns();
        }
        if (event->type() == QEvent::Resize) fitColumns();
    }
    return QWidget::eventFilter(watched, event);
}
