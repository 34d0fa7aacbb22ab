#pragma once
// Fault injection for tests, only with --test-controls: delay, fail, hold
// back or drop the reply of the next N requests (optionally only those for
// one path); and the log of sync changes carried out, so a test can check
// what the cloud applied rather than what a client tried to send.
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "body.h"

namespace devcloud {

struct FailReply {
    int status = 500;
    std::string body;
    std::string content_type;
};

class Controls {
public:
    // What to do before routing: how long to wait, and a canned reply, if any.
    struct Before {
        std::chrono::milliseconds delay{0};
        std::optional<FailReply> fail;
    };

    Checked<std::string> add(const std::string& action, const json& body);
    Before before(const std::string& path);
    // How long the reply to this (already handled) request waits before it is
    // sent: the client may give up and send it again meanwhile.
    std::chrono::milliseconds late_after(const std::string& path);
    // True when the reply to this (already handled) request must be dropped.
    bool drop_after(const std::string& path);
    void clear();

    // The body of every sync change carried out since the last reset, in the
    // order they were applied (call it inside the change's transaction).
    void record_applied(std::string body);
    std::vector<std::string> applied();
    void forget_applied();

private:
    enum class Kind { delay, fail, late, drop };
    struct Rule {
        Kind kind;
        long long remaining;
        std::string path;  // empty = any path
        std::chrono::milliseconds delay{0};
        FailReply reply;
    };
    bool take(Kind kind, const std::string& path, Rule* taken);

    std::mutex m_mutex;
    std::vector<Rule> m_rules;
    std::vector<std::string> m_applied;
};

}  // namespace devcloud
