/*
 * Serves the test controls under /__control/, to loopback callers only. The action is the tail of
 * the path. The handler answers clear, applied and reset itself. Any other action goes, with the
 * JSON body, to ctx.controls.add, which returns either the name of the control it set or a
 * refusal. Reset clears the controls, forgets the recorded changes and wipes business data in one
 * store transaction.
 */
#include "routes/routes.h"

namespace devcloud {
namespace {

// Only these three exact strings count; other 127.x addresses or spellings are refused.
bool is_loopback(const std::string& address) {
    return address == "127.0.0.1" || address == "::1" || address == "::ffff:127.0.0.1";
}

}  // namespace

// POST /__control/{delay,fail,late,drop,clear,reset,applied}; see devcloud/README.md.
std::optional<Reply> route_control(Context& ctx, const httplib::Request& req, httplib::Response&) {
    // Checked before the body is parsed, so a remote caller gets 403 whatever it sends.
    if (!is_loopback(req.remote_addr)) {
        return refusal(403, "forbidden", "Test controls answer on the loopback interface only.");
    }
    auto body = json_object_body(req, true);
    if (!body) return body.error();
    // This is a prefix route, so /__control/delay gives "delay"; an action not matched below falls
    // through to controls.add.
    const auto action = req.path.substr(std::string_view("/__control/").size());
    if (action == "clear") {
        ctx.controls.clear();
        return ok(nullptr, "Controls cleared.");
    }
    if (action == "applied") {
        json changes = json::array();
        for (auto& text : ctx.controls.applied()) changes.push_back(std::move(text));
        return ok(json{{"changes", std::move(changes)}}, "Changes applied since the last reset.");
    }
    if (action == "reset") {
        // Controls and the applied log are cleared before the data, so a later "applied" lists
        // only changes made after this reset.
        ctx.controls.clear();
        ctx.controls.forget_applied();
        ctx.store.transaction([&] { ctx.store.reset_business_data(); });
        return ok(nullptr, "Business data reset.");
    }
    auto added = ctx.controls.add(action, *body);
    if (!added) return added.error();
    return ok(nullptr, "Control \"" + *added + "\" set.");
}

}  // namespace devcloud
