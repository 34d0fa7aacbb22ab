// The cache document as the page hands it over and as it comes back from
// disk: any text either parses or is refused with `cache_invalid`; a parsed
// document writes back out as text that parses to the same value, and
// cache_write followed by cache_read returns it unchanged, as a value and as
// the text the page receives. Written straight from its posted text, a
// document leaves the same file as its tree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "commands/cache_file.h"
#include "commands/commands.h"
#include "core/json_scan.h"
#include "core/json_text.h"
#include "platform/test_env.h"

namespace {

using namespace stallwise;

void require(bool condition) {
    if (!condition) std::abort();
}

platform::TestEnv& test_env() {
    static platform::TestEnv env;
    return env;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto parsed = parse_cache_text(text);
    // The stored-text fast path answers only where the parser agrees, and
    // with exactly the text the tree writes.
    if (auto fast = canonical_json_text(text, kMaxCacheDepth)) {
        require(parsed.has_value());
        require(*fast == to_json_text(*parsed));
    }
    if (!parsed) {
        require(parsed.error().code == "cache_invalid");
        return 0;
    }

    const auto written = to_json_text(*parsed);
    auto again = parse_cache_text(written);
    require(again.has_value());
    require(*again == *parsed);

    auto& env = test_env();
    auto stored = cache_write(env.env, *parsed);
    require(stored.has_value());
    auto read = cache_read(env.env);
    require(read.has_value());
    require(*read == *parsed);
    auto read_text = cache_read_text(env.env);
    require(read_text.has_value());
    require(*read_text == to_json_text(*parsed));
    if (auto from_text = cache_write_text(env.env, text)) {
        require(from_text->has_value());
        auto again_text = cache_read_text(env.env);
        require(again_text.has_value() && *again_text == *read_text);
    }
    return 0;
}
