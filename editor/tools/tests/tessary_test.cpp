/*
 * Drives tessarySettings through real files in the sandbox folder: read() feeds it section text
 * and reports where it stopped, write() saves the record and returns the text. The tests rest on
 * one rule of the record, that a value is written only when it differs from its default. A changed
 * flag set by the setters adds the section heading even when there is no value to write, and a
 * successful write clears it. Helper calls reuse the same two file names, so each test works only
 * with the text of its latest call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/foundation/zfile.h"
#include "editor/tools/tessary.h"
#include "testsupport/sandbox.h"

namespace {

class TessaryTest : public testsupport::SandboxTest {
protected:
    // Reads a file whose first line is handed in as the current line; the line where reading
    // stopped, or "<end>".
    std::string read(const std::string& text, tessarySettings& settings, int& status) {
        const std::string path = sandbox.file("in.sch", text);
        zfile file(pathName(path), "r");
        char buffer[256];
        // Only the first line passes through this buffer; the record reads the rest from the file
        // by itself, which is how the 300-character names below get through. An empty file gives
        // an empty current line.
        std::string line = file.readLine(buffer, sizeof buffer) ? buffer : "";
        status = 0;
        // The line goes in as the current line and comes back as the first one the record did not
        // use. False means the file ran out, so there is no such line to return.
        bool more = settings.read(file, line, status);
        return more ? line : "<end>";
    }
    std::string write(tessarySettings& settings, int* rc = nullptr) {
        const std::string path = sandbox / "out.sch";
        {
            // The inner scope ends the file's life before the text is read back. close() is called
            // and checked by hand because a failure on closing would otherwise go unnoticed.
            zfile file(pathName(path), "w");
            int status = settings.write(file);
            if (rc) *rc = status;
            EXPECT_EQ(file.close(), 0);
        }
        return testsupport::readFile(path);
    }
};

// One key line read into a fresh record: whether it was rejected, and what the record writes.
TEST_F(TessaryTest, KeyLines) {
    const std::string board = sandbox / "board.pcb";
    // For example, "maxcond=0" is rejected and leaves the default, so nothing is written, while
    // "mode=VICTIM" is accepted but equals the default and also writes nothing. The two differ
    // only in the rejected flag.
    struct Case {
        std::string line;
        bool rejected;
        std::string written;  // the section without its "@tessary" line; "-" for no section
    } cases[] = {
        {"autowith=1", false, "autowith=1\n"},
        {"autowithout=1", false, "autowithout=1\n"},
        {"autowith=0", false, "-"},
        {"opmode=2", true, "-"},
        {"Opmode=1", true, "-"},  // an upper-case first letter
        {"tesyarsetup=1", false, "tesyarsetup=1\n"},
        {"sigselmode=1", false, "sigselmode=1\n"},
        {"sigselmode=x", true, "-"},
        {"maxcond=12", false, "maxcond=12\n"},
        {"maxcond=0", true, "-"},
        {"maxcond=x", true, "-"},
        {"mode=LIST", false, "mode=LIST\n"},
        {"mode=VICTIM", false, "-"},  // the default, ignoring case
        {"mode=", true, "-"},
        {"maxradius = 30mils", false, "maxradius=30mils\n"},
        {"minparlength=1000mils", false, "minparlength=1000mils\n"},
        {"mindelay=100mils", false, "mindelay=100mils\n"},
        {"mindelay=", true, "-"},
        {"combinedata=yes", false, "combinedata=YES\n"},
        {"combinedata=NO", false, "-"},
        {"coupled=NO", false, "coupled=NO\n"},
        {"coupled=Yes", false, "-"},
        {"pcbfile=" + board, false, "pcbfile=" + board + "\n"},
        {"pcbfile=", true, "-"},
        {"boardstack=" + board, false, "boardstack=" + board + "\n"},
        {"boardstack=", false, "-"},
        {"simulatesig=A,B", false, "simulatesig=A,B\n"},
        {"extractsig=U1:3,NET2,", false, "extractsig=U1:3,NET2\n"},  // kept in any mode
        {"zebra=1", true, "-"},
        {"3=1", true, "-"},
        {"openended=1", false, "-"},  // a key of another version: passed over
    };
    for (const Case& c : cases) {
        // A new record for each line, so that a value taken from one case cannot show up in the
        // text of the next.
        tessarySettings settings;
        int status = 0;
        // Even a rejected line does not stop the reading: the end of the file is reached and only
        // the status tells of it.
        EXPECT_EQ(read("@tessary\n" + c.line + "\n", settings, status), "<end>") << c.line;
        EXPECT_EQ(status, c.rejected ? tessarySettings::rejectedLine : 0) << c.line;
        // Reading leaves the flag clear, which is why a record left at its defaults writes no
        // heading either.
        EXPECT_FALSE(settings.isChanged());
        EXPECT_EQ(write(settings), c.written == "-" ? std::string() : "@tessary\n" + c.written) << c.line;
    }
}

TEST_F(TessaryTest, DefaultsWriteNothingAndChangesWriteTheSection) {
    tessarySettings settings;
    // Starts at -1 so that the 0 checked below must have come from the write.
    int rc = -1;
    EXPECT_EQ(write(settings, &rc), "");
    EXPECT_EQ(rc, 0);
    // A direct assignment does not set the flag; the section is written because the value differs
    // from its default of 1.
    settings.coupled = 0;
    EXPECT_EQ(write(settings), "@tessary\ncoupled=NO\n");
    settings.coupled = 1;
    // All values are defaults again, so the flag alone brings out the bare heading. The write then
    // clears it, and the next one writes nothing.
    settings.setChanged();
    EXPECT_EQ(write(settings), "@tessary\n");
    EXPECT_FALSE(settings.isChanged());
    EXPECT_EQ(write(settings), "");

    // A failed write keeps the record changed.
    settings.setChanged();
    const std::string path = sandbox.file("readonly.sch", "");
    // Opened for reading, so the write has to fail.
    zfile file(pathName(path), "r");
    EXPECT_NE(settings.write(file), 0);
    EXPECT_TRUE(settings.isChanged());
}

// Every selection survives a save and a second read.
TEST_F(TessaryTest, ASectionReadSavedAndReadAgainKeepsEverySelection) {
    const std::string board = sandbox / "board.pcb";
    const std::string stack = sandbox / "stack.stk";
    const std::string longName(300, 'N');
    // The keys stand in the order in which the record writes them, since the saved text is
    // compared with this string as a whole. The lower-case "mode=list" also has to come back as it
    // was spelled.
    const std::string section = "@tessary\nautowith=1\nautowithout=1\nboardstack=" + stack + "\npcbfile=" + board +
                                "\nmindelay=100mils\nmode=list\nmaxcond=4\nmaxradius=" + longName +
                                "\nminparlength=2in\ntesyarsetup=1\ncombinedata=YES\ncoupled=NO\nsigselmode=1\n"
                                "extractsig=U1:3,CLK," +
                                longName + "\nsimulatesig=CLK,DATA0,DATA1\n";
    tessarySettings first;
    int status = 0;
    // The comment and the empty line after the last key are passed over without a status; the next
    // heading ends the section and is handed back.
    EXPECT_EQ(read(section + "# a comment\n\n@targets\n", first, status), "@targets");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(first.opMode, 0);
    EXPECT_EQ(first.selMode, 1);
    EXPECT_EQ(first.maxRadius, longName);
    std::vector<std::string> extract;
    // The three are "U1:3", "CLK" and the long name, in the order of the line.
    EXPECT_EQ(first.getExtractSignals(extract), 3);
    EXPECT_EQ(extract[2], longName);
    ASSERT_EQ(first.simulateSignals.size(), 3u);
    EXPECT_EQ(first.simulateSignals[1].name, "DATA0");

    const std::string saved = write(first);
    EXPECT_EQ(saved, section);
    tessarySettings second;
    EXPECT_EQ(read(saved, second, status), "<end>");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(write(second), section);
}

TEST_F(TessaryTest, SettersAndSectionBoundaries) {
    tessarySettings settings;
    int status = 0;
    // A current line that is not this section's heading comes straight back, and the autowith line
    // after it is not taken.
    EXPECT_EQ(read("@analysis\nautowith=1\n", settings, status), "@analysis");  // not ours
    EXPECT_EQ(settings.autoWith, 0);
    EXPECT_EQ(read("@TESSARY\n", settings, status), "<end>");  // empty, last in the file
    // A second heading of the same name ends the first section instead of extending it.
    EXPECT_EQ(read("@tessary\n@tessary\nautowith=1\n", settings, status), "@tessary");

    // With no list to give, the caller's vector must keep what it held.
    std::vector<std::string> out{"kept"};
    EXPECT_EQ(settings.getExtractSignals(out), 0);
    EXPECT_EQ(out, std::vector<std::string>{"kept"});
    settings.setExtractSignals(nullptr);
    EXPECT_FALSE(settings.isChanged());  // there was no list
    const std::vector<std::string> chosen{"A", "U2:5"};
    settings.setExtractSignals(&chosen);
    EXPECT_TRUE(settings.isChanged());
    EXPECT_EQ(settings.getExtractSignals(out), 2);
    // The write also clears the flag, so the check after the next setter shows that removing a
    // list counts as a change.
    EXPECT_EQ(write(settings), "@tessary\nextractsig=A,U2:5\n");
    settings.setExtractSignals(nullptr);
    EXPECT_TRUE(settings.isChanged());  // the list went
    EXPECT_EQ(settings.extractSignals(), nullptr);

    // Names are trimmed of leading blanks and of the count in brackets, so the first becomes
    // "CLK". The entry whose last member is 0 is dropped, leaving two of the three.
    settings.setSimulateSignals({{"  CLK  (12 segments)", "w", 1}, {"DATA", "", 0}, {"RESET", "", 1}});
    ASSERT_EQ(settings.simulateSignals.size(), 2u);
    EXPECT_EQ(settings.simulateSignals[0].name, "CLK");
    EXPECT_EQ(settings.simulateSignals[0].word, "w");
    EXPECT_EQ(write(settings), "@tessary\nsimulatesig=CLK,RESET\n");
    // Naming another board discards the signals chosen for simulation; the flag had been cleared
    // by the write just before.
    settings.setPcbFile(pathName(sandbox / "new.pcb"));
    EXPECT_TRUE(settings.simulateSignals.empty());
    EXPECT_TRUE(settings.isChanged());
}

}  // namespace
