#pragma once

namespace stallwise {

// Start-up: builds the HTTP client and ApiState, has the application context
// built on its own thread, then gives the main thread to the shell's event
// loop. Never returns: the shell ends the process when the main window closes.
[[noreturn]] void run();

}  // namespace stallwise
