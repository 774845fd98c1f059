#pragma once
// An input's text as UTF-8, read through from another device: a text saved
// as UTF-16 with its byte-order mark (a common default of editors on
// Windows) is converted as it is read, so that its frames are found like
// those of any other log; every other input passes byte for byte. Offsets
// read through it count the converted text.

#include <QByteArray>
#include <QIODevice>
#include <QStringDecoder>

#include <optional>

namespace report {

class Utf8Text : public QIODevice {
public:
    // `input` must be open for reading and outlive this.
    explicit Utf8Text(QIODevice& input);

    [[nodiscard]] bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    // Reads the first bytes and decides whether they are UTF-16; false when the input failed.
    bool ReadStart();
    // Reads the next chunk of the input into pending_: what read() gave.
    qint64 ReadMore(qint64 maxSize);
    qint64 Failed(); // -1, with the input's reason

    QIODevice& input_;
    bool started_ = false;
    std::optional<QStringDecoder> utf16_;
    QByteArray pending_; // read and converted, not yet handed out
};

} // namespace report
