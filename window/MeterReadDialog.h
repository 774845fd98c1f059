#pragma once
// «Опрос прибора»: where the meter is (a serial port, its speed and parity,
// or a TCP gateway) and whom to ask (a primary or a secondary address), or a
// scan of primary addresses or a secondary search that lists the meters found
// to read from. Each runs on a thread of its own; the dialog shows its
// progress and can cancel it. Each frame read goes out through frameRead and
// to the log file, when one is given; steps and failures are shown in
// Russian. The last settings are kept for the next time.

#include "BackgroundRead.h"
#include "Notice.h"

#include <QByteArray>
#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QListWidget;
class QListWidgetItem;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;

class MeterReadDialog : public QDialog {
    Q_OBJECT
public:
    MeterReadDialog(TNotifier notify, QWidget* parent = nullptr);
    ~MeterReadDialog() override;

signals:
    void frameRead(const QByteArray& frame);

protected:
    void reject() override; // Esc or closing cancels a running read first

private:
    void createControls();
    void arrangeControls();
    void connectControls();
    void listSerialPorts();
    void loadSettings();
    void saveSettings() const;

    void readMeter();
    void scanAddresses();
    void searchMeters();
    // The work's common start: settings kept, list and progress cleared.
    void started(bool running);
    void cancelRead();
    std::optional<meterlink::ReadRequest> lineFromControls();
    std::optional<meterlink::ReadRequest> requestFromControls();
    void addressAnswered(int address, bool collision);
    void meterFound(const meterlink::FoundMeter& meter);
    void chooseFound(QListWidgetItem* item);
    void logFrames(const QByteArrayList& telegrams);
    void updateControls(); // what can be changed depends on the choices and on a running read
    void finished(const QByteArrayList& telegrams);
    void failed(const QString& message);

    TNotifier notify;
    meterlink::BackgroundRead reader;
    bool cancelling = false;

    QRadioButton* serialChoice = nullptr;
    QComboBox* serialPort = nullptr;
    QComboBox* baud = nullptr;
    QRadioButton* tcpChoice = nullptr;
    QLineEdit* hostPort = nullptr;
    QRadioButton* primaryChoice = nullptr;
    QSpinBox* primaryAddress = nullptr;
    QRadioButton* secondaryChoice = nullptr;
    QLineEdit* secondaryId = nullptr;
    QComboBox* parity = nullptr;
    QCheckBox* allTelegrams = nullptr;
    QSpinBox* answerTimeout = nullptr;
    QSpinBox* retries = nullptr;
    QLineEdit* logFile = nullptr;
    QSpinBox* scanFrom = nullptr;
    QSpinBox* scanTo = nullptr;
    QPushButton* scanButton = nullptr;
    QPushButton* searchButton = nullptr;
    QListWidget* foundMeters = nullptr;
    bool listing = false; // a scan or a search, not a read
    QLabel* progress = nullptr;
    QProgressBar* busy = nullptr;
    QPushButton* readButton = nullptr;
    QPushButton* cancelButton = nullptr;
};
