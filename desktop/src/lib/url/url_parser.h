// The part of the URL Standard's basic URL parser the program's link check
// needs: an absolute URL (no base URL, no state override) read into its
// scheme and host. Every step that can make the standard's parser fail is
// followed, for special and other schemes alike, so that a text this parser
// accepts is exactly a text a browser's URL parser accepts; the path, query
// and fragment, which never fail, are only skipped over.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace stallwise::url {

struct ParsedUrl {
    std::string scheme;               // lower-case, without the ":"
    std::optional<std::string> host;  // serialized (see parse_host); nullopt when the URL has no host
};

// nullopt where the standard's parser returns failure. `text` is UTF-8; a
// NUL byte is a code point like any other and never ends the text.
std::optional<ParsedUrl> parse_url(std::string_view text);

}  // namespace stallwise::url
