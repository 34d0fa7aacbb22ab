/*
 * Keeps a mutex-guarded list of test fault rules and a log of applied sync change bodies. add
 * validates a control request into a Rule and appends it; before, late_after and drop_after each
 * consume the first rule of their kinds that matches a request path, decrementing its count and
 * removing it at zero. take does that matching and expects its caller to hold m_mutex already. The
 * applied log grows through record_applied and is read back or emptied by applied and
 * forget_applied.
 */
#include "controls.h"

namespace devcloud {

Checked<std::string> Controls::add(const std::string& action, const json& body) {
    // Defaults are one use, any path and no delay; the kind is set below.
    Rule rule{Kind::delay, 1, "", std::chrono::milliseconds(0), {}};
    if (action == "delay") {
        rule.kind = Kind::delay;
    } else if (action == "fail") {
        rule.kind = Kind::fail;
    } else if (action == "late") {
        rule.kind = Kind::late;
    } else if (action == "drop") {
        rule.kind = Kind::drop;
    } else {
        return tl::unexpected(refusal(404, "not_found", "Unknown control \"" + action + "\"."));
    }
    if (auto it = body.find("count"); it != body.end()) {
        // count must be an integer from 1 to 1000; count 0, 1.5 or a string is refused with 422.
        if (!it->is_number_integer() || it->get<long long>() < 1 || it->get<long long>() > 1000) {
            return tl::unexpected(refusal(422, "validation_failed", "count must be a whole number from 1 to 1000."));
        }
        rule.remaining = it->get<long long>();
    }
    if (auto it = body.find("path"); it != body.end()) {
        if (!it->is_string()) return tl::unexpected(refusal(422, "validation_failed", "path must be text."));
        rule.path = it->get<std::string>();
    }
    if (rule.kind == Kind::delay || rule.kind == Kind::late) {
        const auto it = body.find("ms");
        // Only delay and late rules need ms; fail and drop rules ignore it.
        if (it == body.end() || !it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() > 120000) {
            return tl::unexpected(refusal(422, "validation_failed", "ms must be a whole number from 0 to 120000."));
        }
        rule.delay = std::chrono::milliseconds(it->get<long long>());
    }
    if (rule.kind == Kind::fail) {
        const auto status = body.find("status");
        if (status == body.end() || !status->is_number_integer() || status->get<long long>() < 200 ||
            status->get<long long>() > 599) {
            return tl::unexpected(refusal(422, "validation_failed", "status must be a whole number from 200 to 599."));
        }
        rule.reply.status = status->get<int>();
        // `raw` sends text as it is (to fake a proxy's HTML page or an empty
        // body); `body` sends any JSON value.
        if (auto raw = body.find("raw"); raw != body.end()) {
            if (!raw->is_string()) return tl::unexpected(refusal(422, "validation_failed", "raw must be text."));
            rule.reply.body = raw->get<std::string>();
            rule.reply.content_type = "text/html; charset=utf-8";
        } else if (auto reply = body.find("body"); reply != body.end()) {
            rule.reply.body = to_text(*reply);
            rule.reply.content_type = "application/json";
        } else {
            // With neither raw nor body, the canned reply is a standard refusal envelope with the
            // chosen status and the code injected_failure.
            rule.reply.body = to_text(refusal(rule.reply.status, "injected_failure", "Injected failure.").body);
            rule.reply.content_type = "application/json";
        }
    }
    // Validation runs unlocked; only the append needs the mutex.
    std::lock_guard lock(m_mutex);
    m_rules.push_back(std::move(rule));
    return action;
}

bool Controls::take(Kind kind, const std::string& path, Rule* taken) {
    for (auto it = m_rules.begin(); it != m_rules.end(); ++it) {
        // Rules are tried oldest first, and a rule with an empty path matches every path.
        if (it->kind != kind || (!it->path.empty() && it->path != path)) continue;
        *taken = *it;
        // The rule is copied before a possible erase, so taken stays valid, and returning right
        // after erase keeps the iterator from being used again.
        if (--it->remaining <= 0) m_rules.erase(it);
        return true;
    }
    return false;
}

Controls::Before Controls::before(const std::string& path) {
    std::lock_guard lock(m_mutex);
    Before out;
    Rule rule;
    if (take(Kind::delay, path, &rule)) out.delay = rule.delay;
    // One request can consume a delay rule and a fail rule together.
    if (take(Kind::fail, path, &rule)) out.fail = rule.reply;
    return out;
}

std::chrono::milliseconds Controls::late_after(const std::string& path) {
    std::lock_guard lock(m_mutex);
    Rule rule;
    return take(Kind::late, path, &rule) ? rule.delay : std::chrono::milliseconds(0);
}

bool Controls::drop_after(const std::string& path) {
    std::lock_guard lock(m_mutex);
    Rule rule;
    return take(Kind::drop, path, &rule);
}

void Controls::clear() {
    std::lock_guard lock(m_mutex);
    m_rules.clear();
}

void Controls::record_applied(std::string body) {
    std::lock_guard lock(m_mutex);
    m_applied.push_back(std::move(body));
}

std::vector<std::string> Controls::applied() {
    std::lock_guard lock(m_mutex);
    return m_applied;
}

void Controls::forget_applied() {
    std::lock_guard lock(m_mutex);
    m_applied.clear();
}

}  // namespace devcloud
