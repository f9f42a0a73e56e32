// Row, copy and print texts, and pages that keep every message.
#include "viewer/listtext.h"

#include "platform/base/process.h"
#include "testsupport/sandbox.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

// Runs a program from its arguments; its exit code, or -1 when it could not be run.
int run(const std::vector<std::string>& args) {
    plat::Process p;
    plat::StartOptions o;
    o.arguments = args;
    if (p.start(o) != 0) return -1;
    int code = -1;
    if (!p.waitForExit(120000, &code)) return -1;
    return code;
}

std::unique_ptr<mwMsg> msg(const std::string& text, const std::string& ext = {}) {
    auto m = std::make_unique<mwMsg>();
    m->text = text;
    m->extendedText = ext;
    m->setSender("draftwell;2");
    m->setSeverity(1);
    m->time = "09:05PM";
    return m;
}

TEST(ListText, RowAndCopyTexts) {
    auto m = msg("Net N1 open", "line 1\r\nline 2");
    EXPECT_EQ(rowText(*m, 0), "WARNING");
    EXPECT_EQ(rowText(*m, 1), "draftwell");
    EXPECT_EQ(rowText(*m, 2), "09:05PM");
    EXPECT_EQ(rowText(*m, 3), "Net N1 open");
    EXPECT_EQ(copyText(*m), "WARNING  draftwell  09:05PM    Net N1 open\nline 1\r\nline 2\n");
    EXPECT_EQ(copyText(*msg("plain")), "WARNING  draftwell  09:05PM    plain\n\n");  // ends with an empty line
}

TEST(ListText, ExtendedLines) {
    EXPECT_EQ(additionalInfoText("a\nb\rc\r\nd"), "a\r\nb\r\nc\r\nd");
    EXPECT_EQ(extendedLines("a\n\nb"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_TRUE(extendedLines("").empty());
}

TEST(ListText, HeaderAndPrinterFont) {
    std::tm when{};
    when.tm_hour = 14;
    when.tm_min = 7;
    when.tm_mon = 2;
    when.tm_mday = 9;
    when.tm_year = 126;
    EXPECT_EQ(printHeaderLine("amp", when), "Message Viewer Log for  \"amp\" printed at 14:07 3/9/2026");
    EXPECT_EQ(printerFontHeight(-13), -200);
    EXPECT_EQ(printerFontHeight(-8), -120);
    EXPECT_EQ(printerFontHeight(4), -40);
    EXPECT_EQ(printerFontHeight(-40), -200);
}

// The printed header's date is written as the user's locale writes dates; the C library's own form
// (two-digit year) keeps the header's m/d/yyyy.
class PrintDate : public testsupport::SandboxTest {};

TEST_F(PrintDate, FollowsTheUsersLocale) {
    const std::string locales = sandbox.folder("locales");
    std::tm when{};
    when.tm_hour = 14;
    when.tm_min = 7;
    when.tm_mon = 2;
    when.tm_mday = 9;
    when.tm_year = 126;
    const struct {
        const char* source;  // the locale's definition localedef builds, "" for one the C library has
        const char* name;
        const char* date;
    } cases[] = {
        {"", "C", "3/9/2026"},
        {"", "C.UTF-8", "3/9/2026"},
        {"de_DE", "de_DE.UTF-8", "09.03.2026"},
        {"en_GB", "en_GB.UTF-8", "09/03/26"},
    };
    const std::string before = std::setlocale(LC_TIME, nullptr);
    std::string notMade;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (*c.source) {
            // The system's own locales are looked for in the sandbox from here on.
            sandbox.setEnv("LOCPATH", locales);
            if (run({"localedef", "-i", c.source, "-f", "UTF-8", locales + "/" + c.name}) != 0 ||
                !std::setlocale(LC_TIME, c.name)) {
                notMade += std::string(" ") + c.name;
                continue;
            }
        } else {
            ASSERT_TRUE(std::setlocale(LC_TIME, c.name));
        }
        EXPECT_EQ(printDate(when), c.date);
        EXPECT_EQ(printHeaderLine("amp", when),
                  std::string("Message Viewer Log for  \"amp\" printed at 14:07 ") + c.date);
    }
    std::setlocale(LC_TIME, before.c_str());
    if (!notMade.empty()) GTEST_SKIP() << "localedef could not make" << notMade;
}

TEST(ListText, PagesKeepEveryMessageAndItsExtendedLines) {
    messageList list;
    for (int i = 0; i < 7; ++i) list.addMessage(msg("m" + std::to_string(i), i % 3 == 0 ? "x\ny" : ""));
    // Rows 0, 3, 6 take three lines each with the extended text.
    const auto pages = paginate(list, 4, true);
    std::vector<int> seen(7, 0);
    for (const auto& page : pages) {
        EXPECT_LE(page.size(), 4u);
        for (const auto& line : page)
            if (line.extLine < 0) ++seen[line.row];
    }
    EXPECT_EQ(seen, std::vector<int>(7, 1));
    EXPECT_EQ(pages[0].size(), 4u);  // m0 + 2 lines, m1
    EXPECT_EQ(pages[1][0].row, 2u);  // m2 and m3's block
    EXPECT_EQ(pages[1][1].row, 3u);
    ASSERT_EQ(pages.size(), 4u);  // m4, m5; m6's block does not fit there: a page of its own
    EXPECT_EQ(pages[2].size(), 2u);
    EXPECT_EQ(pages[3][0].row, 6u);
    // Without extended text one line a message.
    const auto plain = paginate(list, 4, false);
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[1].size(), 3u);
    // A block longer than a page still prints whole, over several pages.
    messageList tall;
    tall.addMessage(msg("t", "1\n2\n3\n4\n5"));
    const auto split = paginate(tall, 4, true);
    ASSERT_EQ(split.size(), 2u);
    EXPECT_EQ(split[1].size(), 2u);
}

TEST(ListText, SortedRowsPrintInRowOrder) {
    messageList list;
    list.addMessage(msg("b"));
    list.addMessage(msg("a"));
    list.sortRows(3);
    const auto pages = paginate(list, 10, false);
    EXPECT_EQ(list.message(list.rowMessage(pages[0][0].row)).text, "a");
}

}  // namespace
