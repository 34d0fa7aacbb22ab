// The libcurl implementation of the one HTTP client.
#pragma once

#include <memory>
#include <string>

#include <tl/expected.hpp>

#include "http/http_client.h"

namespace stallwise::http {

// Largest reply body the client reads; a larger one fails the body read.
inline constexpr std::size_t kMaxReplyBytes = 64u * 1024u * 1024u;

// The product's settings, with the extra certificates compiled into this
// build (a dev or test build's local cloud CA; nothing in release builds).
ClientSettings product_client_settings();

// Builds the client: HTTPS only (redirects included), TLS 1.2 or newer,
// HTTP/2 when the server offers it, certificates checked against the
// compiled-in roots plus settings.extra_ca_pem only, no cookies, proxies from
// the usual environment variables. The error is libcurl's text when it cannot
// be initialised.
tl::expected<std::shared_ptr<HttpClient>, std::string> make_http_client(const ClientSettings& settings);

}  // namespace stallwise::http
