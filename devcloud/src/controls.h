#pragma once
// Fault injection for tests, only with --test-controls: delay, fail or drop
// the reply of the next N requests (optionally only those for one path).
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
  // True when the reply to this (already handled) request must be dropped.
  bool drop_after(const std::string& path);
  void clear();

 private:
  enum class Kind { delay, fail, drop };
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
};

}  // namespace devcloud
