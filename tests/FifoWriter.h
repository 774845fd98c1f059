#pragma once
// Test-only and POSIX-only: the far end of a FIFO that a reader may wait on
// for ever. It writes nothing, or one endless line, until the test is done
// with it or its patience runs out; then it closes, and the reader sees the
// end. Whether its patience ran out tells whether someone waited for it.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <stdexcept>
#include <thread>

class FifoWriter {
public:
    enum class Writes { Nothing, EndlessLine };

    FifoWriter(const QString& path, Writes writes) : path_(path) {
        // A reader that gives up must not take the test with it.
        std::signal(SIGPIPE, SIG_IGN);
        // Opened for reading too, so that neither side waits for the other to open.
        if (mkfifo(QFile::encodeName(path).constData(), 0600) != 0 ||
            (fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK)) < 0)
            throw std::runtime_error("no FIFO");
        thread_ = std::thread([this, writes] { Serve(writes); });
    }
    ~FifoWriter() {
        done_ = true;
        thread_.join();
    }
    FifoWriter(const FifoWriter&) = delete;
    FifoWriter& operator=(const FifoWriter&) = delete;

    [[nodiscard]] const QString& Path() const { return path_; }
    [[nodiscard]] bool GaveUp() const { return gaveUp_; }

private:
    static constexpr std::chrono::seconds Patience{20};

    void Serve(Writes writes) {
        const QByteArray digits(4096, '0');
        const auto until = std::chrono::steady_clock::now() + Patience;
        while (!done_) {
            if (std::chrono::steady_clock::now() > until) {
                gaveUp_ = true;
                break;
            }
            // Full, or nothing to write: a moment's rest.
            if (writes == Writes::Nothing || ::write(fd_, digits.constData(), static_cast<size_t>(digits.size())) < 0)
                std::this_thread::sleep_for(std::chrono::milliseconds{5});
        }
        ::close(fd_);
    }

    QString path_;
    int fd_ = -1;
    std::atomic<bool> done_ = false;
    std::atomic<bool> gaveUp_ = false;
    std::thread thread_;
};
