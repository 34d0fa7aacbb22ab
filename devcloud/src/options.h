#pragma once
// Command line: devcloud --db FILE --listen HOST:PORT --cert FILE --key FILE
//               [--seed FILE] [--test-controls] [--public-url URL]
#include <string>
#include <vector>

#include <tl/expected.hpp>

namespace devcloud {

struct Options {
    std::string db;
    std::string host;
    int port = 0;
    std::string cert;
    std::string key;
    std::string seed;
    std::string public_url;  // default: https://HOST:PORT
    bool test_controls = false;
};

tl::expected<Options, std::string> parse_options(const std::vector<std::string>& args);

}  // namespace devcloud
