#include "commands/save_export.h"

#include <gtest/gtest.h>

namespace stallwise {
namespace {

TEST(ExportName, KeepsOnlyPlainFileNameCharacters) {
    const struct {
        const char* suggested;
        const char* cleaned;
    } cases[] = {
        {"Sales report (May).csv", "SalesreportMay.csv"},
        {"../../sales.csv", "....sales.csv"},
        {"C:\\Users\\x\\a:b*?.csv", "CUsersxab.csv"},
        {"\xD8\xB1\xD8\xB3\xDB\x8C\xD8\xAF", ""},
        {"Stallwise-inventory-2026-12-12.csv", "Stallwise-inventory-2026-12-12.csv"},
        {"tab\there_and_NL\n.TXT", "tabhere_and_NL.TXT"},
    };
    for (const auto& c : cases) EXPECT_EQ(sanitize_export_name(c.suggested), c.cleaned) << c.suggested;
}

}  // namespace
}  // namespace stallwise
