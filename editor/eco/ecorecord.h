// Change-order records: one small edit that the board layout asks of the schematic (or the
// schematic of the layout). Each record knows its kind and time stamp, reads itself from a
// change-order file and writes itself back, describes itself in one sentence, compares itself with
// another record and folds earlier records of its file into itself (reduce), so that a chain of
// edits collapses into the edit finally wanted.
//
// The nineteen kinds share one class that a table of kinds drives (fields, body line, sentence,
// comparison); the named classes below are its constructors by value. Stamps are 64-bit seconds
// since 1970 and compare as read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class zfile;
class trowECO;

enum ecoCode : int {
    ecoUnknown = 1,
    ecoGroupHeader = 2,
    ecoSynchronized = 3,
    ecoDelComp = 4,
    ecoDelAttrFromComp = 5,
    ecoDelPinFromNet = 6,
    ecoDelAttrFromNet = 7,
    ecoRefRename = 8,
    ecoChangeCompAttrVal = 9,
    ecoNetRename = 10,
    ecoChangeNetAttrVal = 11,
    ecoPinSwap = 12,
    ecoGateSwap = 13,
    ecoFootprintChange = 14,
    ecoCompChange = 15,
    ecoAddComp = 16,
    ecoAddAttrToComp = 17,
    ecoAddNet = 18,
    ecoAddAttrToNet = 19,
    ecoAddPinToNet = 20,
};

// Longest keyword, stamp or name of a body line, in characters; a longer one is refused (804).
constexpr int ecoNameLimit = 99;
// Longest line of a change-order file, in characters without its line end (804 beyond).
constexpr int ecoLineLimit = 1023;

// The keyword of a code ("*refrename"), null for code 1 and unknown codes; the code of a keyword
// (without regard to case, first match), 1 when it is not in the table.
const char* ecoKeyword(int code);
int ecoCodeOfKeyword(std::string_view keyword);

// The lines of a change-order file as the records read them: one current line, its trailing
// white space removed, and the count of lines read.
class ecoLines {
public:
    explicit ecoLines(zfile* file) : file_(file) {}
    // The next line into `line`; false at the end of the file or on an error (*status: the file's
    // error, or 804 for a line longer than ecoLineLimit).
    bool next(unsigned* status);
    std::string line;
    int lineNumber = 0;

private:
    zfile* file_;
};

// The pins of a net as the layout sees them after a change: "REF.PIN" items separated by commas.
class ecoPinList {
public:
    std::string text;
    std::string baseline;  // the text before the first reference rename of renameStamp
    std::int64_t renameStamp = 0;

    // "(" and at most four items, then ")" or "...)" when items were left out, in at most room - 1
    // characters (cut back to an item's comma when needed); empty for an empty list.
    std::string summary(int room) const;
    // Items of the baseline that begin with "OLD." begin with "NEW." in the text, matched by
    // position; the baseline is taken anew at each new stamp (and always for stamp 0). 1 when the
    // text or a name is missing, else 0.
    int renameRef(const char* oldRef, const char* newRef, std::int64_t stamp);
    // With a stamp a blank of an item becomes "."; with stamp 0 items with a blank are dropped.
    void finish(std::int64_t stamp);
};

class ecoObj {
public:
    int code = ecoUnknown;
    std::int64_t stamp = 0;
    unsigned status = 0;  // message of the last failure (parse, write or apply), 0 when none
    int automatic = 1;    // 0: the change needs the user's hand

    explicit ecoObj(int code = ecoUnknown, std::int64_t stamp = 0);
    // A copy through the setters: code, stamp and every field; status 0, automatic 1.
    ecoObj(const ecoObj& other);
    ecoObj& operator=(const ecoObj&) = delete;
    virtual ~ecoObj();

    // A record of the kind of base's code with base's code and stamp and empty fields (the
    // reader's form); null for a code that is not in the table.
    static std::unique_ptr<ecoObj> make(const ecoObj& base);
    std::unique_ptr<ecoObj> clone() const { return std::make_unique<ecoObj>(*this); }

    // The record's lines in the form parse reads: 0, the file's error, or (nothing written) the
    // message of the first field that is missing. Stored in status.
    int write(zfile& file);
    // Reads the keyword line (code 1) or the kind's body line and pin lines from the current line
    // of `in`; the next line is left current. The current line, or null at the end of the file or
    // on an error (the message then in status and *outStatus).
    const char* parse(ecoLines& in, unsigned* outStatus);
    // The record's sentence cut to size - 1 characters; null when a field it names is empty and
    // for the group header.
    const char* describe(char* buffer, int size) const;
    // 0 when both records say the same thing.
    int compare(const ecoObj* other) const;
    // Folds earlier records of the container's list into this one: 0 nothing done, 1 earlier
    // records updated, 2 earlier records changed or removed, 3 this record is redundant.
    int reduce(trowECO* container);
    void finishPinList();

    // Field getters: null when the kind has no such field or it is empty.
    const char* ref() const { return field(fRef); }
    const char* net() const { return field(fNet); }
    const char* ref2() const { return field(fRef2); }
    const char* net2() const { return field(fNet2); }
    const char* pin() const { return field(fPin); }
    const char* pin2() const { return field(fPin2); }
    const char* compType() const { return field(fCompType); }
    const char* footprint() const { return field(fFootprint); }
    const char* attrName() const { return field(fAttrName); }
    const char* attrValue() const { return field(fAttrValue); }
    std::int64_t netlistStamp() const { return code == ecoGroupHeader ? netlistStamp_ : 0; }
    const char* pinList() const;
    const ecoPinList* pins() const { return hasPins() ? &pins_ : nullptr; }
    double placement1() const { return place_.x; }
    double placement2() const { return place_.y; }
    int placement3() const { return place_.rotation; }
    double placement4() const { return place_.scale; }
    int placement5() const { return place_.side; }

    // Setters: 0, or 1 when the text is null or the kind has no such field. setRef of the two
    // kinds that hold a pin and a net also renames the old reference inside the pin list.
    int setRef(const char* text, std::int64_t renameStamp = 0);
    int setNet(const char* text) { return setField(fNet, text); }
    int setRef2(const char* text) { return setField(fRef2, text); }
    int setNet2(const char* text) { return setField(fNet2, text); }
    int setPin(const char* text) { return setField(fPin, text); }
    int setPin2(const char* text) { return setField(fPin2, text); }
    int setCompType(const char* text) { return setField(fCompType, text); }
    int setFootprint(const char* text) { return setField(fFootprint, text); }
    int setAttrName(const char* text) { return setField(fAttrName, text); }
    int setAttrValue(const char* text) { return setField(fAttrValue, text); }
    void setNetlistStamp(std::int64_t value) { netlistStamp_ = value; }
    int setPinList(const char* text);
    int renamePinListRef(const char* oldRef, const char* newRef, std::int64_t stamp);
    void setPlacement(double x, double y, int rotation, double scale, int side);

    // The kind's classes of the container: addition (16 to 20), rename (8, 10), deletion of a
    // component or of a pin (4, 6).
    bool isAddition() const { return code >= ecoAddComp && code <= ecoAddPinToNet; }
    bool isRename() const { return code == ecoRefRename || code == ecoNetRename; }
    bool isDeletion() const { return code == ecoDelComp || code == ecoDelPinFromNet; }
    bool hasPins() const;

    enum field_t { fRef, fNet, fRef2, fNet2, fPin, fPin2, fCompType, fFootprint, fAttrName, fAttrValue, fieldCount };

protected:
    const char* field(field_t f) const;
    int setField(field_t f, const char* text);

private:
    const char* parseKeyword(ecoLines& in, unsigned* outStatus);
    const char* parseBody(ecoLines& in, unsigned* outStatus);
    const char* fail(unsigned message, unsigned* outStatus);
    std::string sentence(int size) const;
    int reduceRename(trowECO& all, field_t oldField, field_t newField, int creator);
    int reduceDelComp(trowECO& all);
    int reducePinList(trowECO& all);
    int reduceDelAttr(trowECO& all, field_t owner);
    int reduceChangeAttr(trowECO& all, field_t owner, int changeCode, int addCode);
    int reduceFootprint(trowECO& all);
    int reduceMarker(trowECO& all, bool headersOnly);
    std::vector<ecoObj*> earlier(trowECO& all) const;

    std::string fields_[fieldCount];
    std::int64_t netlistStamp_ = 0;
    ecoPinList pins_;
    struct placement {
        double x = 0, y = 0;
        int rotation = 0;
        double scale = 0;
        int side = 0;
    } place_;
};

// The kinds by value; each takes the stamp first, then its fields in the order of its body line,
// and the net kinds their pin list last (null: none).
struct groupHeaderECO : ecoObj {
    groupHeaderECO(std::int64_t stamp, std::int64_t netlistStamp);
};
struct synchronizedECO : ecoObj {
    explicit synchronizedECO(std::int64_t stamp) : ecoObj(ecoSynchronized, stamp) {}
};
struct delCompECO : ecoObj {
    delCompECO(std::int64_t stamp, const char* ref);
};
struct delAttrFromCompECO : ecoObj {
    delAttrFromCompECO(std::int64_t stamp, const char* ref, const char* name);
};
struct delPinFromNetECO : ecoObj {
    delPinFromNetECO(std::int64_t stamp, const char* net, const char* ref, const char* pin, const char* pins);
};
struct delAttrFromNetECO : ecoObj {
    delAttrFromNetECO(std::int64_t stamp, const char* net, const char* name, const char* pins);
};
struct refRenameECO : ecoObj {
    refRenameECO(std::int64_t stamp, const char* oldRef, const char* newRef);
};
struct changeCompAttrValECO : ecoObj {
    changeCompAttrValECO(std::int64_t stamp, const char* ref, const char* name, const char* value);
};
struct netRenameECO : ecoObj {
    netRenameECO(std::int64_t stamp, const char* oldNet, const char* newNet, const char* pins);
};
struct changeNetAttrValECO : ecoObj {
    changeNetAttrValECO(std::int64_t stamp, const char* net, const char* name, const char* value, const char* pins);
};
struct pinSwapECO : ecoObj {
    pinSwapECO(std::int64_t stamp, const char* ref, const char* pin, const char* ref2, const char* pin2);
};
struct gateSwapECO : ecoObj {
    gateSwapECO(std::int64_t stamp, const char* ref, const char* pin, const char* ref2, const char* pin2);
};
struct footprintChangeECO : ecoObj {
    footprintChangeECO(std::int64_t stamp, const char* ref, const char* footprint);
};
struct compChangeECO : ecoObj {
    compChangeECO(std::int64_t stamp, const char* ref, const char* type, const char* footprint);
};
struct addCompECO : ecoObj {
    addCompECO(std::int64_t stamp, const char* type, const char* footprint, const char* ref);
};
struct addAttrToCompECO : ecoObj {
    addAttrToCompECO(std::int64_t stamp, const char* ref, const char* name, const char* value);
};
struct addNetECO : ecoObj {
    addNetECO(std::int64_t stamp, const char* net);
};
struct addAttrToNetECO : ecoObj {
    addAttrToNetECO(std::int64_t stamp, const char* net, const char* name, const char* value, const char* pins);
};
struct addPinToNetECO : ecoObj {
    addPinToNetECO(std::int64_t stamp, const char* net, const char* ref, const char* pin, const char* pins);
};
