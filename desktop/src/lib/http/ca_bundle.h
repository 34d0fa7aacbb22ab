// Root certificates compiled into the program, so that the HTTP client never
// consults the operating system's certificate store. Both are PEM text.
#pragma once

#include <string_view>

namespace stallwise::http {

// The public roots of the build machine's CA bundle.
std::string_view builtin_root_certificates();

// The extra bundle named at configure time (empty in release builds).
std::string_view compiled_extra_certificates();

// The local stand-in cloud's server certificate (dev and test builds; empty
// in release builds). The webview does not use the program's roots, so this
// is how it loads images, such as an uploaded logo, from the stand-in.
std::string_view compiled_dev_server_certificate();

}  // namespace stallwise::http
