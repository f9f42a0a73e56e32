// Attributes on their own: the 'a' record, the display rules, layout with the fixed-metrics device
// and the operations of attribute lists.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <strings.h>

#include "editor/draw/layers.h"
#include "editor/draw/recdev.h"
#include "editor/model/attribute.h"
#include "editor/model/tests/recordio.h"

using modeltest::recordReader;
using modeltest::writtenText;
using testsupport::SandboxTest;

namespace {

std::string names(const attrList& list) {
    std::string all;
    for (list2pNode* n = list.head; n; n = n->next) {
        if (!all.empty()) all += ' ';
        all += list.at(n)->name();
        if (n->data == list.mark) all += '|';
    }
    return all;
}

attribute* parsed(const char* line, int* status = nullptr) {
    std::string copy(line);
    int st = 0;
    attribute* a = attribute::attributeFromRecord(copy.data(), &st);
    if (status) *status = st;
    return a;
}

class AttributeRecords : public SandboxTest {
protected:
    std::string written(attribute* a) {
        return writtenText(sandbox, [&](zfile* f) { return a->writeRecord(f); });
    }
};

TEST_F(AttributeRecords, LinesReadAndWriteBackIdentically) {
    for (const char* line : {
             "a 0 u 13 0 15 25 hln 100 VALUE=10uH",
             "a 0 sp 0 0 0 10 hlb 100 PART=L",
             "a 0 s 9 0 15 0 hln 100 REFDES=L?",
             "a 0 u 13:5 0 0 0 hln 100 X=1",  // hidden layer remembered
             "a 0 u 0:13 0 0 0 hln 100 X=1",  // a hidden value that shows on 13 again
             "a 1 xprf 13 0 0 0 vrt 80 TEMPLATE=^@REFDES %a",
             "a 0 a 9 0 -5 7 dcb 100 REFDES=R1",
             "a 0 u 13 0 0 0 hln 100 EQ=a=b",  // the value may hold '='
             "a 0 u 13 0 0 0 hln 100 =unnamed",
             "a 0 u 13 0 0 0 hln 100 SPACED NAME= two  blanks ",
             "a 0 u 13 0 0 0 hln 100 BAR=\\RESET\\",
         }) {
        int status = -1;
        attribute* a = parsed(line, &status);
        EXPECT_EQ(0, status) << line;
        EXPECT_EQ(std::string(line) + "\n", written(a)) << line;
        delete a;
    }
}

TEST_F(AttributeRecords, NumberFieldsReadAsStrtolReadsThem) {
    // The place and size fields, in plain and in odd spellings: each as strtol takes the field.
    for (const char* field : {"7", "-12", "+3", "007", "250", "12x", "-", "1e3", "0x1F", "123456789012345678",
                              "1234567890123456789", "2147483647", "x9"}) {
        const long expected = std::strtol(field, nullptr, 10);
        const std::string f = field;
        const struct {
            std::string line;
            long attribute::*size;
            int point::*coordinate;
        } places[] = {
            {"a 0 u 13 0 " + f + " 5 hln 100 X=1", nullptr, &point::x},
            {"a 0 u 13 0\t" + f + "\t5 hln 100 X=1", nullptr, &point::x},
            {"a 0 u 13 0 5 " + f + " hln 100 X=1", nullptr, &point::y},
            {"a 0 u 13 0 5 5 hln " + f + " X=1", &attribute::size, nullptr},
        };
        for (const auto& place : places) {
            int status = -1;
            attribute* a = parsed(place.line.c_str(), &status);
            EXPECT_EQ(0, status) << place.line;
            if (place.size) EXPECT_EQ(expected < 1 ? 100 : expected, a->*place.size) << place.line;
            else EXPECT_EQ(static_cast<int>(expected), a->anchor.*place.coordinate) << place.line;
            delete a;
        }
    }
}

// Everything a read gives an attribute, as one text.
std::string readFields(const attribute* a, int status) {
    return "status " + std::to_string(status) + " mask " + std::to_string(a->mask) + " flags " +
           std::to_string(a->flags) + " id " + std::to_string(a->id) + " name [" + a->name() + "] value [" + a->value +
           "] layers " + std::to_string(a->valueLayer) + ":" + std::to_string(a->savedLayer) + "/" +
           std::to_string(a->layer) + " at " + std::to_string(a->anchor.x) + "," + std::to_string(a->anchor.y) +
           " letters " + std::to_string(a->orient) + "," + std::to_string(a->hJust) + "," + std::to_string(a->vJust) +
           " size " + std::to_string(a->size) + " text flags " + std::to_string(a->textFlags);
}

TEST_F(AttributeRecords, ALineOfTheUsualShapeReadsAsTheSameLineWithWiderBlanks) {
    // Lines of one blank between fields are read where they stand; the same line with a tab after
    // its letter takes the general reading. Both must give the attribute the same fields, and the
    // near-usual lines at the edges of the shape the same answers.
    for (const char* line : {
             "a 0 sp 9 0 0 0 hln 100 REFDES=R1",
             "a 0 s 0:13 0 0 0 hln 100 TEMPLATE=R^@REFDES %1 %2 @VALUE",
             "a 7 xprf 13:5 -3 -40 123456789 vrt 80 TEMPLATE=^@REFDES %a",
             "a 0 a 9 0 -5 7 dcb 1 refdes=R1",  // a predefined name in lower case
             "a 0 u 13 0 0 0 hln 100 EQ=a=b",   // the value holds '='
             "a 0 u 13 0 0 0 hln 100 =unnamed",
             "a 0 u 13 0 0 0 hln 100 NOVALUE",  // no '='
             "a 0 u 13 0 0 0 hln 100 ",         // neither name nor value
             "a 0 u 13 0 0 0 hln 100 SPACED NAME= two  blanks ",
             "a 0 u 13 0 0 0 h 100 X=1",   // one letter: repaired
             "a 0 u 13 0 0 0 hl 100 X=1",  // two letters: repaired
             "a 0 spx 13 0 0 0 hln 100 X=1",
             "a 0 u 13 0 0 0 hln 0 X=1",             // size 0 reads as 100
             "a 0 u 13 0 0 0 hln -5 X=1",            // so does a negative one
             "a 0 u 13 0 0 1234567890 hln 100 X=1",  // ten digits
             "a 0 u 13: 0 0 0 hln 100 X=1",          // an empty saved layer
             "a 0 u :13 0 0 0 hln 100 X=1",          // an empty value layer
             "a 0 u 13:-2 0 0 0 hln 100 X=1",
             "a 4294967295 u 13 0 0 0 hln 100 X=1",  // a mask past nine digits
             "a 0 u 13 0 0 0 hln 100",               // nothing after the size
             "a 0 u 13 0 0 0 hln",
             "a 0 u 13 0 0 x hln 100 X=1",    // a number that is not one
             "a 0 u 13 0 0 0 hln 100 X=1\r",  // a line end left on the line
             "a 0 u 13 0 0 0 hln 100 X=1\rY",
             "a 0 u 13 0 0 0 hln 100 X\n=1",
         }) {
        std::string widened = line;
        widened.insert(1, "\t");
        int status = -1, widenedStatus = -1;
        std::unique_ptr<attribute> usual(parsed(line, &status));
        std::unique_ptr<attribute> general(parsed(widened.c_str(), &widenedStatus));
        EXPECT_EQ(readFields(general.get(), widenedStatus), readFields(usual.get(), status)) << line;
        if (status == 0) EXPECT_EQ(written(general.get()), written(usual.get())) << line;
    }
}

TEST_F(AttributeRecords, PredefinedNamesBindWithoutRegardToCase) {
    attribute* a = parsed("a 0 s 9 0 15 0 hln 100 refdes=L?");
    EXPECT_EQ(ATTR_REFDES, a->id);
    EXPECT_TRUE(a->flags & ATTR_PREDEFINED);
    EXPECT_STREQ("REFDES", a->name());
    EXPECT_STREQ("L?", a->value);
    EXPECT_EQ(9, a->valueLayer);
    delete a;
    // A predefined name written as a free one ("u") is still predefined.
    a = parsed("a 0 u 13 0 0 0 hln 100 Part=R");
    EXPECT_EQ(ATTR_PART, a->id);
    EXPECT_EQ("a 0 s 13 0 0 0 hln 100 PART=R\n", written(a));
    delete a;
}

TEST(PredefinedNames, AreFoundWhereACaseBlindComparisonOfTheWholeNameFindsThem) {
    // Every row's name, and names one byte away from one: another case, a byte more or less, a
    // byte whose case bit alone differs but which is no letter, a byte with its top bit set.
    std::vector<std::string> names = {"", "A", "Z", "@", "[", "`", "{", "VALUE", "value"};
    for (int i = 0; i < ATTR_PREDEFINED_COUNT; ++i) {
        const std::string name = predefinedRow(i).name;
        names.push_back(name);
        names.push_back(name.substr(0, name.size() - 1));
        names.push_back(name + "S");
        names.push_back(name + "1");
        names.push_back(name.substr(1));
        for (std::size_t at = 0; at < name.size(); ++at) {
            for (const int flip : {0x20, 0x80, 0xA0}) {
                std::string changed = name;
                changed[at] = static_cast<char>(changed[at] ^ flip);
                names.push_back(changed);
            }
            for (const char other : {'@', '[', '`', '{'}) {
                std::string changed = name;
                changed[at] = other;
                names.push_back(changed);
            }
        }
    }
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        int expected = -1;
        for (int i = 0; i < ATTR_PREDEFINED_COUNT && expected < 0; ++i)
            if (strcasecmp(predefinedRow(i).name, name.c_str()) == 0) expected = i;
        EXPECT_EQ(predefinedIdOf(name.c_str()), expected);
        if (name.empty()) continue;
        // A record binds its name the same way, whichever reading takes the line.
        for (const char* blanks : {" ", "  "}) {
            attribute* a = parsed(("a 0 u 13 0 0 0 hln" + std::string(blanks) + "100 " + name + "=v").c_str());
            EXPECT_EQ(a->isPredefined() ? a->id : -1, expected);
            EXPECT_EQ(std::string(a->name()), expected >= 0 ? std::string(predefinedRow(expected).name) : name);
            EXPECT_STREQ(a->value, "v");
            delete a;
        }
    }
}

TEST_F(AttributeRecords, BiasValuesAreWrittenWithoutValue) {
    attribute* a = attribute::attributeById(ATTR_BIASVALUE, "1.5V", LAYER_SIM_VOLTAGES);
    EXPECT_TRUE(a->isBiasValue());
    EXPECT_EQ("a 0 s 33 0 0 0 hln 100 BIASVALUE=\n", written(a));
    delete a;
}

TEST_F(AttributeRecords, MalformedLines) {
    struct Case {
        const char* line;
        int status;
    } cases[] = {
        {"a 0 u 13 0 0 0 hln", msgAttributeInvalidFormat},      // seven fields
        {"a 0 u 13 0 0 0 hln 100", msgAttributeInvalidFormat},  // nothing after the eighth
        {"a", msgAttributeInvalidFormat},
        {"a 0 u 13 0 0 0 qln 100 X=1", 1},  // orientation repaired
        {"a 0 u 13 0 0 0 h 100 X=1", 1},    // letters missing
    };
    for (const Case& c : cases) {
        int status = 0;
        attribute* a = parsed(c.line, &status);
        EXPECT_EQ(c.status, status) << c.line;
        EXPECT_NE(nullptr, a->value);
        delete a;
    }
}

TEST_F(AttributeRecords, NamesAndValuesThatWouldBreakTheFileAreRefused) {
    attribute* a = attribute::attributeByName("NOTE", "one");
    EXPECT_EQ(1, a->setValue("two\nthree"));
    EXPECT_STREQ("one", a->value);
    EXPECT_EQ(1, a->setValue("two\rthree"));
    EXPECT_EQ(1, a->setName("A=B"));
    EXPECT_STREQ("NOTE", a->name());
    EXPECT_EQ(0, a->setValue("x=y"));
    delete a;
    // Constructors keep the text before the offending character.
    a = attribute::attributeByName("A=B", "v1\nv2");
    EXPECT_STREQ("A", a->name());
    EXPECT_STREQ("v1", a->value);
    // Fields set directly are written up to that character, so the file stays readable.
    delete[] a->value;
    a->value = new char[6]{'x', '\n', 'y', 0, 0, 0};
    const std::string line = written(a);
    EXPECT_EQ("a 0 u 13 0 0 0 hln 100 A=x\n", line);
    attribute* back = parsed(line.substr(0, line.size() - 1).c_str());
    EXPECT_STREQ("x", back->value);
    delete back;
    delete a;
}

// What an attribute read from a list's lines holds, field by field, as a text to compare.
std::string fieldsOf(const attribute& a) {
    return std::string(a.name()) + "|" + a.value + "|" + std::to_string(a.flags) + "|" + std::to_string(a.id) + "|" +
           std::to_string(a.mask) + "|" + std::to_string(a.valueLayer) + ":" + std::to_string(a.savedLayer) + "|" +
           std::to_string(a.layer) + "|" + std::to_string(a.anchor.x) + "," + std::to_string(a.anchor.y) + "|" +
           a.orient + a.hJust + a.vJust + "|" + std::to_string(a.size) + "|" + std::to_string(a.textFlags) + "|" +
           std::to_string(reinterpret_cast<std::uintptr_t>(a.display.layerDefault));
}

TEST_F(AttributeRecords, ALineOrHeadReadAgainGivesWhatReadingTheLineGives) {
    // Lines that come again (item after item, a wire's label on its segment) beside lines that
    // differ from them in one byte, anywhere, lines of one head (the bytes up to the '=' ending the
    // name) with other values, and long lines that differ only past their first hundred bytes.
    // Each attribute a list reads is what reading its line alone gives, an attribute of its own.
    const std::string longHead = "a 0 u 13 0 0 0 hln 100 LONG=" + std::string(90, 'x');
    const std::vector<std::string> lines = {
        "a 0 s 0:13 0 0 0 hln 100 TEMPLATE=R^@REFDES %1 %2 @VALUE",
        "a 0 u 13 0 0 0 hln 100 VALUE=1k",
        "a 0 sp 9 0 0 0 hln 100 REFDES=R1",
        "a 0 u 13 0 0 0 hln 100 VALUE=1k",
        "a 0 u 13 0 0 0 hln 100 VALUE=1p",
        "a 0 u 13 0 0 0 hln 100 VALUE=1k",
        "a 0 u 14 0 0 0 hln 100 VALUE=1k",
        "a 0 u 13 0 0 0 hln 100 VALUE=1k",
        "a 0 u 13 0 0 0 vln 100 VALUE=1k",
        "a 0 u 13 0 0 0 hln 100 value=1k",
        "a 0 u 13 0 0 0 hln 100 VALUE=1k",
        "a 0 xp 13 0 0 0 hln 100 VALUE=1k",
        "a 0 u 13 0 0 0 hln 100 VALUE=1k",
        "a 0 u 13\t0 0 0 hln 100 VALUE=1k",
        "a 0 u 13\t0 0 0 hln 100 VALUE=1k",
        "a 0 u 13\t0 0 0 hln 100 VALUE=1k",
        "a 0 s 0:13 0 0 0 hln 100 TEMPLATE=R^@REFDES %1 %2 @VALUE",
        "a 0 s 0:13 0 0 0 hln 100 TEMPLATE=R^@REFDES %1 %2 @VALUE",
        "a 0 sr 3 0 0 0 hln 100 LABEL=N1",
        "a 0 sr 3 0 0 0 hln 100 LABEL=N1",
        "a 0 sr 3 0 0 0 hln 100 LABEL=N1",
        "a 0 u 13 0 0 0 hln 100 NOVALUE",
        "a 0 u 13 0 0 0 hln 100 NOVALUE",
        "a 0 u 13 0 0 0 hln 100 NOVALUE",
        longHead + "A",
        longHead + "B",
        longHead + "A",
        longHead + "B",
        "a 0 s 0:13 0 0 0 hln 100 TEMPLATE=R^@REFDES %1 %2 @VALUE",
        // One head, other values: a value holding '=', an empty one, one too long to be shared.
        "a 0 sp 9 0 0 0 hln 100 REFDES=R2",
        "a 0 sp 9 0 0 0 hln 100 REFDES=R3",
        "a 0 sp 9 0 0 0 hln 100 REFDES=a=b",
        "a 0 sp 9 0 0 0 hln 100 REFDES=",
        "a 0 sp 9 0 0 0 hln 100 REFDES=" + std::string(60, 'r'),
        "a 0 sp 9 0 0 0 hln 100 REFDES=R2",
        // A '=' before the name: the line's first '=' does not end its name.
        "a 0 u=x 13 0 0 0 hln 100 N=1",
        "a 0 u=x 13 0 0 0 hln 100 N=2",
        "a 0 u=y 14 0 0 0 hln 100 M=3",
        "a 0 u=x 13 0 0 0 hln 100 N=1",
        "a 0 u=y 14 0 0 0 hln 100 M=3",
        "a 0 u=x 15 1 2 3 vrt 50 P=4",
        // Lines of the same eight-byte pieces in another order, met in turn: their pieces sum
        // alike, so they are placed alike, and each still reads as its own.
        "a 0 u 13 0 0 0 hln 100 VALUEXXX=AAAAAAAABBBBBBBB",
        "a 0 u 13 0 0 0 hln 100 VALUEXXX=BBBBBBBBAAAAAAAA",
        "a 0 u 13 0 0 0 hln 100 VALUEXXX=AAAAAAAABBBBBBBB",
        "a 0 u 13 0 0 0 hln 100 VALUEXXX=BBBBBBBBAAAAAAAA",
        "a 0 u 13 0 0 0 hln 100 VALUEXXX=BBBBBBBBAAAAAAAA",
        "a 0 u 13 0 0 0 hln 100 VALUEXXX=AAAAAAAABBBBBBBB",
    };
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    recordReader in(sandbox, text + "w 1\n");
    attrList read;
    int err = -1;
    char* next = read.read(in.file(), in.line, sizeof in.line, &err, 0);
    ASSERT_NE(nullptr, next);
    EXPECT_STREQ("w 1", next);
    ASSERT_EQ(static_cast<int>(lines.size()), read.count());
    std::vector<attribute*> all;
    for (list2pNode* n = read.head; n; n = n->next) all.push_back(read.at(n));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::unique_ptr<attribute> alone(parsed(lines[i].c_str()));
        EXPECT_EQ(fieldsOf(*alone), fieldsOf(*all[i])) << i << ": " << lines[i];
        EXPECT_EQ(written(alone.get()), written(all[i])) << i;
    }
    // Each is changed alone, and a line read after a change still gives what the line holds.
    ASSERT_EQ(0, all[1]->setValue("changed"));
    ASSERT_EQ(0, all[16]->setName("RENAMED"));
    all[17]->mask = 7;
    EXPECT_STREQ("1k", all[3]->value);
    EXPECT_STREQ("TEMPLATE", all[17]->name());
    // Many lines of one length, each met twice and then again after the others: more than any
    // table of lines read before holds, so lines of the same length meet in its places.
    std::string many;
    const auto numbered = [](int i) { return "a 0 u 13 0 0 0 hln 100 N=" + std::to_string(1000 + i); };
    for (int i = 0; i < 600; ++i) many += numbered(i) + "\n" + numbered(i) + "\n";
    for (int i = 0; i < 600; ++i) many += numbered(i) + "\n";
    recordReader numberedLines(sandbox, many, "many.txt");
    attrList manyRead;
    manyRead.read(numberedLines.file(), numberedLines.line, sizeof numberedLines.line, &err, 0);
    ASSERT_EQ(1800, manyRead.count());
    int at = 0;
    for (list2pNode* n = manyRead.head; n; n = n->next, ++at) {
        const int i = at < 1200 ? at / 2 : at - 1200;
        ASSERT_EQ(std::to_string(1000 + i), manyRead.at(n)->value) << at;
    }

    recordReader again(sandbox, lines[1] + "\n" + lines[16] + "\n" + lines[16] + "\n", "again.txt");
    attrList later;
    later.read(again.file(), again.line, sizeof again.line, &err, 0);
    ASSERT_EQ(3, later.count());
    EXPECT_STREQ("1k", later.at(later.head)->value);
    for (list2pNode* n = later.head->next; n; n = n->next) {
        EXPECT_STREQ("TEMPLATE", later.at(n)->name());
        EXPECT_EQ(0u, later.at(n)->mask);
    }
}

TEST_F(AttributeRecords, ALineCopiedFromItsKeptReadingIsLeftAsReadingItLeavesIt) {
    // The third of three like lines is a copy of the attribute kept for the second: its bytes are
    // left as reading the line alone leaves them (the name ended at the '=' that ends it).
    for (const std::string line : {"a 0 u 13 0 0 0 hln 100 VALUE=1k", "a 0 u 13 0 0 0 hln 100 NOVALUE",
                                   "a 0 u 13 0 0 0 hln 100 V=a=b", "a 0 sp 9 0 0 0 hln 100 REFDES="}) {
        std::string alone = line;
        int status = -1;
        delete attribute::attributeFromRecord(alone.data(), &status);
        ASSERT_EQ(status, 0) << line;
        recordReader in(sandbox, line + "\n" + line + "\n" + line + "\n");
        attrList read;
        int err = -1;
        EXPECT_EQ(read.read(in.file(), in.line, sizeof in.line, &err, 0), nullptr) << line;  // the file's end
        EXPECT_EQ(err, 0) << line;
        ASSERT_EQ(read.count(), 3) << line;
        EXPECT_EQ(std::string(in.line, line.size()), alone) << line;
        read.deleteAll(0);
    }
}

TEST_F(AttributeRecords, ListWriteSkipsByFlagsAndReadAddsFlags) {
    attrList list;
    list.append(attribute::attributeByName("A", "1"));
    attribute* derived = attribute::attributeByName("B", "2");
    derived->flags |= ATTR_DERIVED;
    list.add(derived);
    attribute* elsewhere = attribute::attributeByName("C", "3");
    elsewhere->flags |= ATTR_ELSEWHERE;
    list.append(elsewhere);
    list.append(new targetAttr("1;2:", "D", "4"));
    EXPECT_EQ("a 0 u 13 0 0 0 hln 100 A=1\n", writtenText(sandbox, [&](zfile* f) { return list.write(f, 0x18); }));
    EXPECT_EQ("a 0 u 13 0 0 0 hln 100 A=1\na 0 u 13 0 0 0 hln 100 C=3\n",
              writtenText(sandbox, [&](zfile* f) { return list.write(f, 0x08); }));
    // The list owns none of the three: delete them before it goes.
    list.remove(derived);
    list.remove(elsewhere);
    delete derived;
    delete elsewhere;
    attribute* ia = list.at(list.tail);
    list.remove(ia);
    delete ia;

    recordReader in(sandbox,
                    "a 0 x 13 0 0 0 hln 100 PKGREF=U1\n"
                    "# a comment\n"
                    "a 0 u 13 0 0 0 hln 100 V=1\n"
                    "part 1 2 3\n");
    attrList read;
    int err = -1;
    char* next = read.read(in.file(), in.line, sizeof in.line, &err, ATTR_AUTOMATIC);
    ASSERT_NE(nullptr, next);
    EXPECT_STREQ("part 1 2 3", next);
    EXPECT_EQ(0, err);
    EXPECT_EQ("PKGREF V", names(read));
    EXPECT_EQ(unsigned(ATTR_AUTOMATIC), read.findByName("PKGREF")->flags & (ATTR_AUTOMATIC | ATTR_FIXED));

    recordReader bad(sandbox, "a 0 u 13 0 0 0 hln 100 V=1\na 0 u 13\nw 1\n", "bad.txt");
    attrList partial;
    EXPECT_EQ(nullptr, partial.read(bad.file(), bad.line, sizeof bad.line, &err, 0));
    EXPECT_EQ(msgAttributeInvalidFormat, err);
    EXPECT_EQ("V", names(partial));
}

TEST(AttributeDisplay, VisibilityAndDisplayStrings) {
    struct Case {
        int nameLayer, valueLayer;
        const char* value;
        const char* shown;  // null: nothing displayed
    } cases[] = {
        {0, 13, "10k", "10k"},
        {0, 0, "10k", nullptr},
        {0, 13, "", nullptr},
        {13, 0, "10k", "R="},
        {13, 13, "10k", "R=10k"},
        {27, 13, "", nullptr},
        {27, 13, "1", "R=1"},
        {0, LAYER_HIDDENPINS, "x", nullptr},  // a hidden layer
        {LAYER_HIDDENPINS, LAYER_HIDDENPINS, "x", nullptr},
        {LAYER_HIDDENPINS, 13, "x", "R=x"},
    };
    for (const Case& c : cases) {
        attribute* a = attribute::attributeByName("R", c.value);
        a->setDisplay(c.valueLayer, c.nameLayer, 'h', 'l', 'n', 100);
        char buf[textBufferSize];
        const char* s = a->displayText(buf, sizeof buf);
        EXPECT_EQ(c.shown != nullptr, s != nullptr) << c.nameLayer << "/" << c.valueLayer << " " << c.value;
        if (c.shown && s) EXPECT_STREQ(c.shown, s);
        EXPECT_EQ(c.shown ? 1 : 0, a->isShown()) << c.nameLayer << "/" << c.valueLayer;
        delete a;
    }
    attribute* a = attribute::attributeByName("R", "10k");
    a->setDisplay(13, 13, 'h', 'l', 'n', 100);
    char small[4];
    EXPECT_STREQ("R=1", a->displayText(small, sizeof small));
    delete a;
}

TEST(AttributeDisplay, ConstructorsAndSmallOperations) {
    attribute* tag = attribute::attributeById(-1, nullptr);
    EXPECT_STREQ("TAG", tag->name());
    EXPECT_EQ(-1, tag->id);
    EXPECT_STREQ("", tag->value);
    int id = 5;
    EXPECT_EQ(0, tag->getId(&id));
    EXPECT_EQ(5, id);
    for (char expected : {'u', 'v', 'h'}) {
        tag->nextOrientation();
        EXPECT_EQ(expected, tag->orient);
    }
    attribute* refdes = attribute::attributeById(ATTR_REFDES, "U1");
    EXPECT_EQ(9, refdes->valueLayer);
    EXPECT_EQ(1, refdes->getId(&id));
    EXPECT_EQ(ATTR_REFDES, id);
    attribute* pattern = attribute::attributeByName("refdes", "u*");
    EXPECT_EQ(1, refdes->matchesPattern(pattern));
    EXPECT_EQ(1, refdes->sameAs(pattern));
    pattern->setValue("R?");
    EXPECT_EQ(0, refdes->matchesPattern(pattern));
    refdes->resetDisplay();
    EXPECT_EQ(0, refdes->valueLayer);
    EXPECT_EQ(9, refdes->savedLayer);
    EXPECT_EQ(1, refdes->copyFrom(nullptr, 1));
    EXPECT_EQ(1, refdes->copyPlacement(nullptr));
    delete tag;
    delete refdes;
    delete pattern;
}

TEST(AttributeLayout, BoxesAndPlacementWithFixedMetrics) {
    nullDevice device;
    currentDeviceScope scope(&device);
    // Value only ("10k", 150 wide), left and baseline justified at (10, 20) of an owner at (1000, 0).
    attribute* a = attribute::attributeByName("VALUE", "10k");
    a->setDisplay(13, 0, 'h', 'l', 'n', 100);
    a->anchor = point{10, 20};
    a->updateExtent();
    EXPECT_EQ(-12, a->extent.x1);  // kept relative to the anchor
    EXPECT_EQ(-80, a->extent.y1);
    EXPECT_EQ(162, a->extent.x2);
    point origin{1000, 0};
    box b;
    a->layout(&origin, nullptr, 0, 0, &b);
    EXPECT_EQ(998, b.x1);
    EXPECT_EQ(1172, b.x2);
    point inside{1050, 0}, outside{900, 0};
    EXPECT_EQ(1, a->hitTest(&inside, &origin, nullptr, 0, 0, nullptr));
    EXPECT_EQ(0, a->hitTest(&outside, &origin, nullptr, 0, 0, nullptr));

    // Turned by 900: a turning attribute turns with its owner, an upright one stays level.
    box upright, turning;
    a->layout(&origin, nullptr, 900, 0, &upright);
    a->flags |= ATTR_RELATIVE;
    a->layout(&origin, nullptr, 900, 0, &turning);
    EXPECT_NE(upright.x2 - upright.x1, 0);
    EXPECT_EQ(174, upright.x2 - upright.x1);  // still the text's width across
    a->flags &= ~ATTR_RELATIVE;
    point at;
    a->placement(&at, &origin, nullptr, 0, 0);
    EXPECT_EQ(1010, at.x);
    // Turned by 900 the point (1010, 20) goes to (1020, -10), and a left-justified upright text
    // ends there: it starts its width (174) further left.
    a->placement(&at, &origin, nullptr, 900, 0);
    EXPECT_EQ(846, at.x);
    EXPECT_EQ(-10, at.y);

    // Name layer 27 with an empty value shows nothing and is not hit.
    a->setDisplay(13, LAYER_VALUEDEF, 'h', 'l', 'n', 100);
    a->setValue("");
    a->layout(&origin, nullptr, 0, 0, &b);
    EXPECT_EQ(0, b.x1 | b.x2 | b.y1 | b.y2);
    EXPECT_EQ(0, a->hitTest(&inside, &origin, nullptr, 0, 0, nullptr));
    delete a;
}

TEST(AttributeLayout, RelayoutKeepsTheVisibleSpot) {
    nullDevice device;
    currentDeviceScope scope(&device);
    // "10k" (box 174 wide, text 80 high above the baseline) at (40, -30) of an owner at (500, 500).
    // Worked through for 900 "c" "t": the anchor turns to (470, 460), left of the unturned box's
    // centre (540, 510), so the text's side flips: the wanted spot is (383, 500), the upright
    // position (383, 420); the anchor moves by (0, 80) in the turned frame, to (-40, -30).
    struct Case {
        int angle, mirror, h, v;
        int moved, x, y;
    } cases[] = {
        {900, 0, 'c', 't', 1, -40, -30},   {900, 0, 'l', 'n', 1, 40, 318},
        {2700, 0, 'c', 'b', 1, -40, -204}, {1800, 0, 'l', 'b', 0, 40, -30},  // no side to choose: nothing moves
        {2700, 0, 'r', 'n', 0, 40, -30},   {0, 1, 'l', 'n', 0, 40, -30},
    };
    for (const Case& c : cases) {
        attribute* a = attribute::attributeByName("VALUE", "10k");
        a->setDisplay(13, 0, 'h', c.h, c.v, 100);
        a->anchor = point{40, -30};
        point origin{500, 500};
        EXPECT_EQ(0, a->relayout(&origin, nullptr, 0, 0));  // an owner that is not turned
        EXPECT_EQ(c.moved, a->relayout(&origin, nullptr, c.angle, c.mirror)) << c.angle << char(c.h) << char(c.v);
        EXPECT_EQ(c.x, a->anchor.x) << c.angle << char(c.h) << char(c.v);
        EXPECT_EQ(c.y, a->anchor.y) << c.angle << char(c.h) << char(c.v);
        delete a;
    }
    // An attribute that shows nothing is left alone.
    attribute* hidden = attribute::attributeByName("VALUE", "");
    point origin{500, 500};
    EXPECT_EQ(0, hidden->relayout(&origin, nullptr, 900, 0));
    delete hidden;
}

TEST(AttrList, BorrowOwnMergeAndDrop) {
    attrList symbol;
    symbol.append(attribute::attributeByName("PART", "R"));
    attribute* pin = attribute::attributeByName("PINREF", "1");
    pin->flags |= ATTR_ELSEWHERE;
    symbol.append(pin);
    symbol.append(attribute::attributeByName("VALUE", "1k"));

    attrList item;
    item.append(attribute::attributeByName("TOL", "5%"));
    item.borrowAll(&symbol);
    EXPECT_EQ("PART PINREF VALUE| TOL", names(item));
    EXPECT_TRUE(item.findByName("VALUE")->flags & ATTR_BORROWED);

    // Owning replaces the borrowed ones by clones behind; the elsewhere-owned one stays shared.
    item.ownAll();
    EXPECT_EQ("PINREF| TOL PART VALUE", names(item));
    EXPECT_NE(symbol.findByName("VALUE"), item.findByName("VALUE"));
    EXPECT_FALSE(item.findByName("VALUE")->flags & ATTR_BORROWED);
    EXPECT_FALSE(symbol.findByName("VALUE")->flags & ATTR_BORROWED);
    EXPECT_EQ(1, item.isShared(pin));

    // Merging: new, same value, other value.
    attribute* same = attribute::attributeByName("value", "1k");
    attribute* other = attribute::attributeByName("VALUE", "2k");
    attribute* fresh = attribute::attributeByName("NEW", "x");
    EXPECT_EQ(1, item.merge(same));
    EXPECT_EQ(2, item.merge(other));
    EXPECT_EQ(0, item.merge(fresh));
    EXPECT_EQ("PINREF| TOL PART VALUE NEW", names(item));
    delete same;
    delete other;

    // Removing and deleting: shared ones are only unlinked.
    EXPECT_EQ(0, item.removeAndDelete(pin));
    EXPECT_EQ(nullptr, item.mark);
    EXPECT_EQ(1, item.deleteOne(pin));
    EXPECT_EQ(1, item.deleteAt(7));
    EXPECT_EQ(0, item.deleteAt(0));  // TOL
    EXPECT_EQ("PART VALUE NEW", names(item));
    EXPECT_STREQ("x", item.getValueByName("new"));
    EXPECT_EQ(nullptr, item.getValueByName("missing"));
    item.dropAppended();  // deletes the own ones
    EXPECT_EQ(-1, item.last);

    // The symbol's list still holds its three; the pin attribute belongs elsewhere.
    EXPECT_EQ("PART PINREF VALUE", names(symbol));
    symbol.remove(pin);
    delete pin;
}

TEST(AttrList, MarkFollowsRemovalsAndDropKeepsForeignOnes) {
    attrList list;
    attribute* first = attribute::attributeByName("A", "1");
    list.prependMarked(first);
    attribute* second = attribute::attributeByName("B", "2");
    list.append(second);
    EXPECT_EQ("A| B", names(list));
    list2pPos pos = list.head;
    list.removeAt(pos);  // the mark was first: cleared
    EXPECT_EQ(nullptr, list.mark);
    EXPECT_EQ(second, list.at(pos));
    delete first;

    // Without a mark, dropping deletes own attributes but never instance or foreign ones.
    auto* instance = new targetAttr("1;1:", "X", "1");
    attribute* derived = attribute::attributeByName("D", "");
    derived->flags |= ATTR_DERIVED;
    list.append(instance);
    list.append(derived);
    list2pIter it(&list);
    it.first();
    EXPECT_EQ(instance, list.removeCurrent(it));  // B goes; the walk stands on X
    EXPECT_EQ(instance, it.current->data);
    delete second;
    list.dropAppended();
    EXPECT_EQ(-1, list.last);
    delete instance;  // both survived the drop
    delete derived;
}

TEST(AttributeNames, ARepeatedNameIsHeldOnceAndEachAttributeStillRenamesAlone) {
    const std::string longName(60, 'N');
    const struct {
        const char* line;
        bool byName;  // made by name instead of read from a record
    } cases[] = {
        {"a 0 u 13 0 0 0 hln 100 VALUE=1k", false},
        {"a 0 u 13 0 0 0 hln 100 Value=1p", false},  // case kept: a name of its own
        {"VALUE", true},
    };
    std::vector<attribute*> made;
    for (const auto& c : cases) made.push_back(c.byName ? attribute::attributeByName(c.line, "2k") : parsed(c.line));
    EXPECT_EQ(made[0]->name(), made[2]->name());  // one copy of the name
    EXPECT_STREQ(made[1]->name(), "Value");
    // A copy, a renamed one and a clone each keep the name they should, and each is deleted alone.
    attribute* copy = made[0]->cloneAttribute();
    EXPECT_EQ(made[1]->setName("OTHER"), 0);
    EXPECT_EQ(made[2]->setName((longName + "X").c_str()), 0);
    EXPECT_STREQ(made[0]->name(), "VALUE");
    EXPECT_STREQ(copy->name(), "VALUE");
    EXPECT_STREQ(made[1]->name(), "OTHER");
    EXPECT_EQ(std::string(made[2]->name()), longName + "X");
    attribute* longOne = parsed(("a 0 u 13 0 0 0 hln 100 " + longName + "=v").c_str());
    EXPECT_EQ(std::string(longOne->name()), longName);
    for (attribute* a : made) delete a;
    EXPECT_STREQ(copy->name(), "VALUE");
    delete copy;
    delete longOne;
}

TEST(AttributeNamesDeathTest, PastTheHeldLimitNamesAreCopiesOfTheirOwnAndHeldOnesAreStillFound) {
    // More distinct names than are ever held for the process: each attribute keeps its own name,
    // a name held before the limit is still found, and one met after it is a copy every time. The
    // held names are the process's, so this runs in a child process of its own.
    const auto line = [](int i) { return "a 0 u 13 0 0 0 hln 100 HELDNAME" + std::to_string(i) + "=v"; };
    const auto fill = [&] {
        std::unique_ptr<attribute> first(parsed(line(0).c_str()));
        std::vector<std::unique_ptr<attribute>> read;
        for (int i = 1; i < 10000; ++i) {
            read.emplace_back(parsed(line(i).c_str()));
            if (std::string(read.back()->name()) != "HELDNAME" + std::to_string(i)) std::exit(2);
        }
        std::unique_ptr<attribute> firstAgain(parsed(line(0).c_str()));
        if (first->name() != firstAgain->name()) std::exit(3);
        std::unique_ptr<attribute> lastAgain(parsed(line(9999).c_str()));
        if (std::string(lastAgain->name()) != "HELDNAME9999" || lastAgain->name() == read.back()->name()) std::exit(4);
        std::exit(0);
    };
    EXPECT_EXIT(fill(), ::testing::ExitedWithCode(0), "");
}

TEST(AttributeValues, AValueReadAgainIsHeldOnceAndEachAttributeStillChangesAlone) {
    const std::string longValue(60, 'v');
    for (const std::string value : {std::string("R^@REFDES %1 %2 @VALUE"), std::string(""), longValue}) {
        SCOPED_TRACE(value);
        const std::string line = "a 0 u 13 0 0 0 hln 100 P=" + value;
        std::vector<attribute*> read;
        for (int i = 0; i < 3; ++i) read.push_back(parsed(line.c_str()));
        if (value.size() <= 40) EXPECT_EQ(read[1]->value, read[2]->value);  // met twice: one copy
        attribute* copy = read[2]->cloneAttribute();
        attribute* assigned = attribute::attributeByName("Q", "x");
        assigned->copyFrom(read[1], 1);
        EXPECT_EQ(read[1]->setValue("changed"), 0);
        for (attribute* a : {read[0], read[2], copy, assigned}) EXPECT_EQ(std::string(a->value), value);
        EXPECT_STREQ(read[1]->value, "changed");
        for (attribute* a : read) delete a;
        EXPECT_EQ(std::string(copy->value), value);
        delete copy;
        delete assigned;
    }
}

TEST(AttributeValues, AValueReadStaysItsOwnWhateverIsReleasedOrReadAroundIt) {
    // Values met once (too long to be shared), more than the room values read are kept in, released
    // in turns and read anew while others are still held: every value held reads as it was read.
    const auto valueOf = [](int i) {
        return std::string(60 + i % 50, static_cast<char>('a' + i % 26)) + std::to_string(i);
    };
    std::vector<std::pair<int, attribute*>> held;
    int next = 0;
    const auto readMore = [&](int count) {
        for (int k = 0; k < count; ++k, ++next) {
            const std::string line = "a 0 u 13 0 0 0 hln 100 P=" + valueOf(next);
            held.emplace_back(next, parsed(line.c_str()));
        }
    };
    const auto release = [&](auto&& which) {
        std::vector<std::pair<int, attribute*>> kept;
        for (auto& [i, a] : held) {
            if (which(i)) delete a;
            else kept.emplace_back(i, a);
        }
        held.swap(kept);
    };
    const auto expectHeldAsRead = [&](const char* when) {
        for (const auto& [i, a] : held) ASSERT_EQ(std::string(a->value), valueOf(i)) << when << " value " << i;
    };
    readMore(15000);
    release([](int i) { return i % 2 == 0; });
    readMore(2000);
    expectHeldAsRead("half released");
    // All but the first held and the last read go; the values read next must not take their room.
    release([&](int i) { return i != 1 && i != next - 1; });
    readMore(3000);
    expectHeldAsRead("two kept");
    release([](int) { return true; });
    readMore(3000);
    expectHeldAsRead("all released before");
    attribute* copy = held.front().second->cloneAttribute();
    release([](int) { return true; });
    EXPECT_EQ(std::string(copy->value), valueOf(next - 3000));
    delete copy;
}

}  // namespace
