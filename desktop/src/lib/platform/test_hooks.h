// Test-flavour hooks that let automated tests answer the native dialogs and
// observe the browser launcher without a person. They exist only when the
// build is the test flavour, and even there each stays off until a test sets
// its environment variable:
//   STALLWISE_TEST_DIALOG_ANSWER  "cancel", or the path every dialog answers
//   STALLWISE_TEST_DIALOG_LOG     file that receives one JSON line per dialog
//   STALLWISE_TEST_LAUNCH_LOG     file that receives one JSON line per launch,
//                                 instead of starting the browser
//   STALLWISE_TEST_PAGE_PROBE     a script file the shell runs in the page at
//                                 document start, with the page's console
//                                 written out (WebKit puts it on stderr);
//                                 benchmarks time a launch without WebDriver
//                                 with it
// In other flavours every function here is a constant "no hook".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_dialogs.h"

namespace stallwise::platform {

enum class DialogKind { save, open };

// The preset answer when the dialog hook is on, after logging the request.
std::optional<DialogResult> dialog_answer_from_test_hook(DialogKind kind, std::string_view title,
                                                         std::string_view suggested_name,
                                                         const std::vector<FileFilter>& filters);

// True when the launch hook is on and took the URL (recorded, not opened).
// The error side is the text of a failed log write.
std::optional<tl::expected<void, std::string>> launch_through_test_hook(std::string_view uri);

// The probe script's text when the page-probe hook is on (an unreadable file
// gives an empty script).
std::optional<std::string> page_probe_from_test_hook();

}  // namespace stallwise::platform
