#include "MeterReadDialog.h"

#include "FrameReport.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPortInfo>
#include <QSettings>
#include <QSpinBox>

namespace {

using namespace meterlink;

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

constexpr int StandardBauds[] = {300, 600, 1200, 2400, 4800, 9600, 19200, 38400};
constexpr int HighestAddress = 254; // 254: the only meter on the line, whatever its address

// Where the last settings are kept: an INI file in the user's settings folder.
struct DialogSettings : QSettings {
    DialogSettings() : QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Zorvik"), QStringLiteral("zorvik")) {
        beginGroup(QStringLiteral("MeterRead"));
    }
};

template <class Widget> Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The chosen port as the system names it ("/dev/ttyUSB0" for a listed
// "ttyUSB0 (…)"), or as typed when the list does not hold it.
QString ChosenDevice(const QComboBox& ports) {
    const int listed = ports.findText(ports.currentText());
    return listed >= 0 ? ports.itemData(listed).toString() : ports.currentText().trimmed();
}

} // namespace

MeterReadDialog::MeterReadDialog(TNotifier notifier, QWidget* parent)
    : QDialog(parent), notify(std::move(notifier)) {
    createControls();
    arrangeControls();
    connectControls();
    listSerialPorts();
    loadSettings();
    updateControls();
}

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
    primaryAddress->setRange(LowestPrimaryAddress, HighestAddress);
    secondaryChoice = Named(new QRadioButton(SecondaryText, this), "secondaryChoice");
    secondaryId = Named(new QLineEdit(this), "secondaryId");
    secondaryId->setPlaceholderText(QStringLiteral("09264317"));
    secondaryId->setMaxLength(8);
    progress = Named(new QLabel(this), "progress");
    busy = Named(new QProgressBar(this), "busy");
    busy->setRange(0, 0); // how long a meter takes is not known: a busy bar
    readButton = Named(new QPushButton(ReadText, this), "readButton");
    readButton->setDefault(true);
    cancelButton = Named(new QPushButton(CloseText, this), "cancelButton");
}

void MeterReadDialog::arrangeControls() {
    auto* line = new QGroupBox(this);
    auto* lineLayout = new QFormLayout(line);
    lineLayout->addRow(serialChoice, serialPort);
    lineLayout->addRow(BaudText, baud);
    lineLayout->addRow(tcpChoice, hostPort);

    auto* meter = new QGroupBox(this);
    auto* meterLayout = new QFormLayout(meter);
    meterLayout->addRow(primaryChoice, primaryAddress);
    meterLayout->addRow(secondaryChoice, secondaryId);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(readButton);
    buttons->addWidget(cancelButton);

    auto* dialog = new QVBoxLayout(this);
    dialog->addWidget(line);
    dialog->addWidget(meter);
    dialog->addWidget(progress);
    dialog->addWidget(busy);
    dialog->addLayout(buttons);
}

void MeterReadDialog::connectControls() {
    // Radio buttons in different group boxes form two groups of two.
    for (QRadioButton* choice : {serialChoice, primaryChoice})
        connect(choice, &QRadioButton::toggled, this, &MeterReadDialog::updateControls);
    connect(readButton, &QPushButton::clicked, this, &MeterReadDialog::readMeter);
    connect(cancelButton, &QPushButton::clicked, this, &MeterReadDialog::reject);
    connect(&reader, &BackgroundRead::Progress, progress, &QLabel::setText);
    connect(&reader, &BackgroundRead::Finished, this, &MeterReadDialog::finished);
    connect(&reader, &BackgroundRead::Failed, this, &MeterReadDialog::failed);
}

void MeterReadDialog::listSerialPorts() {
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts()) {
        const QString description = port.description();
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
    const int listed = serialPort->findData(port);
    if (listed >= 0) serialPort->setCurrentIndex(listed);
    else if (!port.isEmpty()) serialPort->setEditText(port);
    baud->setCurrentIndex(std::max(0, baud->findData(settings.value(QStringLiteral("baud"), DefaultBaud).toInt())));
    hostPort->setText(settings.value(QStringLiteral("hostPort")).toString());
    const bool secondary = settings.value(QStringLiteral("secondary"), false).toBool();
    (secondary ? secondaryChoice : primaryChoice)->setChecked(true);
    primaryAddress->setValue(settings.value(QStringLiteral("primaryAddress"), 0).toInt());
    secondaryId->setText(settings.value(QStringLiteral("secondaryId")).toString());
}

void MeterReadDialog::saveSettings() const {
    DialogSettings settings;
    settings.setValue(QStringLiteral("tcp"), tcpChoice->isChecked());
    settings.setValue(QStringLiteral("serialPort"), ChosenDevice(*serialPort));
    settings.setValue(QStringLiteral("baud"), baud->currentData().toInt());
    settings.setValue(QStringLiteral("hostPort"), hostPort->text());
    settings.setValue(QStringLiteral("secondary"), secondaryChoice->isChecked());
    settings.setValue(QStringLiteral("primaryAddress"), primaryAddress->value());
    settings.setValue(QStringLiteral("secondaryId"), secondaryId->text());
}

std::optional<ReadRequest> MeterReadDialog::requestFromControls() {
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
        request.endpoint = SerialEndpoint{device, baud->currentData().toInt()};
    }
    if (secondaryChoice->isChecked()) {
        const std::optional<SecondaryId> id = ParseSecondaryId(secondaryId->text().trimmed());
        if (!id) return refuse(BadSecondaryId);
        request.address = *id;
    } else {
        request.address = static_cast<std::uint8_t>(primaryAddress->value());
    }
    request.timing = TimingFor(request.endpoint, std::nullopt);
    return request;
}

void MeterReadDialog::readMeter() {
    const std::optional<ReadRequest> request = requestFromControls();
    if (!request) return;
    saveSettings();
    cancelling = false;
    progress->clear();
    reader.Start(*request);
    updateControls();
}

void MeterReadDialog::reject() {
    if (!reader.Running()) {
        QDialog::reject();
        return;
    }
    cancelling = true;
    reader.Cancel();
}

void MeterReadDialog::updateControls() {
    const bool reading = reader.Running();
    for (QWidget* setting : {serialChoice, tcpChoice, primaryChoice, secondaryChoice}) setting->setEnabled(!reading);
    serialPort->setEnabled(!reading && serialChoice->isChecked());
    baud->setEnabled(!reading && serialChoice->isChecked());
    hostPort->setEnabled(!reading && tcpChoice->isChecked());
    primaryAddress->setEnabled(!reading && primaryChoice->isChecked());
    secondaryId->setEnabled(!reading && secondaryChoice->isChecked());
    readButton->setEnabled(!reading);
    cancelButton->setText(reading ? CancelText : CloseText);
    busy->setVisible(reading);
}

void MeterReadDialog::finished(const QByteArrayList& telegrams) {
    updateControls();
    accept();
    if (!telegrams.isEmpty()) emit frameRead(telegrams.constFirst());
}

void MeterReadDialog::failed(const QString& message) {
    updateControls();
    if (cancelling) {
        progress->setText(CancelledText);
        return;
    }
    progress->clear();
    notify({Notice::Kind::Error, report::ErrorBoxText(message)});
}
