// cache_write and cache_read through the native layer, as the page reaches
// them: the posted message (for cache_write the split form the bridge posts:
// the message, and the document as its own text) is parsed, dispatched to the
// real command (real per-user folder under XDG_DATA_HOME, fsync and rename
// included) and the answer is turned into the JSON text the page receives.
// The stages of a write are also timed on their own.
//
//   stallwise_cache_bench --runs 15 --data-home DIR FILE...
// Prints one line per file and direction: median, min and max milliseconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "commands/cache_file.h"
#include "commands/commands.h"
#include "core/json_scan.h"
#include "ipc/posted_json.h"
#include "platform/file_io.h"
#include "dispatch/dispatch_command.h"
#include "platform/app_data_dir.h"
#include "platform/credential_store_memory.h"
#include "platform/test_doubles.h"
#include "runtime/task_runtime.h"
#include "shell/bridge_message.h"

namespace {

using namespace stallwise;
using Clock = std::chrono::steady_clock;

// The cache commands are synchronous: nothing is ever spawned.
class InlineRuntime final : public runtime::TaskRuntime {
public:
    void spawn(std::function<void()> work) override { work(); }
    void to_main(std::function<void()> work) override { work(); }
};

struct Figures {
    double median;
    double min;
    double max;
};

Figures figures(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    const double median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
    return {median, samples.front(), samples.back()};
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Sends one posted message through parsing and dispatch; the answer text, or
// exits on a refusal (a benchmark of a failing command measures nothing).
std::string call(const std::string& message, const dispatch::CommandBodies& bodies, runtime::TaskRuntime& rt,
                 const std::string* document = nullptr) {
    auto parsed = document ? shell::parse_bridge_message(message, ipc::RawArgument{"cache", *document, nullptr})
                           : shell::parse_bridge_message(message);
    if (!parsed) {
        std::cerr << "message refused: " << parsed.error() << "\n";
        std::exit(2);
    }
    std::string answer;
    bool ok = false;
    const bool known = dispatch::dispatch_command({parsed->cmd, std::move(parsed->args),
                                                   [&](dispatch::Answer a) {
                                                       ok = a.has_value();
                                                       answer = ok ? *a : a.error();
                                                   },
                                                   std::move(parsed->raw)},
                                                  bodies, rt);
    if (!known || !ok) {
        std::cerr << parsed->cmd << " failed: " << answer << "\n";
        std::exit(2);
    }
    return answer;
}

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void print(const std::string& name, const Figures& f, double target) {
    char line[256];
    std::snprintf(line, sizeof line, "%-52s median %.1f ms  (min %.1f, max %.1f)", name.c_str(), f.median, f.min,
                  f.max);
    std::cout << line;
    if (target > 0) std::cout << "  target <= " << target << " ms: " << (f.median <= target ? "met" : "MISSED");
    std::cout << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 15;
    std::string data_home;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--data-home" && i + 1 < argc)
            data_home = argv[++i];
        else
            files.push_back(arg);
    }
    if (data_home.empty() || files.empty()) {
        std::cerr << "usage: stallwise_cache_bench [--runs N] --data-home DIR FILE...\n";
        return 2;
    }
    std::filesystem::create_directories(data_home);
    ::setenv("XDG_DATA_HOME", std::filesystem::absolute(data_home).c_str(), 1);

    ApiState api;
    platform::XdgAppDataDir app_data("app.stallwise.bench");
    platform::MemoryCredentialStore credentials;
    platform::ScriptedFileDialogs dialogs;
    platform::RecordingUrlLauncher launcher;
    CommandEnv env{api, app_data, credentials, dialogs, launcher};
    const auto bodies = dispatch::bind_commands(env);
    InlineRuntime rt;

    for (const auto& file : files) {
        const std::string document = read_file(file);
        const std::string write_message = R"({"cmd":"cache_write","args":{}})";
        const std::string read_message = R"({"cmd":"cache_read","args":{}})";
        const double mb = static_cast<double>(document.size()) / 1e6;
        std::vector<double> writes;
        std::vector<double> reads;
        std::vector<double> passes;
        std::vector<double> stores;
        for (int i = -1; i < runs; ++i) {  // the first round warms up
            auto start = Clock::now();
            call(write_message, bodies, rt, &document);
            const double write_ms = ms_since(start);
            start = Clock::now();
            const std::string answer = call(read_message, bodies, rt);
            const double read_ms = ms_since(start);
            if (answer.size() < document.size() / 2) {
                std::cerr << "cache_read answered less than was written\n";
                return 2;
            }
            // The write's two stages on their own: the one pass that checks
            // the text and gives its stored form, and the durable replace.
            start = Clock::now();
            const auto stored = canonical_json_text(document, kMaxCacheDepth);
            const double pass_ms = ms_since(start);
            if (!stored) {
                std::cerr << "the document has no stored form\n";
                return 2;
            }
            const auto folder = std::filesystem::path(data_home) / "stages";
            std::filesystem::create_directories(folder);
            start = Clock::now();
            if (!platform::write_whole_file(folder / "c.tmp", *stored, true) ||
                !platform::replace_file(folder / "c.tmp", folder / "c.json")) {
                std::cerr << "stage write failed\n";
                return 2;
            }
            const double store_ms = ms_since(start);
            if (i >= 0) {
                writes.push_back(write_ms);
                reads.push_back(read_ms);
                passes.push_back(pass_ms);
                stores.push_back(store_ms);
            }
        }
        char label[128];
        std::snprintf(label, sizeof label, "%.1f MB", mb);
        const bool reference = mb > 5 && mb < 20;
        print(std::string("cache_write ") + label + " (check, sort, write, fsync, rename)", figures(writes),
              reference ? 80 : 0);
        print("  of which: one pass to the stored form", figures(passes), 0);
        print("  of which: write, fsync, rename", figures(stores), 0);
        print(std::string("cache_read ") + label + " (read, parse, answer text)", figures(reads), reference ? 60 : 0);
    }
    return 0;
}
