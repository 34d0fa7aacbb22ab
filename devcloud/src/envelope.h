#pragma once
// Every reply body is one envelope: {success, data, message, errors:{code:[…]}}.
// The desktop client decides success by status and `success`, and takes the
// first element of errors.code as its error code, so refusals always carry one.
#include <nlohmann/json.hpp>
#include <string>

namespace devcloud {

using nlohmann::json;

struct Reply {
  int status = 200;
  json body;
};

Reply ok(json data, std::string message);
Reply refusal(int status, std::string code, std::string message);

// Compact JSON text; invalid UTF-8 (never accepted on input) is replaced
// rather than thrown on, so writing a reply cannot fail.
std::string to_text(const json& value);

}  // namespace devcloud
