// Errors as values for the build-time embedder: a failure is a message that
// the tool prints before it stops the build.
#pragma once

#include <string>

#include <tl/expected.hpp>

namespace stallwise::embedder {

template <typename T>
using Expected = tl::expected<T, std::string>;

inline tl::unexpected<std::string> failure(std::string message) {
    return tl::unexpected<std::string>(std::move(message));
}

}  // namespace stallwise::embedder
