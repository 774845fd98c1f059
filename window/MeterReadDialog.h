#pragma once
// «Опрос прибора»: where the meter is (a serial port and its speed, or a TCP
// gateway) and whom to ask (a primary or a secondary address). The read runs
// on a thread of its own; the dialog shows its progress and can cancel it.
// A frame read goes out through frameRead; a failure goes to the notifier in
// zorvik-read's words. The last settings are kept for the next time.

#include "BackgroundRead.h"
#include "Notice.h"

#include <QByteArray>
#include <QDialog>

#include <optional>

class QComboBox;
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
    void cancelRead();
    std::optional<meterlink::ReadRequest> requestFromControls();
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
    QLabel* progress = nullptr;
    QProgressBar* busy = nullptr;
    QPushButton* readButton = nullptr;
    QPushButton* cancelButton = nullptr;
};
