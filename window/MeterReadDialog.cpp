/*
 * Lets the user describe a line and a meter, then runs one of three jobs on the background reader:
 * reading a meter, scanning primary addresses or searching by secondary address. The controls are
 * turned into a ReadRequest, the reader is started, and started() saves the settings and locks the
 * controls; the reader's signals then fill the list or end the job in finished() or failed(). Two
 * flags tell those handlers what was going on: listing for a scan or search, cancelling for a job
 * the user stopped. updateControls() derives the enabled state from the reader and the radio
 * buttons, so it is called again whenever either changes.
 */
#include "MeterReadDialog.h"

#include "FrameReport.h"
#include "LinkTexts.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPortInfo>
#include <QSettings>
#include <QSpinBox>

namespace {

using namespace meterlink;
using std::chrono::milliseconds;

const QString Title = QStringLiteral("Опрос прибора");
const QString SerialText = QStringLiteral("Последовательный порт");
const QString BaudText = QStringLiteral("Скорость, бод");
const QString TcpText = QStringLiteral("Шлюз TCP (хост:порт)");
const QString PrimaryText = QStringLiteral("Первичный адрес");
const QString SecondaryText = QStringLiteral("Вторичный адрес (F — любая цифра)");
const QString ReadText = QStringLiteral("Опросить");
const QString CancelText = QStringLiteral("Отмена");
const QString CloseText = QStringLiteral("Закрыть");
const QString CancelledText = QStringLiteral("Опрос отменён");
const QString BadHostPort = QStringLiteral("Шлюз TCP: нужно хост:порт, например 192.168.0.10:10001");
const QString BadSecondaryId = QStringLiteral("Вторичный адрес: до 8 цифр, F — любая цифра");
const QString NoSerialPort = QStringLiteral("Не выбран последовательный порт");
const QString ParityText = QStringLiteral("Чётность");
const QString EvenParityText = QStringLiteral("чётная (8E1)");
const QString NoParityText = QStringLiteral("нет (8N1)");
const QString AllTelegramsText = QStringLiteral("Все телеграммы");
const QString TimeoutText = QStringLiteral("Тайм-аут ответа, мс");
const QString TimeoutFromLine = QStringLiteral("по линии");
const QString RetriesText = QStringLiteral("Повторы запроса");
const QString LogText = QStringLiteral("Журнал (файл)");
const QString ScanText = QStringLiteral("Сканировать адреса");
const QString ScanFromText = QStringLiteral("Адреса с … по");
const QString SearchText = QStringLiteral("Поиск по вторичным адресам");
const QString FoundText = QStringLiteral("Найденные приборы (щелчок — выбрать для опроса)");
const QString FoundCount = QStringLiteral("Найдено приборов: %1");
const QString CollisionText = QStringLiteral("%1: ответили несколько приборов");
const QString MeterText = QStringLiteral("%1 — %2, версия %3, среда %4, первичный адрес %5");
const QString LogNotWritten = QStringLiteral("Журнал %1 не записан: %2");
constexpr int MaxRetries = 10;
constexpr int MaxTimeoutMs = 600'000;

constexpr int StandardBauds[] = {300, 600, 1200, 2400, 4800, 9600, 19200, 38400};
constexpr int HighestAddress = 254; // 254: the only meter on the line, whatever its address

// Where the last settings are kept: an INI file in the user's settings folder.
struct DialogSettings : QSettings {
    // The group puts this dialog's keys under their own section, so plain names such as "tcp"
    // cannot clash with other settings in the same INI file.
    DialogSettings() : QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Zorvik"), QStringLiteral("zorvik")) {
        beginGroup(QStringLiteral("MeterRead"));
    }
};

// Returns the widget with its own type, so that creating, naming and storing it fit in one
// statement.
template <class Widget> Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The chosen port as the system names it ("/dev/ttyUSB0" for a listed
// "ttyUSB0 (…)"), or as typed when the list does not hold it.
QString ChosenDevice(const QComboBox& ports) {
    // The text is looked up instead of taking the current index, because typing into an editable
    // combo box leaves the index at the item chosen before.
    const int listed = ports.findText(ports.currentText());
    return listed >= 0 ? ports.itemData(listed).toString() : ports.currentText().trimmed();
}

} // namespace

MeterReadDialog::MeterReadDialog(TNotifier notifier, QWidget* parent)
    : QDialog(parent), notify(std::move(notifier)) {
    // The order matters: the widgets must exist before they are laid out and connected, and the
    // ports must be listed before loadSettings() looks for the saved one among them. The last call
    // is needed even though toggling updates the controls: with TCP and the secondary address
    // saved, neither connected radio button changes state, so no signal comes.
    createControls();
    arrangeControls();
    connectControls();
    listSerialPorts();
    loadSettings();
    updateControls();
}

// A job still running is told to stop when the dialog goes.
MeterReadDialog::~MeterReadDialog() { reader.Cancel(); }

void MeterReadDialog::createControls() {
    setObjectName(QStringLiteral("MeterReadDialog"));
    setWindowTitle(Title);
    serialChoice = Named(new QRadioButton(SerialText, this), "serialChoice");
    serialPort = Named(new QComboBox(this), "serialPort");
    serialPort->setEditable(true); // a port the system does not list can still be typed
    baud = Named(new QComboBox(this), "baud");
    for (int speed : StandardBauds) baud->addItem(QString::number(speed), speed);
    tcpChoice = Named(new QRadioButton(TcpText, this), "tcpChoice");
    hostPort = Named(new QLineEdit(this), "hostPort");
    hostPort->setPlaceholderText(QStringLiteral("192.168.0.10:10001"));
    primaryChoice = Named(new QRadioButton(PrimaryText, this), "primaryChoice");
    primaryAddress = Named(new QSpinBox(this), "primaryAddress");
    // Goes higher than the bounds of a scan below, because 254 can be asked for directly but is
    // not an address to scan.
    primaryAddress->setRange(LowestPrimaryAddress, HighestAddress);
    secondaryChoice = Named(new QRadioButton(SecondaryText, this), "secondaryChoice");
    secondaryId = Named(new QLineEdit(this), "secondaryId");
    secondaryId->setPlaceholderText(QStringLiteral("09264317"));
    // A secondary address has at most 8 digits; what else is wrong with the text is found by
    // ParseSecondaryId() when a read starts.
    secondaryId->setMaxLength(8);
    parity = Named(new QComboBox(this), "parity");
    // The item data is what the request and the settings use, true for even parity. loadSettings()
    // also relies on the order: index 0 is even, index 1 is none.
    parity->addItem(EvenParityText, true);
    parity->addItem(NoParityText, false);
    allTelegrams = Named(new QCheckBox(AllTelegramsText, this), "allTelegrams");
    answerTimeout = Named(new QSpinBox(this), "answerTimeout");
    answerTimeout->setRange(0, MaxTimeoutMs);
    // A spin box shows this text in place of its minimum, so 0 reads as "taken from the line" and
    // lineFromControls() passes no timeout for it.
    answerTimeout->setSpecialValueText(TimeoutFromLine); // 0: the line's own
    retries = Named(new QSpinBox(this), "retries");
    retries->setRange(0, MaxRetries);
    logFile = Named(new QLineEdit(this), "logFile");
    scanFrom = Named(new QSpinBox(this), "scanFrom");
    scanTo = Named(new QSpinBox(this), "scanTo");
    for (QSpinBox* bound : {scanFrom, scanTo})
        bound->setRange(LowestPrimaryAddress, HighestPrimaryAddress);
    scanButton = Named(new QPushButton(ScanText, this), "scanButton");
    searchButton = Named(new QPushButton(SearchText, this), "searchButton");
    foundMeters = Named(new QListWidget(this), "foundMeters");
    progress = Named(new QLabel(this), "progress");
    busy = Named(new QProgressBar(this), "busy");
    busy->setRange(0, 0); // how long a meter takes is not known: a busy bar
    readButton = Named(new QPushButton(ReadText, this), "readButton");
    // Enter in the dialog starts a read, not a scan or a search.
    readButton->setDefault(true);
    cancelButton = Named(new QPushButton(CloseText, this), "cancelButton");
}

void MeterReadDialog::arrangeControls() {
    auto* line = new QGroupBox(this);
    auto* lineLayout = new QFormLayout(line);
    // Adding a widget to a group box's layout makes the box its parent. The radio buttons, created
    // as children of the dialog, thereby become exclusive in pairs: serial or TCP here, primary or
    // secondary in the next box.
    lineLayout->addRow(serialChoice, serialPort);
    lineLayout->addRow(BaudText, baud);
    lineLayout->addRow(ParityText, parity);
    lineLayout->addRow(tcpChoice, hostPort);
    lineLayout->addRow(TimeoutText, answerTimeout);
    lineLayout->addRow(RetriesText, retries);

    auto* meter = new QGroupBox(this);
    auto* meterLayout = new QFormLayout(meter);
    meterLayout->addRow(primaryChoice, primaryAddress);
    meterLayout->addRow(secondaryChoice, secondaryId);
    meterLayout->addRow(allTelegrams);
    meterLayout->addRow(LogText, logFile);

    auto* bus = new QGroupBox(this);
    auto* busLayout = new QFormLayout(bus);
    auto* range = new QHBoxLayout;
    range->addWidget(scanFrom);
    range->addWidget(scanTo);
    range->addWidget(scanButton);
    busLayout->addRow(ScanFromText, range);
    busLayout->addRow(searchButton);
    busLayout->addRow(new QLabel(FoundText, bus));
    busLayout->addRow(foundMeters);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(readButton);
    buttons->addWidget(cancelButton);

    auto* dialog = new QVBoxLayout(this);
    dialog->addWidget(line);
    dialog->addWidget(meter);
    dialog->addWidget(bus);
    dialog->addWidget(progress);
    dialog->addWidget(busy);
    dialog->addLayout(buttons);
}

void MeterReadDialog::connectControls() {
    // Radio buttons in different group boxes form two groups of two.
    for (QRadioButton* choice : {serialChoice, primaryChoice})
        connect(choice, &QRadioButton::toggled, this, &MeterReadDialog::updateControls);
    // The three starting buttons lead to the same reader, so updateControls() disables them
    // together while it runs.
    connect(readButton, &QPushButton::clicked, this, &MeterReadDialog::readMeter);
    connect(scanButton, &QPushButton::clicked, this, &MeterReadDialog::scanAddresses);
    connect(searchButton, &QPushButton::clicked, this, &MeterReadDialog::searchMeters);
    connect(foundMeters, &QListWidget::itemClicked, this, &MeterReadDialog::chooseFound);
    // The same slot serves Escape, so closing and cancelling follow one path, and reject() decides
    // which of them is meant.
    connect(cancelButton, &QPushButton::clicked, this, &MeterReadDialog::reject);
    connect(&reader, &BackgroundRead::Progress, progress,
            [this](const QString& step) { progress->setText(report::LinkTextInRussian(step)); });
    connect(&reader, &BackgroundRead::AddressAnswered, this, &MeterReadDialog::addressAnswered);
    connect(&reader, &BackgroundRead::MeterFound, this, &MeterReadDialog::meterFound);
    connect(&reader, &BackgroundRead::Finished, this, &MeterReadDialog::finished);
    connect(&reader, &BackgroundRead::Failed, this, &MeterReadDialog::failed);
}

void MeterReadDialog::listSerialPorts() {
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts()) {
        const QString description = port.description();
        // The label is for the user, the item data is the system's path that is opened and saved.
        // With no description the label is the bare port name, without empty brackets.
        serialPort->addItem(description.isEmpty() ? port.portName()
                                                  : QStringLiteral("%1 (%2)").arg(port.portName(), description),
                            port.systemLocation());
    }
}

void MeterReadDialog::loadSettings() {
    const DialogSettings settings;
    const bool tcp = settings.value(QStringLiteral("tcp"), false).toBool();
    (tcp ? tcpChoice : serialChoice)->setChecked(true);
    const QString port = settings.value(QStringLiteral("serialPort")).toString();
    // The saved value is the device path, so it is searched for in the item data, not in the
    // labels. A port that is not plugged in now is put into the edit field as text and so is not
    // lost; with nothing saved the first listed port stays chosen.
    const int listed = serialPort->findData(port);
    if (listed >= 0) serialPort->setCurrentIndex(listed);
    else if (!port.isEmpty()) serialPort->setEditText(port);
    // findData() gives -1 for a speed that is not in the list, and an index of -1 would leave the
    // box empty; max() turns it into 0, the first entry, 300 baud.
    baud->setCurrentIndex(std::max(0, baud->findData(settings.value(QStringLiteral("baud"), DefaultBaud).toInt())));
    hostPort->setText(settings.value(QStringLiteral("hostPort")).toString());
    const bool secondary = settings.value(QStringLiteral("secondary"), false).toBool();
    (secondary ? secondaryChoice : primaryChoice)->setChecked(true);
    // A spin box clamps what it is given to its range, so an out-of-range number in the INI file
    // cannot get into a request; the same goes for the other spin boxes here.
    primaryAddress->setValue(settings.value(QStringLiteral("primaryAddress"), 0).toInt());
    secondaryId->setText(settings.value(QStringLiteral("secondaryId")).toString());
    parity->setCurrentIndex(settings.value(QStringLiteral("evenParity"), true).toBool() ? 0 : 1);
    allTelegrams->setChecked(settings.value(QStringLiteral("allTelegrams"), false).toBool());
    answerTimeout->setValue(settings.value(QStringLiteral("answerTimeout"), 0).toInt());
    retries->setValue(settings.value(QStringLiteral("retries"), DefaultRetries).toInt());
    logFile->setText(settings.value(QStringLiteral("logFile")).toString());
    scanFrom->setValue(settings.value(QStringLiteral("scanFrom"), LowestPrimaryAddress).toInt());
    scanTo->setValue(settings.value(QStringLiteral("scanTo"), HighestPrimaryAddress).toInt());
}

// Called by started() only, so settings are kept once a job has really begun, not when the dialog
// is merely closed. The keys and value types must match those in loadSettings().
void MeterReadDialog::saveSettings() const {
    DialogSettings settings;
    settings.setValue(QStringLiteral("tcp"), tcpChoice->isChecked());
    // The path is saved instead of the label, as the label holds a description and loadSettings()
    // searches by path.
    settings.setValue(QStringLiteral("serialPort"), ChosenDevice(*serialPort));
    settings.setValue(QStringLiteral("baud"), baud->currentData().toInt());
    settings.setValue(QStringLiteral("hostPort"), hostPort->text());
    settings.setValue(QStringLiteral("secondary"), secondaryChoice->isChecked());
    settings.setValue(QStringLiteral("primaryAddress"), primaryAddress->value());
    settings.setValue(QStringLiteral("secondaryId"), secondaryId->text());
    settings.setValue(QStringLiteral("evenParity"), parity->currentData().toBool());
    settings.setValue(QStringLiteral("allTelegrams"), allTelegrams->isChecked());
    settings.setValue(QStringLiteral("answerTimeout"), answerTimeout->value());
    settings.setValue(QStringLiteral("retries"), retries->value());
    settings.setValue(QStringLiteral("logFile"), logFile->text());
    settings.setValue(QStringLiteral("scanFrom"), scanFrom->value());
    settings.setValue(QStringLiteral("scanTo"), scanTo->value());
}

// The line: where, how fast, how long to wait, how often to ask again.
std::optional<ReadRequest> MeterReadDialog::lineFromControls() {
    // Shows the reason and yields the empty result in one step, so each check can return it
    // directly. Callers stop silently on an empty result, since the user has already been told.
    const auto refuse = [this](const QString& why) -> std::optional<ReadRequest> {
        notify({Notice::Kind::Error, report::ErrorBoxText(why)});
        return std::nullopt;
    };
    ReadRequest request;
    if (tcpChoice->isChecked()) {
        const std::optional<TcpEndpoint> endpoint = ParseHostPort(hostPort->text().trimmed());
        if (!endpoint) return refuse(BadHostPort);
        request.endpoint = *endpoint;
    } else {
        const QString device = ChosenDevice(*serialPort);
        if (device.isEmpty()) return refuse(NoSerialPort);
        // Speed and parity belong to the serial endpoint alone; over TCP they are not passed on,
        // which is why their controls are disabled then.
        request.endpoint = SerialEndpoint{device, baud->currentData().toInt(), parity->currentData().toBool()};
    }
    const int timeoutMs = answerTimeout->value();
    // A timeout of 0 becomes an empty optional and leaves the choice to TimingFor(), which knows
    // the endpoint; 1500 is passed as 1500 ms.
    request.timing = TimingFor(request.endpoint, timeoutMs > 0 ? std::optional{milliseconds{timeoutMs}} : std::nullopt);
    request.retries = retries->value();
    // Told on the read's own thread; shown on the window's.
    request.warned = [this](const QString& warning) {
        QMetaObject::invokeMethod(progress, [this, warning] { progress->setText(report::LinkTextInRussian(warning)); });
    };
    return request;
}

std::optional<ReadRequest> MeterReadDialog::requestFromControls() {
    // The line is checked first, so with both the line and the address wrong the user gets one
    // message, about the line.
    std::optional<ReadRequest> request = lineFromControls();
    if (!request) return std::nullopt;
    if (secondaryChoice->isChecked()) {
        const std::optional<SecondaryId> id = ParseSecondaryId(secondaryId->text().trimmed());
        if (!id) {
            notify({Notice::Kind::Error, report::ErrorBoxText(BadSecondaryId)});
            return std::nullopt;
        }
        request->address = *id;
    } else {
        // The cast loses nothing: the spin box stops at 254, which fits in 8 bits.
        request->address = static_cast<std::uint8_t>(primaryAddress->value());
    }
    request->allTelegrams = allTelegrams->isChecked();
    return request;
}

void MeterReadDialog::readMeter() {
    const std::optional<ReadRequest> request = requestFromControls();
    if (!request) return;
    // Set before the reader starts, because both updateControls() and finished() depend on it.
    listing = false;
    started(reader.Start(*request));
}

void MeterReadDialog::scanAddresses() {
    const std::optional<ReadRequest> line = lineFromControls();
    if (!line) return;
    listing = true;
    // Found meters are added one by one as answers arrive, so the earlier results must go before
    // the job starts.
    foundMeters->clear();
    // A reversed range shrinks to its first address: from 20 to 5 scans 20 to 20, one address.
    started(reader.StartScan(*line, scanFrom->value(), std::max(scanFrom->value(), scanTo->value())));
}

// Among the IDs that the secondary address typed leaves open, or among all.
void MeterReadDialog::searchMeters() {
    const std::optional<ReadRequest> line = lineFromControls();
    if (!line) return;
    const std::optional<SecondaryId> typed = ParseSecondaryId(secondaryId->text().trimmed());
    // The typed address narrows the search only if it is chosen, valid and has an F in it.
    // "0926FFFF" searches the IDs beginning with 0926; "09264317" leaves nothing open, so all IDs
    // are searched. An address that does not parse is not reported here, unlike in a read, and
    // also means all.
    const bool masked = secondaryChoice->isChecked() && typed && DigitsOf(*typed).contains(QLatin1Char('F'));
    listing = true;
    foundMeters->clear();
    started(reader.StartSearch(*line, masked ? *typed : *ParseSecondaryId(u"FFFFFFFF")));
}

void MeterReadDialog::started(bool running) {
    // If the reader did not start, the saved settings, the flag and the controls stay as they
    // were.
    if (!running) return;
    saveSettings();
    cancelling = false;
    progress->clear();
    // Must follow the start of the reader, since it asks Running() to decide what to lock.
    updateControls();
}

void MeterReadDialog::addressAnswered(int address, bool collision) {
    // Giving the list as parent appends the item and makes the list its owner, so nothing here
    // deletes it. An address where several meters collided is listed too, with its own text.
    auto* item = new QListWidgetItem(collision ? CollisionText.arg(address) : QString::number(address), foundMeters);
    // Stored as an int, while meterFound() stores a string; chooseFound() tells the two kinds of
    // address apart by that type alone.
    item->setData(Qt::UserRole, address);
}

void MeterReadDialog::meterFound(const FoundMeter& meter) {
    auto* item = new QListWidgetItem(
        MeterText.arg(meter.id, meter.manufacturer).arg(meter.version).arg(meter.medium).arg(meter.primary),
        foundMeters);
    item->setData(Qt::UserRole, meter.id);
}

// A meter found is read by the address it was found at.
void MeterReadDialog::chooseFound(QListWidgetItem* item) {
    const QVariant address = item->data(Qt::UserRole);
    // A string is a secondary ID from a search, a number is a primary address from a scan:
    // "09264317" goes to the secondary field, 5 to the primary one. Checking the radio button also
    // decides which of the two the next read will use.
    const bool secondary = address.typeId() == QMetaType::QString;
    (secondary ? secondaryChoice : primaryChoice)->setChecked(true);
    if (secondary)
        secondaryId->setText(address.toString());
    else
        primaryAddress->setValue(address.toInt());
}

void MeterReadDialog::logFrames(const QByteArrayList& telegrams) {
    // A blank field means that no log is wanted, so it is not an error.
    if (logFile->text().trimmed().isEmpty()) return;
    QFile log(logFile->text().trimmed());
    // Appending keeps the telegrams of earlier reads. Each telegram becomes one line: UTC time, a
    // tab, then its bytes in upper-case hex, so the bytes 0x68 and 0x1f are written as "68 1F".
    bool written = log.open(QIODevice::Append | QIODevice::Text);
    for (const QByteArray& frame : telegrams)
        written = written && log.write(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toUtf8() + '\t' +
                                       frame.toHex(' ').toUpper() + '\n') > 0;
    if (!written)
        notify({Notice::Kind::Error, report::ErrorBoxText(LogNotWritten.arg(log.fileName(), log.errorString()))});
}

void MeterReadDialog::reject() {
    if (!reader.Running()) {
        QDialog::reject();
        return;
    }
    // The dialog stays open until the reader reports the end. The flag is set before Cancel(), so
    // that failed() sees it however soon the signal comes and shows the cancellation instead of an
    // error.
    cancelling = true;
    reader.Cancel();
}

void MeterReadDialog::updateControls() {
    const bool reading = reader.Running();
    // The radio buttons depend on the reader alone; the fields beside them also need their own
    // button checked, so that only the chosen way can be edited.
    for (QWidget* setting : {serialChoice, tcpChoice, primaryChoice, secondaryChoice}) setting->setEnabled(!reading);
    serialPort->setEnabled(!reading && serialChoice->isChecked());
    baud->setEnabled(!reading && serialChoice->isChecked());
    hostPort->setEnabled(!reading && tcpChoice->isChecked());
    primaryAddress->setEnabled(!reading && primaryChoice->isChecked());
    secondaryId->setEnabled(!reading && secondaryChoice->isChecked());
    for (QWidget* setting :
         {static_cast<QWidget*>(allTelegrams), static_cast<QWidget*>(answerTimeout), static_cast<QWidget*>(retries),
          static_cast<QWidget*>(logFile), static_cast<QWidget*>(scanFrom), static_cast<QWidget*>(scanTo)})
        setting->setEnabled(!reading);
    parity->setEnabled(!reading && serialChoice->isChecked());
    for (QPushButton* start : {readButton, scanButton, searchButton})
        start->setEnabled(!reading);
    // During a scan or search the list stays usable, so a meter can be picked before the job ends;
    // during a read it is locked with the rest.
    foundMeters->setEnabled(!reading || listing);
    // The one button closes the dialog when idle and cancels when busy, matching the two branches
    // of reject().
    cancelButton->setText(reading ? CancelText : CloseText);
    busy->setVisible(reading);
}

void MeterReadDialog::finished(const QByteArrayList& telegrams) {
    // Comes first in both this handler and failed(), since every path after it, including the
    // early returns, needs the controls unlocked.
    updateControls();
    if (listing) {
        // A scan or search leaves the dialog open, as its result is the list from which the user
        // now chooses. It brings no telegrams to log or pass on.
        progress->setText(FoundCount.arg(foundMeters->count()));
        return;
    }
    logFrames(telegrams);
    // accept() hides the dialog and returns, so the frames are emitted after it has gone from the
    // screen, one signal per telegram in the order received. The log is written before that, and a
    // failure there does not hold the frames back.
    accept();
    for (const QByteArray& frame : telegrams)
        emit frameRead(frame);
}

void MeterReadDialog::failed(const QString& message) {
    updateControls();
    // A failure that follows the user's cancel is its expected outcome, so it is told quietly in
    // the progress line; any other one clears that line and goes out as an error notice.
    if (cancelling) {
        progress->setText(CancelledText);
        return;
    }
    progress->clear();
    notify({Notice::Kind::Error, report::ErrorBoxText(report::LinkTextInRussian(message))});
}
