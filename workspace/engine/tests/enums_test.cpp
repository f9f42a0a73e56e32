/*
 * Pins down the engine's enumeration classes, whose members are rows of static tables holding a
 * value, a keyword and message ids. The tests set objects from numbers, keywords or display texts,
 * then read back the value and the row's other columns. Input that matches no member has to end at
 * the table's last row, the invalid one, and walks over members rely on that to stop. The larger
 * tables are also checked row by row against their own objects, so a changed row shows up here.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "workspace/engine/enginestrings.h"
#include "workspace/engine/enums.h"

namespace {

// The text is copied into the returned string before the local buffer goes out of scope. A text
// longer than 511 characters would arrive cut.
std::string displayText(const designManagerDLLenum& e) {
    char buffer[512];
    e.getMessageString(buffer, sizeof buffer);
    return buffer;
}

}  // namespace

TEST(EngineEnums, OutOfRangeNumbersReadTheInvalidRow) {
    // Locality has the valid numbers 0 to 3, so 7 falls to the invalid row. That row has real
    // texts, so reading an invalid object still gives a usable string.
    DME_Locality l(7);
    EXPECT_EQ(l.value(), DME_Locality::invalid);
    EXPECT_STREQ(l.getFileString(), "invalid");
    EXPECT_EQ(l.getMessageID(), 1);
    EXPECT_EQ(displayText(l), "Invalid");
    EXPECT_FALSE(l.isValid());

    // The status clamps the number taken as unsigned.
    DME_Status s(-1);
    EXPECT_EQ(s.value(), DME_Status::invalid);
    EXPECT_EQ(DME_Status().value(), DME_Status::NoError);
    // Taken as unsigned, -1 becomes a huge number, above the last row, and so ends at 8. The 7
    // just below it is still a valid member, NoPathGiven.
    EXPECT_EQ(DME_Status::validate(-1), 8);
    EXPECT_EQ(DME_Status::validate(7), 7);
    EXPECT_EQ(DME_Status::endStatic(), 8);
    s = 3;
    EXPECT_STREQ(s.getFileString(), "DesignFileDoesNotExist");
    s = 100;
    EXPECT_EQ(s.value(), DME_Status::invalid);

    // Default-constructed members are invalid, except the status.
    EXPECT_EQ(DME_localizeEnum().value(), DME_localizeEnum::invalid);
    EXPECT_EQ(DME_severityLevel().value(), DME_severityLevel::invalid);
    EXPECT_EQ(DME_callBackAction().value(), DME_callBackAction::invalid);
    EXPECT_EQ(DME_fileTypeEnum().value(), DME_fileTypeEnum::invalid);
    EXPECT_EQ(DME_fileCategoryEnum().value(), DME_fileCategoryEnum::invalid);

    DME_localizeEnum z(DME_localizeEnum::LocalizeAll);
    // Assigning a number goes through the same range check as constructing from one, so a valid
    // object can become invalid.
    z = -5;
    EXPECT_EQ(z.value(), DME_localizeEnum::invalid);
    // The file types end at 135; 136 is already the number of the invalid row.
    EXPECT_EQ(DME_fileTypeEnum::validate(136), DME_fileTypeEnum::invalid);
    EXPECT_EQ(DME_fileTypeEnum::validate(135), DME_fileTypeEnum::YPK);
}

TEST(EngineEnums, KeywordAndDisplayTextSearchIgnoreCase) {
    DME_Locality l;
    l.setByFileString("LOCAL_SUBDIR");
    EXPECT_EQ(l.value(), DME_Locality::Local_subdir);
    l.setByFileString("nowhere");
    EXPECT_EQ(l.value(), DME_Locality::invalid);
    // A null keyword is accepted and treated like an unknown one.
    l.setByFileString(nullptr);
    EXPECT_EQ(l.value(), DME_Locality::invalid);

    DME_callBackStatus a;
    // The search compares display texts, here "Keep Existing". The value found is 4 but the index
    // is 2, since this enumeration numbers its members by bits.
    a.setByMessageString("keep existing");
    EXPECT_EQ(a.value(), DME_callBackStatus::Keep);
    EXPECT_EQ(a.getIndex(), 2);
    a.setByMessageString("no such answer");  // ends at the invalid member and does not loop
    EXPECT_EQ(a.value(), DME_callBackStatus::invalid);
    // A display text longer than the one asked for does not match a prefix of it.
    a.setByMessageString("Keep");
    // "Keep" is the keyword of this member, but its display text is "Keep Existing", and the two
    // searches do not stand in for one another.
    EXPECT_EQ(a.value(), DME_callBackStatus::invalid);

    DME_severityLevel s;
    s.setByMessageString("warning");
    EXPECT_EQ(s.value(), DME_severityLevel::Warning);
    DME_localizeEnum z;
    z.setByMessageString("Include workspace dependencies only");
    EXPECT_EQ(z.value(), DME_localizeEnum::IncludeLocal);
}

TEST(EngineEnums, CallBackStatusMembersAreBits) {
    // A valid value is 1 shifted left by its index, so Rename at index 4 is 16. Combinations such
    // as 6 (Cancel and Keep) are no single member and become invalid, whose value 0 adds no bit to
    // a mask of answers.
    struct Case {
        int number;
        int value;
        int index;
        const char* keyword;
    } cases[] = {{1, 1, 0, "Okay"},     {2, 2, 1, "Cancel"},  {4, 4, 2, "Keep"},    {8, 8, 3, "Overwrite"},
                 {16, 16, 4, "Rename"}, {6, 0, 5, "invalid"}, {0, 0, 5, "invalid"}, {-4, 0, 5, "invalid"},
                 {32, 0, 5, "invalid"}, {3, 0, 5, "invalid"}};
    for (const Case& c : cases) {
        DME_callBackStatus s(c.number);
        EXPECT_EQ(s.value(), c.value) << c.number;
        EXPECT_EQ(s.getIndex(), c.index) << c.number;
        EXPECT_STREQ(s.getFileString(), c.keyword) << c.number;
        EXPECT_EQ(s.isValid() != 0, c.index < 5) << c.number;
    }
    EXPECT_EQ(DME_callBackStatus::infoArrayLen, 6);
    DME_callBackStatus s;
    // The table length of 6 counts the invalid row, while this count leaves it out.
    EXPECT_EQ(s.numValidMembers(), 5);
    s.setFirst();
    EXPECT_TRUE(s == DME_callBackStatus::Okay);
    int walked = 0;
    for (; s.isValid(); s.setNext()) ++walked;
    EXPECT_EQ(walked, 5);
    s.setNext();  // stays at the invalid row
    EXPECT_EQ(s.getIndex(), 5);
    // An index past the end is held at the invalid row, 5, so it cannot read beyond the table.
    s.setByIndex(9);
    EXPECT_EQ(s.getIndex(), 5);
    s.setByIndex(3);
    EXPECT_EQ(s.value(), DME_callBackStatus::Overwrite);
    s.setByFileString("rename");
    EXPECT_EQ(s.value(), DME_callBackStatus::Rename);
}

TEST(EngineEnums, IncrementAndComparison) {
    DME_Locality l(DME_Locality::System);
    // Postfix increment gives back the old state as a base class object, which still holds the
    // number 3, while l has moved on to the invalid row.
    enumBaseClass old = l++;
    EXPECT_EQ(old.value(), 3);
    EXPECT_EQ(l.value(), DME_Locality::invalid);
    ++l;  // stays invalid
    EXPECT_EQ(l.value(), DME_Locality::invalid);
    EXPECT_TRUE(DME_Locality(DME_Locality::Local) < DME_Locality(DME_Locality::External));
    EXPECT_TRUE(DME_Locality(DME_Locality::System) > DME_Locality(DME_Locality::Local_subdir));
    EXPECT_TRUE(DME_Locality(1) == 1);
    EXPECT_TRUE(DME_Locality(1) != DME_Locality(2));

    DME_severityLevel s;
    // Assignment between two enumerations carries the number over, not the meaning: IncludeGlobal
    // is 2, and row 2 of the severities is Error.
    s = DME_localizeEnum(DME_localizeEnum::IncludeGlobal);
    EXPECT_EQ(s.value(), DME_severityLevel::Error);
    s = DME_localizeEnum();
    EXPECT_EQ(s.value(), DME_severityLevel::invalid);
}

TEST(EngineEnums, SmallTablesAreComplete) {
    // A whole table is compared as two comma-joined strings, so a missing, added, renamed or
    // reordered row makes the comparison fail. The count includes the invalid row, which comes
    // last.
    struct Table {
        const smallEnumInfo* rows;
        int count;
        const char* fileKeyword;
        const char* keywords;
        const char* texts;
    } tables[] = {
        {DME_Status::infoArray, 9, DME_Status::fileKeyword,
         "NoError,DirectoryNotFound,DesignFileAlreadyExists,DesignFileDoesNotExist,CouldNotCreateDirectory,"
         "InvalidArgument,ErrorReadingDirectory,NoPathGiven,invalid",
         "No Error,Directory Not Found,Design File Already Exists,Design File Does Not Exist,Could Not Create "
         "Directory,Invalid Argument,Error Reading Directory,No Path Given,Invalid"},
        {DME_Locality::infoArray, 5, DME_Locality::fileKeyword, "Local,Local_subdir,External,System,invalid",
         "Local to workspace,In a subdirectory of the workspace,External to the workspace,In a system library "
         "directory,Invalid"},
        {DME_localizeEnum::infoArray, 5, DME_localizeEnum::fileKeyword,
         "IncludeNone,IncludeLocal,IncludeGlobal,LocalizeAll,invalid",
         "Do not include any dependencies,Include workspace dependencies only,Include workspace and external "
         "dependencies,Include all dependencies and localize libraries,Invalid"},
        {DME_severityLevel::infoArray, 5, DME_severityLevel::fileKeyword,
         "Informational,Warning,Error,CriticalError,invalid", "Informational,Warning,Error,CriticalError,Invalid"},
        {DME_callBackStatus::infoArray, 6, DME_callBackStatus::fileKeyword, "Okay,Cancel,Keep,Overwrite,Rename,invalid",
         "Okay,Cancel,Keep Existing,Overwrite,Rename,Invalid"},
    };
    const std::set<std::string> fileKeywords = {"status", "Locality", "localize", "severity", "callBackStatus"};
    for (const Table& t : tables) {
        EXPECT_TRUE(fileKeywords.count(t.fileKeyword)) << t.fileKeyword;
        std::string keywords, texts;
        for (int i = 0; i < t.count; ++i) {
            keywords += std::string(i ? "," : "") + t.rows[i].keyword;
            texts += std::string(i ? "," : "") + engineString(t.rows[i].messageID);
        }
        EXPECT_EQ(keywords, t.keywords);
        EXPECT_EQ(texts, t.texts);
        // The invalid row closes the table and uses message 1, the same "Invalid" text in all five
        // tables.
        EXPECT_EQ(t.rows[t.count - 1].messageID, 1);
    }
}

TEST(EngineEnums, CategoryTableIsComplete) {
    EXPECT_STREQ(DME_fileCategoryEnum::fileKeyword, "fileCategory");
    int topLevel = 0;
    for (int v = 0; v <= 38; ++v) {
        const auto& row = DME_fileCategoryEnum::infoArray[v];
        // The value has to equal the position, because rows are found by using the value as an
        // index. A row inserted in the middle without renumbering breaks this.
        EXPECT_EQ(row.value, v);
        ASSERT_NE(engineString(row.messageID), nullptr) << v;
        DME_fileCategoryEnum c(v);
        // Categories 0 to 12 are the top level, 13 in all; 13 to 37 are subcategories and 38 is
        // the invalid row.
        EXPECT_EQ(c.topLevel(), v <= 12) << v;
        if (c.topLevel()) ++topLevel;
        // A 0 in the icon column means the row has none of its own, and icon 134 is used instead.
        EXPECT_EQ(c.getIconID(), row.icon ? row.icon : 134);
    }
    EXPECT_EQ(topLevel, 13);
    EXPECT_EQ(DME_fileCategoryEnum(99).value(), DME_fileCategoryEnum::invalid);
    EXPECT_FALSE(DME_fileCategoryEnum(99).topLevel());
    EXPECT_EQ(displayText(DME_fileCategoryEnum(10)), "Kelbor Miscellaneous Files");
    EXPECT_EQ(displayText(DME_fileCategoryEnum(20)), "Workspace Dependencies");
    EXPECT_EQ(DME_fileCategoryEnum(0).getIconID(), 126);
    // Repeated keywords find the first row.
    DME_fileCategoryEnum c;
    c.setByFileString("reports");
    EXPECT_EQ(c.value(), 16);
    c.setByFileString("System Files");
    EXPECT_EQ(c.value(), 23);
    c.setByFileString("User Files");
    EXPECT_EQ(c.value(), 11);
    // Without an icon loader a program without a screen gets no icon, never a crash.
    EXPECT_EQ(DME_fileCategoryEnum(3).getSmallIcon(), nullptr);
    // The variable is static so that the loader can write to it without a capture. Its address
    // also serves as a recognizable icon that is not null.
    static int asked = 0;
    setEngineIconLoader([](int id, int size) -> engineIcon {
        asked = id * 100 + size;
        return &asked;
    });
    EXPECT_EQ(DME_fileCategoryEnum(3).getLargeIcon(), &asked);
    // The loader packs both arguments into one number: icon 115 at size 48 gives 11548. The large
    // icon is thus requested with 48 and the small one with 16.
    EXPECT_EQ(asked, 115 * 100 + 48);
    EXPECT_EQ(DME_fileTypeEnum(200).getSmallIcon(), &asked);
    EXPECT_EQ(asked, 102 * 100 + 16);
    // The loader is shared by the whole program, so it is taken out again before other tests run.
    setEngineIconLoader(nullptr);
}

TEST(EngineEnums, FileTypeTableIsComplete) {
    EXPECT_STREQ(DME_fileTypeEnum::fileKeyword, "fileType");
    std::set<std::string> keywords;
    for (int v = 0; v <= 136; ++v) {
        const auto& row = DME_fileTypeEnum::infoArray[v];
        EXPECT_EQ(row.value, v);
        // Keywords must differ here, unlike those of the categories, because the lookup below has
        // to lead back to the same row.
        EXPECT_TRUE(keywords.insert(row.keyword).second) << row.keyword;
        ASSERT_NE(engineString(row.messageID), nullptr) << v;
        if (v < 136) {
            // The display texts lie in one block of ids in row order, so type 106 has message
            // 1107. The invalid row is left out of this rule.
            EXPECT_EQ(row.messageID, 1001 + v);
        }
        DME_fileTypeEnum t;
        t.setByFileString(row.keyword);
        EXPECT_EQ(t.value(), v) << row.keyword;
    }
    EXPECT_EQ(keywords.size(), 137u);

    DME_fileTypeEnum none(200);
    EXPECT_EQ(none.getCategory(), DME_fileCategoryEnum::invalid);
    EXPECT_FALSE(none.canHaveDependencies() || none.isLibraryFile() || none.canHaveSubcategories());
    // A type without a command gives a null pointer, not an empty string, so a caller must test it
    // before use.
    EXPECT_EQ(none.getIniFileCommandString(), nullptr);
    EXPECT_EQ(none.getIconID(), 102);

    DME_fileTypeEnum t;
    t.setByFileString("sch");
    EXPECT_EQ(t.value(), 106);
    EXPECT_EQ(t.getCategory(), DME_fileCategoryEnum::Draftworks);
    EXPECT_STREQ(t.getIniFileCommandString(), "DRAFTWORKSCMD");
    EXPECT_EQ(displayText(t), "Kelbor Draftworks Schematic");

    // The three flags and the category are separate columns, and one does not follow from another:
    // PLB is a library without dependencies, and DO has dependencies but the invalid category, 38.
    struct Flags {
        DME_fileTypeEnum::eType type;
        bool deps, lib, sub;
        int category;
    } flags[] = {
        {DME_fileTypeEnum::LIB, true, true, true, 5},     {DME_fileTypeEnum::SLB, true, true, true, 6},
        {DME_fileTypeEnum::FLB, false, true, false, 7},   {DME_fileTypeEnum::PLB, false, true, false, 38},
        {DME_fileTypeEnum::SCH, true, false, true, 0},    {DME_fileTypeEnum::CIR, true, false, true, 1},
        {DME_fileTypeEnum::DO, true, false, true, 38},    {DME_fileTypeEnum::MIF, true, false, true, 38},
        {DME_fileTypeEnum::PSL, false, false, false, 8},  {DME_fileTypeEnum::USER, false, false, false, 11},
        {DME_fileTypeEnum::OUT, false, false, false, 38}, {DME_fileTypeEnum::CHKPT, false, false, false, 38},
    };
    for (const Flags& f : flags) {
        DME_fileTypeEnum type(f.type);
        EXPECT_EQ(type.canHaveDependencies(), f.deps) << type.getFileString();
        EXPECT_EQ(type.isLibraryFile(), f.lib) << type.getFileString();
        EXPECT_EQ(type.canHaveSubcategories(), f.sub) << type.getFileString();
        EXPECT_EQ(type.getCategory(), f.category) << type.getFileString();
    }
    EXPECT_STREQ(DME_fileTypeEnum(DME_fileTypeEnum::MVL).getIniFileCommandString(), "HERALDOCMD");
    // Even a valid type can lack a command, so isValid alone does not promise a string.
    EXPECT_EQ(DME_fileTypeEnum(DME_fileTypeEnum::MA).getIniFileCommandString(), nullptr);
}

TEST(EngineEnums, ActionTableIsComplete) {
    EXPECT_STREQ(DME_callBackAction::fileKeyword, "callBackAction");
    std::set<int> ids;
    for (int v = 0; v <= 75; ++v) {
        const auto& row = DME_callBackAction::infoArray[v];
        EXPECT_EQ(row.value, v);
        ASSERT_NE(engineString(row.titleID), nullptr) << v;
        ASSERT_NE(engineString(row.formatID), nullptr) << v;
        if (v < 75) {
            EXPECT_TRUE(row.titleID >= 501 && row.titleID <= 666 && row.formatID >= 501 && row.formatID <= 666) << v;
            // The 75 valid actions need 150 different ids, a title and a format for each. The set
            // spans the whole loop, so an id used twice, even across two rows, is caught.
            EXPECT_TRUE(ids.insert(row.titleID).second && ids.insert(row.formatID).second) << v;
        }
        DME_callBackAction a;
        a.setByFileString(row.keyword);
        EXPECT_EQ(a.value(), v) << row.keyword;
    }
    // The words the engine builds names from keep their own ids.
    EXPECT_FALSE(ids.count(531) || ids.count(532) || ids.count(533));
    EXPECT_STREQ(engineString(engStrSchematicExt), "sch");

    DME_callBackAction exists(DME_callBackAction::FileExistsAtDestination);
    std::string walked;
    DME_callBackStatus s;
    // The allowed answers form a bit mask, walked from the lowest bit up. Here bits 2, 4, 8 and 16
    // are set and Okay, bit 1, is not, so the walk begins at Cancel.
    for (exists.firstValidResponse(s); s.isValid(); exists.nextValidResponse(s))
        walked += s.getFileString() + std::string(" ");
    EXPECT_EQ(walked, "Cancel Keep Overwrite Rename ");
    DME_severityLevel sev;
    exists.getSeverityLevel(sev);
    EXPECT_EQ(sev.value(), DME_severityLevel::Warning);
    EXPECT_TRUE(exists.sendToMessageViewer());
    char format[512];
    exists.getFormatMessage(format, sizeof format);
    // The format comes back with its placeholders still in place; filling in %3 and %4 is a
    // separate step.
    EXPECT_STREQ(format, "A file named '%3' already exists in '%4'.");

    DME_callBackAction cancelled(DME_callBackAction::FilesNotDeletedCancel);
    EXPECT_EQ(cancelled.numberOfValidResponses(), 1);
    cancelled.firstValidResponse(s);
    EXPECT_EQ(s.value(), DME_callBackStatus::Okay);
    // The only allowed answer is used up, so the walk moves to invalid. A loop must test isValid
    // at this point, since one more step would begin the walk again.
    cancelled.nextValidResponse(s);
    EXPECT_EQ(s.value(), DME_callBackStatus::invalid);
    // From the invalid answer the walk starts again at the lowest bit.
    cancelled.nextValidResponse(s);
    EXPECT_EQ(s.value(), DME_callBackStatus::Okay);

    DME_callBackAction other(DME_callBackAction::OtherFileGoingHere);
    // The sum is 22: Cancel, Keep and Rename are allowed, while Overwrite, bit 8, is not offered.
    EXPECT_EQ(other.getValidResponses(), 2u | 4u | 16u);

    DME_callBackAction bad(80);
    EXPECT_EQ(bad.value(), DME_callBackAction::invalid);
    EXPECT_EQ(bad.getValidResponses(), 0u);
    EXPECT_EQ(bad.numberOfValidResponses(), 0);
    bad.getSeverityLevel(sev);
    EXPECT_EQ(sev.value(), DME_severityLevel::invalid);
    bad.getFormatMessage(format, sizeof format);
    EXPECT_STREQ(format, "Invalid");
    EXPECT_FALSE(bad.sendToMessageViewer());
    // With an empty mask the first answer is already invalid, so a loop over the answers of an
    // invalid action runs zero times.
    bad.firstValidResponse(s);
    EXPECT_EQ(s.value(), DME_callBackStatus::invalid);

    DME_callBackAction stale(DME_callBackAction::SimulationMayBeStale);
    char title[512];
    stale.getMessageString(title, sizeof title);
    // The title is compared character by character, including the two spaces before "not".
    EXPECT_STREQ(title, "Simulation results not current - model references  not copied");
}

TEST(EngineEnums, MessageStringIsCutToTheBuffer) {
    DME_Status s(DME_Status::DirectoryNotFound);
    char buffer[6];
    // Six bytes hold five characters and the terminating zero. The result counts the characters
    // written, not the full length of "Directory Not Found".
    EXPECT_EQ(s.getMessageString(buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "Direc");
    // A size of 0 leaves no room even for the terminating zero, and the result is 0.
    EXPECT_EQ(s.getMessageString(buffer, 0), 0);
    // The plain base class has no text of its own, so it yields an empty string and still
    // terminates the buffer, which clears the "Direc" left from before.
    EXPECT_EQ(designManagerDLLenum().getMessageString(buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
}
