// Errors as values: every fallible operation of the native layer returns a
// Result. The error side is a CommandError, the value that own commands hand
// back to the page.
#pragma once

#include <tl/expected.hpp>

#include "core/command_error.h"

namespace stallwise {

template <typename T>
using Result = tl::expected<T, CommandError>;

inline tl::unexpected<CommandError> fail(CommandError error) { return tl::unexpected<CommandError>(std::move(error)); }

}  // namespace stallwise
