#include "commands/commands.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/test_env.h"

namespace stallwise {
namespace {

TEST(ExportTextFile, OffersTheCleanedNameInTheCsvDialog) {
    const struct {
        const char* suggested;
        const char* offered;
    } cases[] = {
        {"Sales report (May).csv", "SalesreportMay.csv"},
        {"inventory", "inventory"},
        {"\xC3\xA9\xC3\xA9", "Stallwise-export.csv"},
        {"", "Stallwise-export.csv"},
    };
    for (const auto& c : cases) {
        platform::TestEnv t;
        EXPECT_EQ(export_text_file(t.env, c.suggested, "a,b"), Result<Json>(Json(nullptr)));  // cancelled
        ASSERT_EQ(t.dialogs.calls.size(), 1u);
        const auto& call = t.dialogs.calls[0];
        EXPECT_EQ(call.kind, "save");
        EXPECT_EQ(call.title, "Export from Stallwise");
        EXPECT_EQ(call.suggested_name, c.offered);
        ASSERT_EQ(call.filters.size(), 2u);
        EXPECT_EQ(call.filters[0].name, "CSV file");
        EXPECT_EQ(call.filters[0].patterns, std::vector<std::string>{"*.csv"});
        EXPECT_EQ(call.filters[1].name, "Text file");
        EXPECT_EQ(call.filters[1].patterns, std::vector<std::string>{"*.txt"});
    }
}

TEST(ExportBinaryFile, OffersOnlyPdfNames) {
    const struct {
        const char* suggested;
        const char* offered;
    } cases[] = {
        {"Receipt 12.PDF", "Receipt12.PDF"},
        {".pdf", ".pdf"},
        {"Stallwise-receipt-1A2B3C4D.pdf", "Stallwise-receipt-1A2B3C4D.pdf"},
        {"receipt.pdf.txt", "Stallwise-receipt.pdf"},
        {"pdf", "Stallwise-receipt.pdf"},
        {"receipt", "Stallwise-receipt.pdf"},
        {"", "Stallwise-receipt.pdf"},
    };
    for (const auto& c : cases) {
        platform::TestEnv t;
        EXPECT_EQ(export_binary_file(t.env, c.suggested, {1, 2}), Result<Json>(Json(nullptr)));
        ASSERT_EQ(t.dialogs.calls.size(), 1u);
        const auto& call = t.dialogs.calls[0];
        EXPECT_EQ(call.title, "Save Stallwise receipt");
        EXPECT_EQ(call.suggested_name, c.offered) << c.suggested;
        ASSERT_EQ(call.filters.size(), 1u);
        EXPECT_EQ(call.filters[0].name, "PDF document");
        EXPECT_EQ(call.filters[0].patterns, std::vector<std::string>{"*.pdf"});
    }
}

TEST(Export, WritesTheWholeContentToTheChosenPath) {
    platform::TestEnv t;
    const auto csv = t.home.root() / "out.csv";
    std::ofstream(csv) << "an older and much longer content that must go";
    t.dialogs.answers.emplace_back(std::optional(csv));
    const std::string contents = "name,price\r\n\"Mug, blue\",12.50\nchai \xE2\x98\x95";
    EXPECT_EQ(export_text_file(t.env, "x.csv", contents), Result<Json>(Json(csv.string())));
    EXPECT_EQ(platform::file_text(csv), contents);

    const auto pdf = t.home.root() / "r.pdf";
    t.dialogs.answers.emplace_back(std::optional(pdf));
    const std::vector<std::uint8_t> bytes = {'%', 'P', 'D', 'F', 0, 255, 10, 13};
    EXPECT_EQ(export_binary_file(t.env, "r.pdf", bytes), Result<Json>(Json(pdf.string())));
    EXPECT_EQ(platform::file_text(pdf), std::string(bytes.begin(), bytes.end()));
}

TEST(Export, CancelWritesNothingAndFailuresAreReported) {
    platform::TestEnv t;
    EXPECT_EQ(export_binary_file(t.env, "r.pdf", {1}), Result<Json>(Json(nullptr)));
    EXPECT_TRUE(std::filesystem::is_empty(t.home.root()));

    t.dialogs.answers.emplace_back(std::optional(t.home.root()));  // a folder
    EXPECT_EQ(export_text_file(t.env, "x.csv", "a").error(),
              (CommandError{"export_failed", "Is a directory (os error 21)", std::nullopt}));
    t.dialogs.answers.emplace_back(std::optional(t.home.root() / "missing" / "x.csv"));
    EXPECT_EQ(export_binary_file(t.env, "x.pdf", {1}).error(),
              (CommandError{"export_failed", "No such file or directory (os error 2)", std::nullopt}));
    t.dialogs.answers.emplace_back(tl::unexpected<std::string>("The chosen location is not a local file."));
    EXPECT_EQ(export_text_file(t.env, "x.csv", "a").error().code, "export_failed");
}

TEST(Export, PathThatIsNotUtf8ComesBackWithReplacementCharacters) {
    platform::TestEnv t;
    t.dialogs.answers.emplace_back(std::optional(t.home.root() / "bad\xFFname.csv"));
    const auto result = export_text_file(t.env, "x.csv", "a");
    ASSERT_TRUE(result.has_value()) << result.error().to_json();
    EXPECT_EQ(*result, Json((t.home.root() / "bad\xEF\xBF\xBDname.csv").string()));
    EXPECT_TRUE(std::filesystem::exists(t.home.root() / "bad\xFFname.csv"));
}

}  // namespace
}  // namespace stallwise
