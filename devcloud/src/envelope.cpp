#include "envelope.h"

namespace devcloud {

Reply ok(json data, std::string message) {
  return Reply{200, json{{"success", true},
                         {"data", std::move(data)},
                         {"message", std::move(message)},
                         {"errors", json{{"code", json::array()}}}}};
}

Reply refusal(int status, std::string code, std::string message) {
  return Reply{status, json{{"success", false},
                            {"data", nullptr},
                            {"message", std::move(message)},
                            {"errors", json{{"code", json::array({std::move(code)})}}}}};
}

std::string to_text(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace devcloud
