/*
 * Checks parse_manifest and resolve_permissions against four small manifests built in memory and
 * against the project's manifest folder. The fixtures include "core", whose default set is made
 * only of other manifests' sets, and "loop", whose default set names itself. Each test builds a
 * one-capability array through the helpers and then compares the table's known, allowed and denied
 * entries or the text of the error.
 */
#include "permissions.h"

#include <gtest/gtest.h>

namespace stallwise::embedder {
namespace {

using nlohmann::json;

// A parse failure is reported through EXPECT_TRUE with the parser's message, because gtest allows
// ASSERT only in functions that return void.
std::vector<Manifest> fixture_manifests() {
    std::vector<Manifest> manifests;
    for (const char* text : {
             R"({"identifier": "core", "default": ["window:default", "app:default"]})",
             R"({"identifier": "window", "operations": ["title", "set_title", "close"], "default": ["allow-title"]})",
             R"({"identifier": "app", "operations": ["version"], "default": ["allow-version"]})",
             R"({"identifier": "loop", "default": ["loop:default"]})",
         }) {
        auto manifest = parse_manifest(json::parse(text));
        EXPECT_TRUE(manifest) << manifest.error();
        manifests.push_back(*manifest);
    }
    return manifests;
}

// Wraps the permissions in a capability array with one entry, identifier "test" and "local": true,
// granted to window "main" unless other labels are passed.
json capability(json permissions, json windows = json::array({"main"})) {
    return json::array({{{"identifier", "test"}, {"windows", windows}, {"local", true}, {"permissions", permissions}}});
}

TEST(EmbedderPermissions, DefaultSetsExpandThroughManifests) {
    auto table = resolve_permissions(fixture_manifests(), capability({"core:default", "window:deny-close"}));
    ASSERT_TRUE(table) << table.error();
    // known holds every operation of every manifest as "group|operation", sorted: 1 from app and 3
    // from window, so "set_title" comes before "title".
    EXPECT_EQ(table->known,
              (std::vector<std::string>{"app|version", "window|close", "window|set_title", "window|title"}));
    // Only the two allow entries reached through core's default set are allowed; window|set_title
    // stays known but ungranted, and window|close shows up only in denied.
    ASSERT_EQ(table->allowed.size(), 2u);
    EXPECT_EQ(table->allowed.at("window|title"), std::vector<ResolvedGrant>{{"main"}});
    EXPECT_EQ(table->allowed.at("app|version"), std::vector<ResolvedGrant>{{"main"}});
    EXPECT_EQ(table->denied.size(), 1u);
    EXPECT_TRUE(table->denied.contains("window|close"));
}

TEST(EmbedderPermissions, GrantsFollowEachNamedWindowOnce) {
    auto table = resolve_permissions(fixture_manifests(),
                                     capability({"app:allow-version", "core:default"}, json::array({"main", "other"})));
    ASSERT_TRUE(table);
    // version is granted directly and again through core:default, yet each window appears once, in
    // the order the labels were given.
    EXPECT_EQ(table->allowed.at("app|version"), (std::vector<ResolvedGrant>{{"main"}, {"other"}}));
}

TEST(EmbedderPermissions, ConfigurationMistakesAreErrors) {
    const struct {
        json capabilities;
        std::string message;
    } cases[] = {
        {capability({"nothing:default"}), "no permission manifest \"nothing\""},
        {capability({"window:allow-fly"}), "defines no permission \"allow-fly\""},
        {capability({"window"}), "names no manifest"},
        {capability({"loop:default"}), "includes itself"},
        {capability({"core:default"}, json::array({"main*"})), "not a plain label"},
        {capability({"core:default"}, json::array()), "names no window"},
        {json::array({{{"windows", {"main"}},
                       {"local", true},
                       {"remote", {{"urls", {"https://x"}}}},
                       {"permissions", {"core:default"}}}}),
         "remote origins are not supported"},
        {json::array({{{"windows", {"main"}}, {"permissions", {"core:default"}}}}), "only local capabilities"},
    };
    for (const auto& c : cases) {
        auto table = resolve_permissions(fixture_manifests(), c.capabilities);
        ASSERT_FALSE(table) << c.message;
        EXPECT_NE(table.error().find(c.message), std::string::npos) << table.error();
    }
}

TEST(EmbedderPermissions, ManifestMistakesAreErrors) {
    // Rejected manifests: no identifier, an identifier with capitals and "|", a kebab-case
    // operation, a repeated operation, and a default that is a string rather than an array.
    for (const char* text :
         {R"({"operations": []})", R"({"identifier": "Bad|Name"})",
          R"({"identifier": "w", "operations": ["set-title"]})", R"({"identifier": "w", "operations": ["a", "a"]})",
          R"({"identifier": "w", "default": "allow-a"})"})
        EXPECT_FALSE(parse_manifest(json::parse(text))) << text;
}

TEST(EmbedderPermissions, ProjectManifestsResolve) {
    auto manifests = read_manifests(std::string(STALLWISE_DESKTOP_DIR) + "/permissions");
    ASSERT_TRUE(manifests) << manifests.error();
    // These counts follow the contents of the desktop permissions folder and must change with it.
    EXPECT_EQ(manifests->size(), 10u);
    auto table = resolve_permissions(*manifests, capability({"core:default"}));
    ASSERT_TRUE(table) << table.error();
    EXPECT_EQ(table->known.size(), 163u);
    EXPECT_EQ(table->allowed.size(), 92u);
    EXPECT_TRUE(table->denied.empty());
}

}  // namespace
}  // namespace stallwise::embedder
