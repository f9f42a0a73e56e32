/*
 * Checks parseCatalog on byte strings held in memory, so no catalogue is read from disk. Accepted
 * input must give the module name and the messages in file order, each with its id, type, decoded
 * text, help and line. Refused input must give false, a line number, an error text and an emptied
 * CatalogFile. The tests pass the result, line and error as out-parameters, and the refusals run
 * from one table through one loop.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/maker/catalogfile.h"

namespace {

using notecat::CatalogFile;
using notecat::parseCatalog;

TEST(CatalogFile, ReadsMessagesTypesEntitiesAndHelp) {
    // Mixes what the parser has to tolerate: CRLF and LF line ends, a blank line, comments before
    // and after the catalogue, indentation, attributes in either order, and a last line without a
    // line end.
    const std::string bytes =
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
        "<!-- common messages -->\r\n"
        "  <catalog module=\"QOCOMMN\">\r\n"
        "\r\n"
        "<message id=\"1821\" type=\"error\">Could not start &quot;liaisor&quot; &amp; &lt;x&gt; &#65;&#x42; "
        "it&apos;s</message>\n"
        "\t<message type=\"question\"   id=\"4294967295\">%1 of %2?</message>\n"
        "<message id=\"0\" type=\"note\"></message>\n"
        "<help id=\"1821\"><![CDATA[\n"
        "<html><body>\r\n"
        "  <p>kept as &amp; is</p>\n"
        "</body></html>\n"
        "  ]]></help>  \n"
        "</catalog>\n"
        "<!-- end -->";
    CatalogFile file;
    int line = -1;
    std::string error;
    ASSERT_TRUE(parseCatalog(bytes, file, line, error)) << line << ": " << error;
    EXPECT_EQ(file.module, "QOCOMMN");
    // Asserted rather than expected, because the indexing below would run past the vector if a
    // message were lost.
    ASSERT_EQ(file.messages.size(), 3u);
    EXPECT_EQ(file.messages[0].id, 1821u);
    EXPECT_EQ(file.messages[0].type, SMI_MSG_ERROR);
    // Named and numeric references are both decoded: decimal 65 gives A and hexadecimal 42, which
    // is 66, gives B.
    EXPECT_EQ(file.messages[0].text, "Could not start \"liaisor\" & <x> AB it's");
    // CDATA is not decoded, so &amp; stays. The line break after the opening bracket and the
    // blanks before the closing one are dropped, and CRLF becomes LF.
    EXPECT_EQ(file.messages[0].help, "<html><body>\n  <p>kept as &amp; is</p>\n</body></html>\n");
    EXPECT_EQ(file.messages[0].line, 5);
    // The largest 32-bit unsigned value; one more, 4294967296, is among the refused cases below.
    EXPECT_EQ(file.messages[1].id, 4294967295u);
    EXPECT_EQ(file.messages[1].type, SMI_MSG_QUESTION);
    EXPECT_EQ(file.messages[1].text, "%1 of %2?");
    EXPECT_EQ(file.messages[1].help, "");
    EXPECT_EQ(file.messages[2].type, SMI_MSG_NOTE);
    EXPECT_EQ(file.messages[2].text, "");
}

TEST(CatalogFile, EmptyCatalogue) {
    CatalogFile file;
    int line = 0;
    std::string error;
    // A digit and an underscore are allowed in a module name, while the table below refuses lower
    // case and an eight-letter name.
    ASSERT_TRUE(parseCatalog("<catalog module=\"QO_2\">\n</catalog>\n", file, line, error)) << error;
    EXPECT_EQ(file.module, "QO_2");
    EXPECT_TRUE(file.messages.empty());
}

// Each damaged file is refused, with the line of the fault (0: the whole file).
TEST(CatalogFile, RefusesDamagedFilesWithTheLine) {
    const std::string open = "<catalog module=\"M\">\n";
    const std::string msg = "<message id=\"1\" type=\"error\">x</message>\n";
    struct Case {
        // A std::string, since one case holds a NUL that would end a C string early. Its length is
        // therefore spelled out: 29 bytes of start tag, 3 of text, 10 of end tag and the line end
        // make 43.
        std::string bytes;
        int line;
        const char* hint;
    } cases[] = {
        {"", 0, "no <catalog>"},
        {"<!-- only -->\n", 0, "no <catalog>"},
        {open, 0, "not closed"},
        {open + msg, 0, "not closed"},
        {"<catalog>\n</catalog>\n", 1, "needs attribute module"},
        {"<catalog module=\"qocommn\">\n</catalog>\n", 1, "not a module name"},
        {"<catalog module=\"TOOLONGX\">\n</catalog>\n", 1, "not a module name"},
        {"<catalog module=\"M\" x=\"1\">\n</catalog>\n", 1, "no attribute x"},
        {"<catalog module=\"M\"> junk\n</catalog>\n", 1, "nothing may follow"},
        {"<catalogue module=\"M\">\n</catalog>\n", 1, "was expected"},
        {msg + open + "</catalog>\n", 1, "was expected"},
        {open + "<?xml version=\"1.0\"?>\n</catalog>\n", 2, "declaration"},
        {open + "<message id=\"1\">x</message>\n</catalog>\n", 2, "needs attribute type"},
        {open + "<message id=\"1\" type=\"fatal\">x</message>\n</catalog>\n", 2, "message type"},
        {open + "<message id=\"-1\" type=\"error\">x</message>\n</catalog>\n", 2, "not a number"},
        {open + "<message id=\"4294967296\" type=\"error\">x</message>\n</catalog>\n", 2, "not a number"},
        {open + "<message id=\"\" type=\"error\">x</message>\n</catalog>\n", 2, "not a number"},
        {open + "<message id=\"1\"type=\"error\">x</message>\n</catalog>\n", 2, "separated"},
        {open + "<message id=\"1\" id=\"2\" type=\"error\">x</message>\n</catalog>\n", 2, "twice"},
        {open + "<message id=\"1\" type=\"error\">x\n</catalog>\n", 2, "</message>"},
        {open + "<message id=\"1\" type=\"error\">a<b</message>\n</catalog>\n", 2, "raw '<'"},
        {open + "<message id=\"1\" type=\"error\">a &nbsp; b</message>\n</catalog>\n", 2, "not known"},
        {open + "<message id=\"1\" type=\"error\">a &amp b</message>\n</catalog>\n", 2, "not closed"},
        {open + "<message id=\"1\" type=\"error\">&#0;</message>\n</catalog>\n", 2, "1 to 255"},
        {open + "<message id=\"1\" type=\"error\">&#256;</message>\n</catalog>\n", 2, "1 to 255"},
        {open + "<message id=\"1\" type=\"error\">&#x;</message>\n</catalog>\n", 2, "not known"},
        {open + "<message id=\"1\" type=\"er&amp;\">x</message>\n</catalog>\n", 2, "'<' or '&'"},
        {open + "<message id=\"1\" type=\"error>x</message>\n</catalog>\n", 2, "is not closed"},
        {open + msg + msg + "</catalog>\n", 3, "stands twice"},
        {open + "<help id=\"1\"><![CDATA[\n]]></help>\n" + msg + "</catalog>\n", 2, "not defined above"},
        {open + msg + "<help id=\"1\">text</help>\n</catalog>\n", 3, "CDATA"},
        {open + msg + "<help id=\"1\"><![CDATA[\nx\n]]></help>\n<help id=\"1\"><![CDATA[\n]]></help>\n</catalog>\n", 6,
         "has a help already"},
        {open + msg + "<help id=\"1\"><![CDATA[\nx\n</catalog>\n", 3, "not closed"},
        {open + "<text>x</text>\n</catalog>\n", 2, "was expected"},
        {open + "</catalog>\n" + msg, 3, "may follow"},
        {open + std::string("<message id=\"1\" type=\"error\">a\0b</message>\n", 43) + "</catalog>\n", 2, "NUL"},
        {open + "<message id=\"1\" type=\"error\">" + std::string(4097, 'x') + "</message>\n</catalog>\n", 2,
         "longer than 4096"},
        {open + std::string(notecat::maxCatalogBytes, ' ') + "\n</catalog>\n", 0, "larger than 1 MiB"},
    };
    for (const Case& c : cases) {
        CatalogFile file;
        // Filled beforehand so that the last check proves a refusal clears old contents, and also
        // drops messages read before the fault, as when an id stands twice.
        file.module = "LEFT";
        // No case expects -1, so the parser has to set the line on each refusal, even when it is
        // 0.
        int line = -1;
        std::string error;
        EXPECT_FALSE(parseCatalog(c.bytes, file, line, error)) << c.hint;
        EXPECT_EQ(line, c.line) << c.hint << ": " << error;
        EXPECT_NE(error.find(c.hint), std::string::npos) << "expected \"" << c.hint << "\" in: " << error;
        EXPECT_TRUE(file.module.empty() && file.messages.empty()) << c.hint;
    }
}

}  // namespace
