#pragma once
// What a host carries bytes to: one simulated meter, or a bus of them.

#include <QByteArray>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace sim {

// Bytes to send, how to pace them, and whether the line goes away after them.
struct Reply {
    QByteArray bytes;
    std::chrono::milliseconds gap{0}; // after each byte
    bool dropAfter = false;
    std::chrono::milliseconds delay{0}; // before the first byte
};

class Line {
public:
    virtual ~Line() = default;
    // Bytes from the master; the replies to the complete requests among them.
    // lineBaud: the speed the master's port is set to, where the host knows
    // it (a pseudo-terminal); a meter at another speed hears only noise.
    virtual std::vector<Reply> Receive(const QByteArray& bytes, std::optional<int> lineBaud = std::nullopt) = 0;
};

// Sends the reply through `write`, byte by byte when it is paced.
void Play(const Reply& reply, const std::function<void(const QByteArray&)>& write);

} // namespace sim
