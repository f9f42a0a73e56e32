// The package wizard's record: gate names, pin numbers and their refusals, the completeness that
// offers Finish, shared pins turned off, the page order; and the pin pages' multi-column list.
#include "editor/symbols/wizards/columntable.h"
#include "editor/symbols/wizards/pkgwizdata.h"

#include <gtest/gtest.h>

namespace {

using namespace pkgWizMessages;

// Two gates A and B, pins I and O without numbers, no shared pins, one package type DIP8.
const char* twoGates = "*package P\n@types 2\ng G A,B\n@pinout\nt DIP8\ng G\np I ,\np O ,\n";
const char* oneGate = "*package P\n@types 1\ng G A\n@pinout\nt DIP8\ng G\np I\n";

struct made {
    explicit made(const char* record, int isNew = 1) : package("P", nullptr, nullptr) {
        package.readText(record, nullptr);
        data = std::make_unique<pkgWizData>(&package, isNew, nullptr, nullptr);
    }
    pkgdef package;
    std::unique_ptr<pkgWizData> data;
};

TEST(PackageWizardData, GateCountsTakeTheCountersNames) {
    const struct {
        int numeric;
        int from, to;
        const char* names;
    } cases[] = {{0, 2, 3, "A,B,C"}, {0, 2, 27, nullptr}, {1, 2, 4, "1,2,3,4"}, {0, 2, 1, "A"}};
    for (const auto& c : cases) {
        made m(twoGates);
        m.data->numericGateNames = c.numeric;
        m.data->setGateCount(c.to);
        EXPECT_EQ(c.to, m.data->gateCount());
        if (c.names) EXPECT_EQ(c.names, m.data->gateNames());
        else EXPECT_EQ(m.data->gateNames().size() - 5, m.data->gateNames().find(",Z,AA"));
        // every pin keeps one number slot per gate
        EXPECT_EQ(0,
                  m.package.setPinNumbers("I", std::vector<std::string>(static_cast<std::size_t>(c.to), "x"), "G", {}));
    }
    made m(twoGates);
    EXPECT_EQ("B", m.data->nextGateName("A"));
    EXPECT_EQ("AA", m.data->nextGateName("Z"));
}

TEST(PackageWizardData, PinNumbersAreCheckedAgainstTheGates) {
    const struct {
        const char* record;
        const char* numbers;
        int message;
        const char* stored;
    } cases[] = {{twoGates, "1,2", 0, "1,2"},
                 {twoGates, "", pinNumberRequired, ""},
                 {twoGates, "1, 2", blankInAssignment, ""},
                 {twoGates, "1", assignmentPerGate, ""},
                 {twoGates, "1,2,3", assignmentPerGate, ""},
                 {twoGates, "1,", assignmentPerGate, ""},
                 {twoGates, "3,3", duplicateInAssignment, ""},
                 {oneGate, "1,2", commaSingleGate, ""},
                 {oneGate, "7", 0, "7"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.numbers);
        made m(c.record);
        EXPECT_EQ(c.message, m.data->setPinNumbers("I", c.numbers));
        EXPECT_EQ(c.stored, m.data->pinNumbersText("I"));
    }
}

TEST(PackageWizardData, PinNamesAreCheckedForEveryKind) {
    const struct {
        const char* name;
        int message;
    } cases[] = {
        {"", pinNameRequired}, {"A,B", commaInPinName}, {"A B", blankInPinName}, {"i", duplicatePinName}, {"VCC", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        made m(twoGates);
        EXPECT_EQ(c.message, m.data->addPin(c.name));
        made other(twoGates);
        EXPECT_EQ(c.message, other.data->addSharedPin(c.name));
    }
    made m(twoGates);
    EXPECT_EQ(0, m.data->renamePin("I", "i"));  // its own name in another case is no duplicate
    EXPECT_EQ(duplicatePinName, m.data->renamePin("i", "O"));
    EXPECT_EQ(0, m.data->addSharedPin("GND"));
    EXPECT_EQ(duplicatePinName, m.data->addPin("gnd"));
    EXPECT_EQ(sharedOneNumber, m.data->setSharedPinNumber("GND", "7,8"));
    EXPECT_EQ(0, m.data->setSharedPinNumber("GND", "7"));
    EXPECT_EQ("7", m.data->sharedPinNumber("GND"));
}

TEST(PackageWizardData, CompletenessAndDuplicatedNumbers) {
    made m(twoGates);
    m.data->setMultiGate(1);
    m.data->setSharedPins(1);
    EXPECT_FALSE(m.data->isComplete());
    ASSERT_EQ(0, m.data->setPinNumbers("I", "1,3"));
    ASSERT_EQ(0, m.data->setPinNumbers("O", "2,4"));
    EXPECT_FALSE(m.data->isComplete());  // shared pins chosen, none given
    ASSERT_EQ(0, m.data->addSharedPin("VCC"));
    EXPECT_FALSE(m.data->isComplete());  // its number missing
    ASSERT_EQ(0, m.data->setSharedPinNumber("VCC", "4"));
    std::vector<std::string> twice;
    EXPECT_EQ(duplicateAssignment, m.data->checkPinNumbers(&twice));
    EXPECT_EQ(std::vector<std::string>({"4"}), twice);
    EXPECT_FALSE(m.data->isComplete());
    ASSERT_EQ(0, m.data->setSharedPinNumber("VCC", "8"));
    EXPECT_TRUE(m.data->isComplete());
    m.data->setSwaps(1);
    EXPECT_FALSE(m.data->isComplete());  // swaps chosen, none made
    ASSERT_EQ(0, m.data->addSwapGroup({"I", "O"}));
    EXPECT_TRUE(m.data->isComplete());
    EXPECT_TRUE(m.data->pinInSwapGroup("O"));
    m.data->setSwaps(0);
    EXPECT_TRUE(m.data->swapGroups().empty());
}

TEST(PackageWizardData, SharedPinsTurnedOffGoBackOnlyForAnExistingPackage) {
    for (int isNew : {1, 0}) {
        made m(twoGates, isNew);
        ASSERT_EQ(0, m.data->addSharedPin("VCC"));
        m.data->sharedPins = 1;
        m.data->setMultiGate(1);
        m.data->setMultiGate(0);  // single gate: one gate left, shared pins off
        EXPECT_EQ(1, m.data->gateCount());
        EXPECT_TRUE(m.data->sharedPinNames().empty());
        EXPECT_EQ(isNew ? 2u : 3u, m.data->pinNames().size());
    }
}

TEST(PackageWizardData, ARecordWithoutAPackageTypeGetsOneAndAkoIsRefused) {
    pkgdef p("P", nullptr, nullptr);
    p.addGateType("G");
    pkgWizData d(&p, 1, nullptr, nullptr);
    EXPECT_EQ("DIP14", d.packageTypeName());
    EXPECT_EQ(1, d.usable);
    EXPECT_EQ(1, d.pinsPerGate);
    EXPECT_EQ(0, pkgWizData(&p, 1, nullptr, "NOPE").usable);
    EXPECT_EQ(0, pkgWizData(nullptr, 1, nullptr, nullptr).usable);
    EXPECT_EQ(0, d.setPackageTypeName("SO8"));
    EXPECT_EQ("SO8", d.packageTypeName());
}

TEST(PackageWizardData, PageOrder) {
    using S = pkgWizStage;
    made single(oneGate);
    made multi(twoGates);
    multi.data->sharedPins = 1;
    multi.data->swaps = 1;
    EXPECT_EQ(S::footprint, pkgWizNextStage(S::setup, *single.data, 0));
    EXPECT_EQ(S::gates, pkgWizNextStage(S::setup, *multi.data, 0));
    EXPECT_EQ(S::singleGatePins, pkgWizNextStage(S::footprint, *single.data, 0));
    EXPECT_EQ(S::sharedPins, pkgWizNextStage(S::footprint, *multi.data, 0));
    EXPECT_EQ(S::multiGatePins, pkgWizNextStage(S::sharedPins, *multi.data, 0));
    EXPECT_EQ(S::finished, pkgWizNextStage(S::singleGatePins, *single.data, 0));
    EXPECT_EQ(S::none, pkgWizNextStage(S::singleGatePins, *single.data, 1));
    EXPECT_EQ(S::swaps, pkgWizNextStage(S::multiGatePins, *multi.data, 1));
    EXPECT_EQ(S::none, pkgWizNextStage(S::swaps, *multi.data, 1));
    multi.data->sharedPins = 0;
    EXPECT_EQ(S::multiGatePins, pkgWizNextStage(S::footprint, *multi.data, 0));
}

TEST(ColumnTable, RowsFoundByOneOfTheirNumbers) {
    columnTable t(-1, 401, nullptr, 3);
    ASSERT_EQ(0, t.defineColumn(0, 7, 12, 1));
    ASSERT_EQ(0, t.defineColumn(1, 29, 100, 20));
    ASSERT_EQ(0, t.defineColumn(2, 107, 200, 30));
    EXPECT_EQ(-1, t.defineColumn(3, 0, 0, 1));
    t.numbersColumn = 2;
    for (const auto& row :
         std::vector<std::vector<std::string>>{{"", "I", "1, 5"}, {"", "O", "3, 7"}, {"*", "VCC", "5"}})
        t.selectOnly(t.addRow(row));
    EXPECT_EQ("\t\t\tO\t\t3, 7\t", t.rowText(1));
    const struct {
        const char* number;
        int start;
        int row;
    } finds[] = {{"7", 0, 1}, {"3", 0, 1}, {"5", 1, 2}, {"5", 9, 0}, {"5", -1, 0}, {"9", 0, -1}, {"", 0, -1}};
    for (const auto& f : finds) EXPECT_EQ(f.row, t.rowWithNumber(f.number, f.start)) << f.number << " " << f.start;
    int rows[4] = {};
    EXPECT_EQ(2, t.rowsWithNumber("5", rows, 4));
    EXPECT_EQ(0, rows[0]);
    EXPECT_EQ(2, rows[1]);
    EXPECT_EQ(1, t.rowsWithNumber("5", rows, 1));
    EXPECT_EQ(0, t.rowsWithNumber("9", rows, 4));
    EXPECT_EQ(2, t.findInColumn("vcc", 1, 1));
    t.deleteRow(0);
    EXPECT_EQ(0, t.rowWithNumber("7", 0));
}

TEST(ColumnTable, LongCellsAreCutAndRowsGoAfterTheSelection) {
    columnTable t(-1, 401, nullptr, 2);
    t.defineColumn(0, 2, 74, 5);
    t.defineColumn(1, 81, 130, 12);
    t.addRow({"LONGNAME", "1"});  // nothing selected: row 0
    t.addRow({"FIRST", "2"});     // still nothing selected: before it
    t.selectOnly(1);
    EXPECT_EQ(2, t.addRow({"LAST", "3"}));
    EXPECT_EQ("\tFIRST\t\t2\t", t.rowText(0));
    EXPECT_EQ("\tLONG*\t\t1\t", t.rowText(1));
}

}  // namespace
