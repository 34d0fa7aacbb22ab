/*
 * Parses argv words into Options: every option but --test-controls takes the next word as its
 * value, then required fields, the loopback-only host and the port are checked. Finally public_url
 * gets a default and loses trailing slashes.
 */
#include "options.h"

#include <charconv>

namespace devcloud {

tl::expected<Options, std::string> parse_options(const std::vector<std::string>& args) {
    Options options;
    std::string listen;
    for (size_t i = 0; i < args.size(); ++i) {
        const auto& arg = args[i];
        if (arg == "--test-controls") {
            options.test_controls = true;
            continue;
        }
        std::string* target = nullptr;
        if (arg == "--db")
            target = &options.db;
        else if (arg == "--listen")
            target = &listen;
        else if (arg == "--cert")
            target = &options.cert;
        else if (arg == "--key")
            target = &options.key;
        else if (arg == "--seed")
            target = &options.seed;
        else if (arg == "--public-url")
            target = &options.public_url;
        else
            return tl::unexpected("unknown option " + arg);
        // A missing or empty next word is refused, so "--db" alone fails instead of reading past
        // the end.
        if (i + 1 >= args.size() || args[i + 1].empty()) return tl::unexpected(arg + " needs a value");
        *target = args[++i];
    }
    if (options.db.empty()) return tl::unexpected(std::string("--db is required"));
    if (options.cert.empty() || options.key.empty())
        return tl::unexpected(std::string("--cert and --key are required"));
    // Splitting at the last colon keeps "[::1]:8443" as host [::1] and port 8443.
    const auto colon = listen.rfind(':');
    if (listen.empty() || colon == std::string::npos || colon == 0) {
        return tl::unexpected(std::string("--listen needs HOST:PORT"));
    }
    options.host = listen.substr(0, colon);
    // A stand-in with demo passwords and test controls has no business on a
    // network; its certificate names loopback addresses only anyway.
    if (options.host != "localhost" && options.host != "::1" && options.host != "[::1]" &&
        options.host.rfind("127.", 0) != 0) {
        return tl::unexpected("--listen must be a loopback address, not " + options.host);
    }
    // The bracketed IPv6 form is accepted for --listen but stored without brackets.
    if (options.host == "[::1]") options.host = "::1";
    const auto* first = listen.data() + colon + 1;
    const auto* last = listen.data() + listen.size();
    // from_chars must consume the whole rest of the text, so "80x" is refused, and 0 or 99999 fall
    // outside 1 to 65535.
    const auto parsed = std::from_chars(first, last, options.port);
    if (parsed.ec != std::errc() || parsed.ptr != last || options.port < 1 || options.port > 65535) {
        return tl::unexpected("--listen has no valid port: " + listen);
    }
    if (options.public_url.empty()) options.public_url = "https://" + listen;
    while (!options.public_url.empty() && options.public_url.back() == '/') options.public_url.pop_back();
    return options;
}

}  // namespace devcloud
