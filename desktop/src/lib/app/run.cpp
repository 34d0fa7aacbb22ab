#include "app/run.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "commands/commands.h"
#include "config/build_config.h"
#include "context/app_context.h"
#include "context/embedded.h"
#include "core/api_state.h"
#include "dispatch/cache_prefetch.h"
#include "dispatch/dispatch_command.h"
#include "http/http_client_curl.h"
#include "platform/platform_services.h"
#include "runtime/task_runtime.h"
#include "shell/webview_shell_gtk.h"

namespace stallwise {
namespace {

constexpr std::size_t kContextStackBytes = 8u * 1024u * 1024u;

// A fatal stop: the message (and the underlying error), then abort at once.
// Nothing is unwound, flushed or saved.
[[noreturn]] void fatal(const char* message, const std::string& cause = {}) {
    if (cause.empty())
        std::fprintf(stderr, "%s\n", message);
    else
        std::fprintf(stderr, "%s: %s\n", message, cause.c_str());
    std::abort();
}

// Runs on the context thread: copies the constant configuration into what
// the shell keeps. It has no failing input.
shell::ShellContext build_context() {
    shell::ShellContext context;
    context.assets = embedded::kAssets;
    context.global_script_hashes = embedded::kGlobalScriptHashes;
    context.page_script_hashes = embedded::kPageScriptHashes;
    context.window_icon_rgba = embedded::kWindowIconRgba;
    context.content_policy = std::string(context::kAppConfig.content_security_policy);
    context.insert_script_sources = context::kAppConfig.insert_script_sources;
    context.window = context::find_window("main");
    return context;
}

void* context_thread(void* out) {
    pthread_setname_np(pthread_self(), "app-context");
    auto& context = *static_cast<shell::ShellContext*>(out);
    context = build_context();
    // The configuration is compiled in; a build without the main window is
    // broken beyond recovery.
    if (!context.window) fatal("the application context has no window \"main\"");
    return nullptr;
}

shell::ShellContext build_context_on_large_stack() {
    shell::ShellContext context;
    pthread_attr_t attr;
    if (int error = pthread_attr_init(&attr); error != 0)
        fatal("unable to create thread with 8MiB stack", std::strerror(error));
    pthread_t thread;
    int error = pthread_attr_setstacksize(&attr, kContextStackBytes);
    if (error == 0) error = pthread_create(&thread, &attr, context_thread, &context);
    pthread_attr_destroy(&attr);
    if (error != 0) fatal("unable to create thread with 8MiB stack", std::strerror(error));
    if (int joined = pthread_join(thread, nullptr); joined != 0)
        fatal("unable to create thread with 8MiB stack", std::strerror(joined));
    return context;
}

}  // namespace

void run() {
    // 1. The one HTTP client.
    auto client = http::make_http_client(http::product_client_settings());
    if (!client) fatal("failed to create secure HTTP client", client.error());

    // 2-3. The application state, owned by the shell for the process.
    auto* api = new ApiState{};
    api->base_url = std::string("https://") + config::kApiHost + "/api/v1";
    api->client = std::move(*client);

    // 5-7. The application context, built on its own thread.
    shell::ShellContext context = build_context_on_large_stack();

    // 4, 8. The command handler and the shell. The platform objects need GTK
    // initialised, so the shell asks for the commands once it is.
    auto* runtime = new runtime::GlibTaskRuntime(runtime::default_worker_count());
    shell::ShellSetup setup;
    setup.context = std::move(context);
    setup.runtime = runtime;
    setup.commands = [api, runtime]() -> const dispatch::CommandBodies& {
        auto* services = new platform::PlatformServices(platform::make_platform_services());
        auto* env =
            new CommandEnv{*api, *services->app_data, *services->credentials, *services->dialogs, *services->launcher};
        // The shell asks for the commands before it starts WebKit: the cache
        // is read meanwhile, ready for the page's first cache_read.
        static const dispatch::CommandBodies bodies = [env, runtime] {
            auto bound = dispatch::bind_commands(*env);
            dispatch::prefetch_cache_read(bound, *runtime);
            return bound;
        }();
        return bodies;
    };
    const std::string error = shell::run_webview_shell(std::move(setup));
    fatal("error while running Stallwise", error);
}

}  // namespace stallwise
