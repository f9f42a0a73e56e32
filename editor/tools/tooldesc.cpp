/*
 * Turns settings text into toolDesc objects and back. At load, each key of the section becomes a
 * description whose value goes through parse, and the built-ins are appended after them. The
 * setters mark a description dirty, and at exit save sends the dirty ones through format to the
 * store before deleteAll destroys them. parse and format share one item syntax, so a new settings
 * field has to be added to both, and to the copy constructor and destructor as well.
 */
#include "editor/tools/tooldesc.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "editor/foundation/cfgstore.h"
#include "editor/foundation/itemlist.h"
#include "editor/foundation/zfile.h"
#include "editor/tools/fpga/xilinxconfig.h"
#include "editor/tools/settingssection.h"
#include "runtime/textutil.h"

// The settings text carries the index and not the character, because parse splits at white space
// and could not read the blank of index 3 as a value.
const char* const refPinSepTable[refPinSepCount] = {".", "/", "-", " "};

namespace {

// The section below the store's name ("Draftworks INTERFACES").
constexpr const char* interfacesSection = "INTERFACES";

toolDescArray* g_toolDescs = nullptr;

bool isWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Copies before deleting, so value may point into the text that field still holds.
void replaceText(char*& field, const char* value) {
    char* copy = strDup(value);
    delete[] field;
    field = copy;
}

// Decimal as the settings file writes it: leading blanks and a sign, digits up to the first other
// character, no digits 0. Values beyond the int range read as out of range (INT_MIN / INT_MAX).
long readIndex(const char* text) {
    errno = 0;
    const long v = std::strtol(text, nullptr, 10);
    if (errno == ERANGE) return v < 0 ? LONG_MIN : LONG_MAX;
    return v;
}

// Null and empty texts are both left out, so a field that parse set to an empty text is not
// written back.
void appendItem(std::string& out, const char* key, const char* value) {
    if (!value || !*value) return;
    out += key;
    out += ':';
    out += value;
    out += ' ';
}

}  // namespace

toolDesc::toolDesc(const char* n) : name(strDup(n)) {}

// dirty and outputExt are not in the list and take their defaults, so a copy starts unmodified and
// without output extensions. REFPINSEP is copied as a pointer because it refers to the static
// table.
toolDesc::toolDesc(const toolDesc& o)
    : name(strDup(o.name)),
      EXT(strDup(o.EXT)),
      ECOEXT(strDup(o.ECOEXT)),
      PAREX(strDup(o.PAREX)),
      REFPINSEP(o.REFPINSEP),
      MAPFILE(strDup(o.MAPFILE)),
      MAPFILE1(strDup(o.MAPFILE1)),
      MAPFILE2(strDup(o.MAPFILE2)),
      type(o.type),
      RDBEXT(strDup(o.RDBEXT)) {}

toolDesc::~toolDesc() {
    dirty = 0;
    // REFPINSEP and outputExt are missing here on purpose: they point to static texts that must
    // not be deleted.
    for (char* p : {name, EXT, ECOEXT, RDBEXT, MAPFILE, MAPFILE1, MAPFILE2, PAREX}) delete[] p;
}

// Cuts the text into keys and values by writing terminators over the separators, then copies each
// value into its field. "EXT:.net REFPINSEP:1" sets EXT to ".net" and REFPINSEP to "/". Unknown
// keys are skipped with their value, a repeated key keeps the last value, and dirty is not
// touched, so loading alone causes no write.
int toolDesc::parse(char* text) {
    int status = 0;
    if (!text) return 0;
    char* p = text;
    for (;;) {
        while (*p && isWhite(*p)) ++p;
        if (!*p) break;
        char* key = p;
        while (*p && !isWhite(*p) && *p != ':') ++p;
        if (!*p) break;  // a key without a value
        *p++ = '\0';
        while (*p && isWhite(*p)) ++p;
        char* value = p;
        while (*p && !isWhite(*p) && *p != ':') ++p;
        // Steps past the separator only when there is one; at the end of the text p has to stay on
        // the terminator for the outer loop to stop.
        if (*p) *p++ = '\0';

        if (compareNoCase(key, "EXT") == 0) replaceText(EXT, value);
        else if (compareNoCase(key, "ECOEXT") == 0) replaceText(ECOEXT, value);
        else if (compareNoCase(key, "MAPFILE") == 0) replaceText(MAPFILE, value);
        else if (compareNoCase(key, "MAPFILE1") == 0) replaceText(MAPFILE1, value);
        else if (compareNoCase(key, "MAPFILE2") == 0) replaceText(MAPFILE2, value);
        else if (compareNoCase(key, "PAREX") == 0) replaceText(PAREX, value);
        else if (compareNoCase(key, "RDBEXT") == 0) replaceText(RDBEXT, value);
        else if (compareNoCase(key, "REFPINSEP") == 0) {
            // Only the four separators exist; any other index is refused, never used as an index.
            const long i = readIndex(value);
            if (i >= 0 && i < refPinSepCount) REFPINSEP = refPinSepTable[i];
            else status = msgBadRefPinSep;
        }
    }
    return status;
}

int toolDesc::refPinSepIndex() const {
    if (!REFPINSEP) return -1;
    for (int i = 0; i < refPinSepCount; ++i) {
        // Compares the text and not the pointer, so an equal separator from outside the table is
        // found too.
        if (std::strcmp(REFPINSEP, refPinSepTable[i]) == 0) return i;
    }
    return -1;
}

std::string toolDesc::format() const {
    std::string out;
    appendItem(out, "EXT", EXT);
    appendItem(out, "ECOEXT", ECOEXT);
    appendItem(out, "MAPFILE", MAPFILE);
    appendItem(out, "MAPFILE1", MAPFILE1);
    appendItem(out, "MAPFILE2", MAPFILE2);
    appendItem(out, "PAREX", PAREX);
    const int sep = refPinSepIndex();
    if (sep >= 0) {
        out += "REFPINSEP:";
        // One digit is enough as long as refPinSepCount is at most 10.
        out += static_cast<char>('0' + sep);
        out += ' ';
    }
    appendItem(out, "RDBEXT", RDBEXT);
    return out;
}

int toolDesc::format(char* buffer, int size) const {
    if (!buffer || size <= 0) return msgElementTooLong;
    const std::string text = format();
    // The terminator counts: "EXT:.net " has 9 characters and needs a size of 10.
    if (text.size() + 1 > static_cast<std::size_t>(size)) {
        buffer[0] = '\0';
        return msgElementTooLong;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return 0;
}

void toolDesc::setExt(const char* ext) {
    // A change of case alone is no change: with ".net" set, ".NET" keeps the old text and does not
    // mark the description for saving.
    if (EXT && ext && compareNoCase(EXT, ext) == 0) return;
    replaceText(EXT, ext);
    dirty = 1;
}

void toolDesc::setEcoExt(const char* ext) {
    if (ECOEXT && ext && compareNoCase(ECOEXT, ext) == 0) return;
    replaceText(ECOEXT, ext);
    dirty = 1;
}

const char* toolDesc::mapFile(int i) const {
    switch (i) {
    case 0: return MAPFILE;
    case 1: return MAPFILE1;
    case 2: return MAPFILE2;
    default: return nullptr;
    }
}

// The default branch returns the description's own name, so that pointer is good only while the
// description lives. Of the built-ins, XILINX gives "XILINX", while TESSARY, being of the
// parasitics type, gives "KELBOR".
const char* toolDesc::targetKind() const {
    switch (type) {
    case toolPackagingOnly:
    case toolLayoutChecked:
    case toolLayoutUnchecked: return "PCB";
    case toolSimulatorParasitics: return "KELBOR";
    default: return name;
    }
}

toolDesc* toolDescArray::descAt(int i) const {
    const scalarSlot* slot = atConst(i);
    return slot ? static_cast<toolDesc*>(slot->ptr) : nullptr;
}

void toolDescArray::appendDesc(toolDesc* desc) {
    scalarSlot slot{};
    slot.ptr = desc;
    append(slot);
}

// The first match wins, and load puts the settings entries ahead of the built-ins, so a settings
// key named like a built-in hides it.
toolDesc* toolDescArray::findByName(const char* n) const {
    if (!n) return nullptr;
    for (int i = 0; i < count(); ++i) {
        toolDesc* d = descAt(i);
        if (d && d->name && compareNoCase(d->name, n) == 0) return d;
    }
    return nullptr;
}

int toolDescArray::load() {
    for (const std::string& key : settingsSectionKeys(theCfgStore, interfacesSection, 1)) {
        std::string value = settingsSectionValue(theCfgStore, interfacesSection, key.c_str(), 1);
        auto* desc = new toolDesc(key.c_str());
        // parse writes into the text, so it gets the local string's own buffer; the fields are
        // copies and outlive it.
        desc->parse(value.data());
        appendDesc(desc);
    }

    struct builtIn {
        const char* name;
        const char* ext;
        const char* outputs[5];
        int type;
    };
    static const builtIn builtIns[] = {
        {"KELBOR", ".cir", {".net", ".als", ".out", ".dat", ".csd"}, toolSimulator},
        {"XILINX", ".xnf", {".xnf", ".als", ".pot", ".pdt", ".ptt"}, toolXnf},
        {"TESSARY", ".pcr", {".pnt", ".pas", ".pot", ".pdt", ".ptt"}, toolSimulatorParasitics},
    };
    for (const builtIn& b : builtIns) {
        auto* desc = new toolDesc(b.name);
        desc->setExt(b.ext);  // dirty, but the type keeps it from being written back
        for (int i = 0; i < 5; ++i) desc->outputExt[i] = b.outputs[i];
        desc->type = b.type;
        appendDesc(desc);
    }
    return 0;
}

int toolDescArray::save() const {
    int status = 0;
    for (int i = 0; i < count(); ++i) {
        const toolDesc* d = descAt(i);
        if (!d || !d->dirty || !d->name) continue;
        // These types are skipped even when dirty, which keeps the built-ins out of the settings
        // file. Descriptions loaded from it keep the default layout type and are written.
        switch (d->type) {
        case toolSimulator:
        case toolSimulatorParasitics:
        case toolXnf:
        case toolLvs:
        case toolDigitalSimulator: continue;
        default: break;
        }
        // The value is written whole, however long its fields are.
        const std::string value = d->format();
        // A failed write is remembered, but the loop goes on to the remaining descriptions.
        if (!theCfgStore.writeString(interfacesSection, d->name, value.c_str(), 1)) status = msgDiskWriteFailed;
    }
    return status;
}

void toolDescArray::deleteAll() {
    for (int i = 0; i < count(); ++i) delete descAt(i);
    release();
}

toolDescArray* theToolDescArray() { return g_toolDescs; }

int loadToolDescriptions() {
    createXilinxConfig();
    // A repeated load drops the old descriptions without saving them, so changes must be saved
    // before it.
    if (g_toolDescs) {
        g_toolDescs->deleteAll();
        delete g_toolDescs;
    }
    g_toolDescs = new toolDescArray;
    return g_toolDescs->load();
}

int freeToolDescriptions() {
    if (g_toolDescs) {
        // Saving has to come before deleteAll, which destroys the texts to be written. The pointer
        // is then cleared, so a second call skips this block.
        g_toolDescs->save();
        g_toolDescs->deleteAll();
        delete g_toolDescs;
        g_toolDescs = nullptr;
    }
    freeXilinxConfig();
    return 0;
}
