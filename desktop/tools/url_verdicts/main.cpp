// The link check as a filter, for the differential test beside this file:
// reads one JSON string per line (a link as the page would send it) and
// writes one JSON line per input with the check's verdict ("allowed",
// "not_allowed", "invalid") and, when the URL parser reads the text, the
// scheme and host it found (host null when the URL has none).
//   url_verdicts <trusted web domain> < links.jsonl
#include <iostream>
#include <string>

#include "commands/open_external_url.h"
#include "core/json_text.h"
#include "url/url_parser.h"

int main(int argc, char** argv) {
    using namespace stallwise;
    if (argc != 2) {
        std::cerr << "usage: url_verdicts <trusted web domain> < links.jsonl\n";
        return 2;
    }
    const std::string domain = argv[1];
    std::string line;
    while (std::getline(std::cin, line)) {
        const auto text = Json::parse(line, nullptr, false);
        if (!text.is_string()) {
            std::cerr << "not a JSON string: " << line << '\n';
            return 2;
        }
        const auto& url = text.get_ref<const std::string&>();
        const auto checked = check_external_url(url, domain);
        Json out = Json::object();
        out["verdict"] = checked                                          ? "allowed"
                         : checked.error().code == "invalid_external_url" ? "invalid"
                                                                          : "not_allowed";
        if (const auto parsed = url::parse_url(url)) {
            out["scheme"] = parsed->scheme;
            out["host"] = parsed->host ? Json(*parsed->host) : Json(nullptr);
        }
        std::cout << to_json_text(out) << '\n';
    }
    return 0;
}
