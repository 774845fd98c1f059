// Test-only and POSIX-only: a pseudo-terminal stands in for a serial port.

#include "SimHosts.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <optional>
#include <stdexcept>
#include <utility>

namespace sim {
namespace {

constexpr int PollMs = 20;

// The speed the link code set on the port, which the terminal keeps for
// whoever asks, though its bytes pass at any speed.
std::optional<int> BaudOf(int terminal) {
    termios settings{};
    if (tcgetattr(terminal, &settings) != 0) return std::nullopt;
    static const std::pair<speed_t, int> speeds[] = {
        {B300, 300},   {B600, 600},     {B1200, 1200},   {B2400, 2400},   {B4800, 4800},
        {B9600, 9600}, {B19200, 19200}, {B38400, 38400}, {B57600, 57600}, {B115200, 115200}};
    for (const auto& [code, baud] : speeds)
        if (cfgetospeed(&settings) == code) return baud;
    return std::nullopt;
}

} // namespace

SimPtyMeter::SimPtyMeter(Line& line) : line_(line) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
        throw std::runtime_error("no pseudo-terminal for the simulated meter");
    device_ = QString::fromLocal8Bit(ptsname(master_));
    slave_ = ::open(ptsname(master_), O_RDWR | O_NOCTTY);
    termios raw{};
    if (slave_ < 0 || tcgetattr(slave_, &raw) != 0) throw std::runtime_error("cannot open the pseudo-terminal");
    cfmakeraw(&raw); // no echo of the meter's replies back to it, no line editing
    tcsetattr(slave_, TCSANOW, &raw);
    thread_.reset(QThread::create([this] { Serve(); }));
    thread_->start();
}

SimPtyMeter::~SimPtyMeter() {
    stop_ = true;
    thread_->wait();
    if (master_ >= 0) ::close(master_);
    ::close(slave_);
}

void SimPtyMeter::Serve() {
    char buffer[512];
    while (!stop_) {
        pollfd watched{master_, POLLIN, 0};
        if (poll(&watched, 1, PollMs) <= 0 || !(watched.revents & POLLIN)) continue;
        const ssize_t count = ::read(master_, buffer, sizeof buffer);
        if (count <= 0) continue;
        for (const Reply& reply : line_.Receive(QByteArray(buffer, static_cast<qsizetype>(count)), BaudOf(slave_))) {
            Play(reply, [&](const QByteArray& bytes) {
                if (::write(master_, bytes.constData(), static_cast<size_t>(bytes.size())) < 0) return;
            });
            if (reply.dropAfter) {
                // The far end of the line is gone, as when a USB adapter is pulled.
                ::close(master_);
                master_ = -1;
                return;
            }
        }
    }
}

} // namespace sim
