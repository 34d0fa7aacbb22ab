// The webview shell on GTK 3 + WebKitGTK: the main window, the embedded
// content under the "stallwise" scheme, the IPC bridge and, in test builds,
// WebDriver automation.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "context/app_context.h"
#include "context/embedded.h"
#include "dispatch/dispatch_command.h"
#include "runtime/task_runtime.h"

namespace stallwise::shell {

// The scheme and host of the embedded content: pages load from
// stallwise://localhost/.
inline constexpr std::string_view kScheme = "stallwise";
inline constexpr std::string_view kHost = "localhost";

// What the shell serves and shows; built once on the context thread.
struct ShellContext {
    std::span<const embedded::AssetEntry> assets;
    std::span<const std::string_view> global_script_hashes;
    std::span<const embedded::PageScriptHashes> page_script_hashes;
    std::span<const std::uint8_t> window_icon_rgba;  // 32 x 32 straight RGBA
    std::string content_policy;                      // before script-src is added
    bool insert_script_sources = true;               // add 'self', nonces and hashes when serving
    const context::WindowConfig* window = nullptr;   // the window "main"
};

struct ShellSetup {
    ShellContext context;
    // Called once on the main thread after GTK is initialised and before the
    // first call can arrive: the command bodies, alive for the process.
    std::function<const dispatch::CommandBodies&()> commands;
    runtime::TaskRuntime* runtime = nullptr;  // alive for the process
};

// Creates the window "main" and runs the GTK main loop. When the window
// closes the process ends from inside the loop, so this returns only when the
// shell could not be built, with the reason.
std::string run_webview_shell(ShellSetup setup);

}  // namespace stallwise::shell
