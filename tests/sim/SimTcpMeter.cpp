/*
 * Serves a Line over loopback TCP, one connection at a time, with blocking calls on a thread of
 * its own. The constructor starts Serve and waits until it has published a port or set stop_ for a
 * failed listen. The destructor sets stop_ and joins, so the Line must outlive the host.
 */
#include "SimHosts.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <memory>
#include <stdexcept>

namespace sim {
namespace {

constexpr int PollMs = 20; // how soon the host notices that it should stop

} // namespace

quint16 ClosedLoopbackPort() {
    QTcpServer listener;
    if (!listener.listen(QHostAddress::LocalHost, 0)) throw std::runtime_error("no free port on 127.0.0.1");
    return listener.serverPort();
}

SimTcpMeter::SimTcpMeter(Line& line) : line_(line), thread_(QThread::create([this] { Serve(); })) {
    thread_->start();
    while (port_ == 0 && !stop_) QThread::yieldCurrentThread();
    if (stop_) {
        // The destructor does not run after a throw here, and a QThread must have finished before
        // it is destroyed.
        thread_->wait();
        throw std::runtime_error("the simulated meter cannot listen on 127.0.0.1");
    }
}

SimTcpMeter::~SimTcpMeter() {
    stop_ = true;
    thread_->wait();
}

QString SimTcpMeter::HostPort() const { return QStringLiteral("127.0.0.1:%1").arg(Port()); }

// Blocking calls on the host's own thread: it needs no event loop.
void SimTcpMeter::Serve() {
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0)) {
        stop_ = true;
        return;
    }
    port_ = server.serverPort();
    while (!stop_) {
        if (!server.waitForNewConnection(PollMs)) continue;
        const std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
        bool dropped = false;
        while (!stop_ && !dropped && socket->state() == QAbstractSocket::ConnectedState) {
            // Bytes already buffered are taken at once; waiting for new ones first could leave
            // them unanswered.
            if (socket->bytesAvailable() == 0 && !socket->waitForReadyRead(PollMs)) continue;
            for (const Reply& reply : line_.Receive(socket->readAll())) {
                Play(reply, [&](const QByteArray& bytes) {
                    socket->write(bytes);
                    socket->waitForBytesWritten(PollMs);
                });
                if (reply.dropAfter) {
                    // Later replies are discarded with the connection, but the server goes on
                    // listening, so the master can connect again.
                    socket->abort();
                    dropped = true;
                    break;
                }
            }
        }
    }
}

} // namespace sim
