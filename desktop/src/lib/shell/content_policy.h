// The Content-Security-Policy header sent with every HTML page. The base
// policy is compiled in (context::kAppConfig) and names no script-src; the
// directive is composed when a page is served, from the nonces of the
// shell's own injected scripts and the build's script hashes.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace stallwise::shell {

struct PolicySources {
    std::vector<std::string> script_nonces;  // decimal numbers
    std::span<const std::string_view> global_script_hashes;
    std::span<const std::string_view> page_script_hashes;
    std::vector<std::string> style_nonces;
    std::span<const std::string_view> style_hashes;
};

// Adds the sources to `policy`: when a directive has any, it is taken (or
// appended when absent), "'self'" is put first if missing, then each nonce
// as 'nonce-<n>', then the global and the page hashes. A source already in
// the directive is not repeated. A directive without sources is left as is.
std::string compose_content_policy(std::string_view policy, const PolicySources& sources);

}  // namespace stallwise::shell
