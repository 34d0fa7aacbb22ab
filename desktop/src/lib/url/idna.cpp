/*
 * Converts a UTF-8 domain to ASCII in one of two ways. A pure-ASCII domain with no label beginning
 * "xn--" is only lower-cased. Everything else goes through a single ICU UTS #46 processor, which
 * is opened on first use and kept for the rest of the process. If ICU cannot open that processor,
 * every domain that needs it is refused.
 */
#include "url/idna.h"

#include <algorithm>
#include <memory>

#include <unicode/uidna.h>

#include "core/ascii.h"

namespace stallwise::url {
namespace {

bool is_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool has_ace_label(std::string_view lower) {
    std::size_t start = 0;
    for (;;) {
        // Each label start is tested: first position 0, then each position after a dot. The text
        // is already lower-cased, so "XN--" counts too.
        if (lower.substr(start).starts_with("xn--")) return true;
        const std::size_t dot = lower.find('.', start);
        if (dot == std::string_view::npos) return false;
        start = dot + 1;
    }
}

struct IdnaClose {
    void operator()(UIDNA* idna) const { uidna_close(idna); }
};

// ICU's UTS #46 processor with the standard's settings. ICU has no switch for
// CheckHyphens or VerifyDnsLength: it always checks them, and
// kIgnoredErrors drops what it finds.
const UIDNA* processor() {
    // A function-local static is initialised once, even with concurrent first callers. A failed
    // open stores nullptr and is never retried.
    static const std::unique_ptr<UIDNA, IdnaClose> idna = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<UIDNA, IdnaClose> opened(
            uidna_openUTS46(UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ, &status));
        return U_SUCCESS(status) ? std::move(opened) : nullptr;
    }();
    return idna.get();
}

constexpr std::uint32_t kIgnoredErrors = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG |
                                         UIDNA_ERROR_DOMAIN_NAME_TOO_LONG | UIDNA_ERROR_LEADING_HYPHEN |
                                         UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

}  // namespace

std::optional<std::string> domain_to_ascii(std::string_view domain) {
    if (is_ascii(domain)) {
        std::string lower = ascii::to_lower(domain);
        if (!has_ace_label(lower)) {
            // An empty ASCII domain is refused here, just as an empty ICU result is refused below.
            if (lower.empty()) return std::nullopt;
            return lower;
        }
    }
    const UIDNA* idna = processor();
    if (idna == nullptr || domain.size() > INT32_MAX / 4) return std::nullopt;
    // Four output bytes per input byte plus slack is only a first guess; the loop grows the buffer
    // when ICU asks for more.
    std::string out(domain.size() * 4 + 64, '\0');
    for (;;) {
        UErrorCode status = U_ZERO_ERROR;
        UIDNAInfo info = UIDNA_INFO_INITIALIZER;
        const int32_t length = uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<int32_t>(domain.size()),
                                                      out.data(), static_cast<int32_t>(out.size()), &info, &status);
        // On overflow ICU returns the length it needs, so the buffer is resized to that and the
        // conversion is repeated.
        if (status == U_BUFFER_OVERFLOW_ERROR && static_cast<std::size_t>(length) > out.size()) {
            out.resize(static_cast<std::size_t>(length));
            continue;
        }
        // Hyphen, empty-label and length errors are dropped because the standard turns those
        // checks off. Any other error, such as a bidi or joiner failure, or an empty result,
        // refuses the domain.
        if (U_FAILURE(status) || (info.errors & ~kIgnoredErrors) != 0 || length <= 0) return std::nullopt;
        out.resize(static_cast<std::size_t>(length));
        return out;
    }
}

}  // namespace stallwise::url
