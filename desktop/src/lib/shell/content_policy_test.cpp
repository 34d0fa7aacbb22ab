/*
 * Checks compose_content_policy against a table of cases. Each case gives a starting policy text,
 * the nonces and hashes to add, and the exact text expected. The cases pin where a new script-src
 * goes, the order of sources inside it, that an existing directive is extended rather than added
 * twice, and that style sources go to style-src.
 */
#include "shell/content_policy.h"

#include <gtest/gtest.h>

namespace stallwise::shell {
namespace {

// Two global hashes and one page hash, so the global-then-page order is visible in the composed
// directive.
const std::string_view kGlobal[] = {"'sha256-AAA='", "'sha256-BBB='"};
const std::string_view kPage[] = {"'sha256-PPP='"};

// The compiled-in policy's form (its own text is checked with the context).
const std::string kBase =
    "default-src 'self'; img-src 'self' asset: data: https://api.example.test; style-src 'self' 'unsafe-inline'; "
    "font-src 'self' data:; connect-src ipc: http://ipc.localhost";

TEST(ContentPolicy, ComposesScriptSource) {
    const std::string& base = kBase;
    struct Case {
        const char* what;
        std::string policy;
        PolicySources sources;
        std::string expected;
    };
    // In the "no source repeated" case kGlobal is passed as both the global and the page hashes.
    // Since 'sha256-AAA=' and 'self' are already present and stay where they stand, only
    // 'sha256-BBB=' is appended, and only once.
    const Case cases[] = {
        {"created after the base directives: self, nonces, global then page hashes", base,
         PolicySources{{"42", "7"}, kGlobal, kPage, {}, {}},
         base + "; script-src 'self' 'nonce-42' 'nonce-7' 'sha256-AAA=' 'sha256-BBB=' 'sha256-PPP='"},
        {"hashes only", base, PolicySources{{}, kGlobal, {}, {}, {}},
         base + "; script-src 'self' 'sha256-AAA=' 'sha256-BBB='"},
        {"nothing to add leaves the policy alone", base, PolicySources{}, base},
        {"an existing directive is extended, self put first",
         "default-src 'self'; script-src 'wasm-unsafe-eval'; img-src data:", PolicySources{{}, kGlobal, {}, {}, {}},
         "default-src 'self'; script-src 'self' 'wasm-unsafe-eval' 'sha256-AAA=' 'sha256-BBB='; img-src data:"},
        {"no source repeated", "script-src 'sha256-AAA=' 'self'", PolicySources{{}, kGlobal, kGlobal, {}, {}},
         "script-src 'sha256-AAA=' 'self' 'sha256-BBB='"},
        {"stray blanks and empty directives tolerated", "  default-src  'self' ;; ",
         PolicySources{{"1"}, {}, {}, {}, {}}, "default-src 'self'; script-src 'self' 'nonce-1'"},
        {"style sources go to style-src", base, PolicySources{{}, {}, {}, {"9"}, kPage},
         "default-src 'self'; img-src 'self' asset: data: https://api.example.test; "
         "style-src 'self' 'unsafe-inline' 'nonce-9' 'sha256-PPP='; font-src 'self' data:; "
         "connect-src ipc: http://ipc.localhost"},
    };
    for (const auto& c : cases) EXPECT_EQ(compose_content_policy(c.policy, c.sources), c.expected) << c.what;
}

}  // namespace
}  // namespace stallwise::shell
