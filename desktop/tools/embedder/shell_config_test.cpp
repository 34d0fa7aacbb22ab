/*
 * Runs parse_shell_config and is_valid_api_host against the project's shell-config.json, read from
 * the folder given by STALLWISE_DESKTOP_DIR. It checks the parsed values, a table of hosts, and
 * the errors for broken text, a changed fixed setting and an extra placeholder.
 */
#include "shell_config.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace stallwise::embedder {
namespace {

std::string config_text() {
    // If the file cannot be read, nothing is streamed and the result is an empty string, which the
    // parser rejects as invalid JSON.
    std::ifstream in(std::string(STALLWISE_DESKTOP_DIR) + "/shell-config.json");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(EmbedderShellConfig, ProjectConfigurationWithTheApiHostInThePolicy) {
    auto config = parse_shell_config(config_text(), "api.example.test:8443", "app.example.test");
    ASSERT_TRUE(config) << config.error();
    // The host, with its port, appears in img-src where the placeholder stood.
    EXPECT_EQ(config->csp,
              "default-src 'self'; img-src 'self' asset: data: https://api.example.test:8443; style-src 'self' "
              "'unsafe-inline'; font-src 'self' data:; connect-src ipc: http://ipc.localhost");
    EXPECT_EQ(config->identifier, "app.example.test");
    EXPECT_EQ(config->product_name, "Stallwise");
    EXPECT_EQ(config->package.description, "Stallwise for Windows");
    EXPECT_EQ(config->package.package_name, "stallwise");
    ASSERT_EQ(config->windows.size(), 1u);
    const WindowSettings& main = config->windows[0];
    EXPECT_EQ(main.label, "main");
    EXPECT_EQ(main.title, "Stallwise");
    EXPECT_EQ(std::vector<int>({main.width, main.height, main.min_width, main.min_height, main.max_width}),
              std::vector<int>({1440, 900, 960, 680, 0}));
    EXPECT_EQ(std::vector<int>(main.background, main.background + 4), std::vector<int>({9, 9, 15, 255}));
    EXPECT_TRUE(main.center && main.resizable && main.decorations && !main.always_on_top);
    EXPECT_EQ(config->icons.size(), 4u);
}

TEST(EmbedderShellConfig, ApiHostMustBeAPlainHostAndPort) {
    const struct {
        const char* host;
        bool valid;
    } cases[] = {
        {"api.stallwise.app", true},
        {"127.0.0.1:8443", true},
        {"localhost", true},
        {"[::1]:8443", true},
        {"[::1]", true},
        {"", false},
        {"a b", false},
        {"x; script-src *", false},
        {"x:0", false},
        {"x:65536", false},
        {"x:", false},
        {"https://x", false},
        {"[::1", false},
        {".x", false},
        {"x'", false},
        {"x:80:80", false},
    };
    // Each host is tested directly and through parse_shell_config on the real file, so the parser
    // must accept exactly the hosts is_valid_api_host accepts.
    for (const auto& c : cases) {
        EXPECT_EQ(is_valid_api_host(c.host), c.valid) << c.host;
        EXPECT_EQ(parse_shell_config(config_text(), c.host, "app.example.test").has_value(), c.valid) << c.host;
    }
}

TEST(EmbedderShellConfig, MistakesAreNamed) {
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"{", "not valid JSON"},
        {"[]", "not a JSON object"},
        {R"({"productName": "Stallwise"})", "missing setting \"version\""},
        {R"({"productName": 1})", "\"productName\" has the wrong type"},
    };
    for (const auto& c : cases) {
        auto config = parse_shell_config(c.text, "api.example.test", "app.example.test");
        ASSERT_FALSE(config) << c.text;
        EXPECT_NE(config.error().find(c.message), std::string::npos) << config.error();
    }
    std::string drag_drop = config_text();
    // 17 is the length of "dragDrop": false, so this relies on the file spelling it with exactly
    // that spacing.
    drag_drop.replace(drag_drop.find("\"dragDrop\": false"), 17, "\"dragDrop\": true");
    auto refused = parse_shell_config(drag_drop, "api.example.test", "app.example.test");
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("setting \"dragDrop\" must be false"), std::string::npos) << refused.error();

    std::string other_placeholder = config_text();
    // A replace of length 0 inserts "${OTHER} " before default-src.
    other_placeholder.replace(other_placeholder.find("default-src"), 0, "${OTHER} ");
    EXPECT_FALSE(parse_shell_config(other_placeholder, "api.example.test", "app.example.test"));
}

}  // namespace
}  // namespace stallwise::embedder
