// What the vendor reads when a request to Stallwise Cloud could not be made:
// one short sentence per kind of failure, the message of `network_error`.
// The client library's own words go to the standard error stream instead.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "http/http_client.h"

namespace stallwise::http {

inline constexpr std::array<std::pair<FailureKind, std::string_view>, 5> kFailureSentences{{
    {FailureKind::unreachable, "Stallwise Cloud could not be reached. Check your internet connection."},
    {FailureKind::timed_out, "The connection to Stallwise Cloud timed out. Try again in a moment."},
    {FailureKind::insecure, "A secure connection to Stallwise Cloud could not be made."},
    {FailureKind::too_many_redirects, "Stallwise Cloud redirected the request too many times."},
    {FailureKind::not_built, "The request to Stallwise Cloud could not be built."},
}};

constexpr std::string_view failure_sentence(FailureKind kind) {
    for (const auto& [listed, sentence] : kFailureSentences) {
        if (listed == kind) return sentence;
    }
    return kFailureSentences.front().second;
}

}  // namespace stallwise::http
