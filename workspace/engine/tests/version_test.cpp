/*
 * Feeds hand-made identification strings and version records to the text builder, and checks that
 * field lengths come back even when nothing is copied and that a buffer too small for its text
 * stays untouched.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "workspace/engine/version.h"

TEST(EngineVersion, TextFromTheIdentificationData) {
    const moduleVersionRecord released{"16.6.0", "GA"};
    const moduleVersionRecord unreleased{"", "GA"};
    // With only two tokens there is neither a tag nor a date: the blank after the version and the
    // blank standing in for the date make up the two at the end of "16.6.0-GA  ".
    const struct {
        const char* identification;
        const moduleVersionRecord* record;
        const char* text;
    } cases[] = {
        {"foliantcore module 16.6.0.1 Dec-12-2026", &released, "16.6.0-GA (16.6.0.1) Dec-12-2026"},
        {"foliantcore module 16.6.0.1 Dec-12-2026", nullptr, "Unreleased (16.6.0.1) Dec-12-2026"},
        {"foliantcore module 16.6.0.1 Dec-12-2026", &unreleased, "Unreleased (16.6.0.1) Dec-12-2026"},
        {"foliantcore module", &released, "16.6.0-GA  "},
        {"", nullptr, "Unreleased  "},
    };
    for (const auto& c : cases) {
        std::string text;
        buildVersionText(text, c.identification, c.record);
        EXPECT_EQ(text, c.text) << c.identification;
    }
}

TEST(EngineVersion, FieldsGiveTheirLengthAndCopyOnlyWhatFits) {
    const moduleVersionRecord record{"16.6.0", "GA"};
    const char* id = "a b TAG DATE";
    EXPECT_EQ(productField("ProductVersion", nullptr, 0, id, &record), 15);  // "16.6.0-GA (TAG)"
    char small[8] = "keep";
    EXPECT_EQ(productField("ProductVersion", small, sizeof small, id, &record), 15);
    EXPECT_STREQ(small, "keep");
    char buffer[64];
    EXPECT_EQ(productField("ProductBuildTime", buffer, sizeof buffer, id, &record), 4);
    EXPECT_STREQ(buffer, "DATE");
    EXPECT_GT(productField(versionFieldNotice, nullptr, 0, id, &record), 0);
    EXPECT_EQ(productField("Other", buffer, sizeof buffer, id, &record), -1);
    EXPECT_EQ(productField(nullptr, buffer, sizeof buffer, id, &record), -1);
    // Two tokens give no build date, so the length is 0 and the buffer keeps its earlier "DATE".
    EXPECT_EQ(productField("ProductBuildTime", buffer, sizeof buffer, "a b", &record), 0);
}

TEST(EngineVersion, ExportedTextIsSized) {
    char buffer[128];
    ASSERT_TRUE(getModuleVersionInfo(buffer, sizeof buffer));
    // Only the start is compared, as the rest is the date of the build.
    EXPECT_EQ(std::string(buffer).rfind("16.6.0-GA (16.6.0.1) ", 0), 0u) << buffer;
    char tiny[5] = "same";
    EXPECT_FALSE(getModuleVersionInfo(tiny, sizeof tiny));
    EXPECT_STREQ(tiny, "same");
}
