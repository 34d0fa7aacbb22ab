// stallwise_embedder: turns the built web UI, the icon, the shell
// configuration and the permission manifests into C++ sources.
//
//   stallwise_embedder assets --dist DIR --icon FILE.ico --out FILE.cpp
//   stallwise_embedder context --config FILE.json --permissions DIR --api-host HOST
//                      --identifier ID --out-context FILE.cpp --out-permissions FILE.cpp
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "codegen.h"
#include "ico.h"

namespace {

using namespace stallwise::embedder;

// argv[1] is the mode, so options are read from index 2 as name/value pairs. Every listed name is
// required, any other name is an error, and a repeated name keeps its last value.
Expected<std::map<std::string, std::string>> parse_options(int argc, char** argv,
                                                           std::initializer_list<const char*> names) {
    std::map<std::string, std::string> options;
    for (int i = 2; i < argc; i += 2) {
        const std::string name = argv[i];
        // A final name with nothing after it has no value to pair with.
        if (i + 1 >= argc) return failure("option " + name + " has no value");
        bool known = false;
        for (const char* allowed : names) known = known || name == allowed;
        if (!known) return failure("unknown option " + name);
        options[name] = argv[i + 1];
    }
    for (const char* name : names)
        if (!options.contains(name)) return failure(std::string("missing option ") + name);
    return options;
}

// Reads in binary mode so that bytes arrive unchanged, which the ICO file read through this
// function relies on.
Expected<std::string> read_text(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return failure("cannot open " + file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Reads and compresses every asset, decodes the 32 by 32 window icon and writes the generated
// source, stopping at the first failure.
Expected<void> run_assets(int argc, char** argv) {
    auto options = parse_options(argc, argv, {"--dist", "--icon", "--out"});
    if (!options) return failure(options.error());
    EmbeddedAssets assets;
    auto files = read_asset_folder((*options)["--dist"]);
    if (!files) return failure(files.error());
    if (files->empty()) return failure("the asset folder " + (*options)["--dist"] + " is empty");
    assets.files = std::move(*files);

    // Brotli at its best quality is slow; the files are independent.
    assets.compressed.resize(assets.files.size());
    // Each worker writes only its own index of `compressed` and `errors`, so no two threads share
    // a slot.
    std::vector<std::string> errors(assets.files.size());
    {
        // The jthreads join when this block ends, so every result is in place before `errors` is
        // read below.
        std::vector<std::jthread> workers;
        for (std::size_t i = 0; i < assets.files.size(); ++i)
            workers.emplace_back([&, i] {
                auto compressed = brotli_compress(assets.files[i].bytes);
                if (compressed)
                    assets.compressed[i] = std::move(*compressed);
                else
                    errors[i] = assets.files[i].path + ": " + compressed.error();
            });
    }
    // Errors are checked in file order, so the first failing file in path order is the one
    // reported.
    for (const std::string& error : errors)
        if (!error.empty()) return failure(error);

    auto ico = read_text((*options)["--icon"]);
    if (!ico) return failure(ico.error());
    // icon_size is 32 unless changed, so the ICO must contain a 32 by 32 PNG-encoded image.
    auto icon = decode_ico_image_rgba(*ico, assets.icon_size);
    if (!icon) return failure((*options)["--icon"] + ": " + icon.error());
    assets.icon_rgba = std::move(*icon);
    return write_if_changed((*options)["--out"], generate_assets_source(assets));
}

// Parses the shell configuration, reads the permission manifests and resolves the capabilities
// against them. It then writes the context source and the permission source, in that order.
Expected<void> run_context(int argc, char** argv) {
    auto options = parse_options(
        argc, argv, {"--config", "--permissions", "--api-host", "--identifier", "--out-context", "--out-permissions"});
    if (!options) return failure(options.error());
    auto text = read_text((*options)["--config"]);
    if (!text) return failure(text.error());
    auto config = parse_shell_config(*text, (*options)["--api-host"], (*options)["--identifier"]);
    if (!config) return failure((*options)["--config"] + ": " + config.error());
    auto manifests = read_manifests((*options)["--permissions"]);
    if (!manifests) return failure(manifests.error());
    auto table = resolve_permissions(*manifests, config->capabilities);
    if (!table) return failure(table.error());
    // A grant for a window the configuration never creates is a typo that
    // would silently leave the real window without its permissions.
    for (const auto& [key, grants] : table->allowed)
        for (const ResolvedGrant& grant : grants) {
            // Only allowed grants are checked against the configured window labels, and the
            // comparison is exact.
            bool defined = false;
            for (const WindowSettings& window : config->windows) defined = defined || window.label == grant.window;
            if (!defined)
                return failure("a capability names the window \"" + grant.window + "\", which is not configured");
        }
    // The context file is written first, and a failure returns before the permission file is
    // touched.
    if (auto written = write_if_changed((*options)["--out-context"], generate_context_source(*config)); !written)
        return written;
    return write_if_changed((*options)["--out-permissions"], generate_permissions_source(*table));
}

}  // namespace

int main(int argc, char** argv) {
    // A missing mode becomes an empty string, which matches neither mode.
    const std::string mode = argc > 1 ? argv[1] : "";
    // Stays the usage failure unless one of the two modes replaces it.
    Expected<void> result = failure("usage: stallwise_embedder assets|context --option value …");
    if (mode == "assets") result = run_assets(argc, argv);
    if (mode == "context") result = run_context(argc, argv);
    if (!result) {
        std::fprintf(stderr, "stallwise_embedder: %s\n", result.error().c_str());
        // Any failure prints one line to stderr and exits with status 1.
        return 1;
    }
    return 0;
}
