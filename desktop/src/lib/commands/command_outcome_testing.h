// For the tests of task commands (those that answer later, on the task
// runtime): their outcome is either the command's own result or a refusal by
// the shell, which no such test expects.
#pragma once

#include <gtest/gtest.h>

#include "commands/commands.h"

namespace stallwise {

// The command's own result; a shell refusal fails the test.
inline Result<Json> command_outcome(const TaskOutcome& outcome) {
    EXPECT_TRUE(outcome.has_value()) << outcome.error();
    if (!outcome) return fail(CommandError{"test", "shell refusal", std::nullopt});
    return *outcome;
}

}  // namespace stallwise
