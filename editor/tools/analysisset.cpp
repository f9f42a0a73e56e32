/*
 * Routes work on a design's analysis setups to the record that owns it, through one array indexed
 * by the header's enum. Loading tries a keyword table on the line at hand, lets the matching
 * record consume its lines, and goes on with the line that record leaves behind; saving and
 * circuit output walk the array in index order. Edits mark the record defined, and some also raise
 * the changed flag, which a complete write of the section clears. Model lookups work from the
 * file-list record and the search path in the settings.
 */
#include "editor/tools/analysisset.h"

#include "editor/foundation/zfile.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/modelscan.h"
#include "editor/netlist/aliasclient.h"

#include <cstring>
#include <limits>

// Every slot must be filled, and with the class its index stands for: the write loops call each
// record without a null check, and the typed accessors dereference the result of a dynamic_cast.
analysisSetupSet::analysisSetupSet() {
    records_[indexAC] = std::make_unique<analysisSetupAC>();
    records_[indexDC] = std::make_unique<analysisSetupDC>();
    records_[indexTRAN] = std::make_unique<analysisSetupTRAN>();
    records_[indexMC] = std::make_unique<analysisSetupMC>();
    records_[indexSBIAS] = std::make_unique<analysisSetupSBIAS>();
    records_[indexLBIAS] = std::make_unique<analysisSetupLBIAS>();
    records_[indexPARAM] = std::make_unique<analysisSetupPARAM>();
    records_[indexTEMP] = std::make_unique<analysisSetupTEMP>();
    records_[indexTF] = std::make_unique<analysisSetupTF>();
    records_[indexOP] = std::make_unique<analysisSetupOP>();
    records_[indexSENS] = std::make_unique<analysisSetupSENS>();
    records_[indexOPTIONS] = std::make_unique<analysisSetupOPTIONS>();
    records_[indexOstle] = std::make_unique<analysisSetupOstle>();
    records_[indexINCL] = std::make_unique<analysisSetupINCL>();
    records_[indexIMPL] = std::make_unique<analysisSetupIMPL>();
    records_[indexOPTPARAM] = std::make_unique<analysisSetupOPTPARAM>();
    records_[indexXILINX] = std::make_unique<analysisSetupXILINX>();
}

analysisSetupSet::~analysisSetupSet() = default;

analysisSetup* analysisSetupSet::record(int index) const {
    return index >= 0 && index < recordCount ? records_[index].get() : nullptr;
}

int analysisSetupSet::editSetup(int index, const std::function<int(analysisSetup&)>& dialog) {
    analysisSetup* r = record(index);
    if (!r) return 0;
    int result = 0;
    if (index == indexOPTPARAM) {
        result = 1;  // no dialog
    } else if (!dialog) {
        return 0;
    } else if (index == indexOstle) {
        // The dialog edits the record in place, so the old values are copied first. A confirmed
        // dialog with nothing altered then answers 0 and leaves both the record and the changed
        // flag alone.
        const analysisSetupOstle before = *ostle();
        result = dialog(*r);
        if (result != 0 && ostle()->sameAs(before)) result = 0;
    } else {
        result = dialog(*r);
    }
    if (result != 0) {
        r->setDefined();
        changed_ = 1;
    }
    return result;
}

int analysisSetupSet::editSetupDigital(int index,
                                       const std::function<int(analysisSetup&, analysisSetupIMPL&)>& dialog) {
    // Both indices let through name an existing record, so the pointer below needs no null check.
    if ((index != indexOPTIONS && index != indexPARAM) || !dialog) return 0;
    analysisSetup* r = record(index);
    int result = dialog(*r, *impl());
    if (result != 0) {
        r->setDefined();
        changed_ = 1;
    }
    return result;
}

int analysisSetupSet::setEnabled(int index, int flag) {
    if (analysisSetup* r = record(index)) r->setEnabled(flag);
    return flag;
}

int analysisSetupSet::isEnabled(int index) const {
    analysisSetup* r = record(index);
    return r ? r->isEnabled() : 0;
}

int analysisSetupSet::writeCommands(zfile& circuit, const aliasClient* aliases, const analysisReportContext& context) {
    // Built at the first call and shared by later ones; it stands in whenever the caller has no
    // alias client.
    static const aliasClient noAliases{aliasClient::Factory()};
    int result = 0;
    for (auto& r : records_) {
        int rc = r->writeCommands(circuit, aliases ? *aliases : noAliases, context);
        if (result == 0) result = rc;
    }
    return result;
}

namespace {

struct Keyword {
    const char* text;
    int index;
};

// In the order they are tried: ".opt_param" before ".opt", ".TEMP" before ".TF".
const Keyword keywords[] = {
    {".tran", analysisSetupSet::indexTRAN},
    {".four", analysisSetupSet::indexTRAN},
    {".ac", analysisSetupSet::indexAC},
    {".noise", analysisSetupSet::indexAC},
    {".dc", analysisSetupSet::indexDC},
    {".mc", analysisSetupSet::indexMC},
    {".opt_param", analysisSetupSet::indexOPTPARAM},
    {".opt", analysisSetupSet::indexOPTIONS},
    {".step", analysisSetupSet::indexPARAM},
    {".TEMP", analysisSetupSet::indexTEMP},
    {".SAVEBIAS", analysisSetupSet::indexSBIAS},
    {".LOADBIAS", analysisSetupSet::indexLBIAS},
    {".TF", analysisSetupSet::indexTF},
    {".OP", analysisSetupSet::indexOP},
    {".OSTLE", analysisSetupSet::indexOstle},
    {".SENS", analysisSetupSet::indexSENS},
    {".INC", analysisSetupSet::indexINCL},
    {".LIB", analysisSetupSet::indexINCL},
    {".STMLIB", analysisSetupSet::indexINCL},
    {".IMPL", analysisSetupSet::indexIMPL},
    {".XILI", analysisSetupSet::indexXILINX},
};

// Folds ASCII letters only, whatever the locale. A line shorter than the prefix does not match.
bool startsWithNoCase(const std::string& line, const char* prefix) {
    std::size_t n = std::strlen(prefix);
    if (line.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        char a = line[i], b = prefix[i];
        if (a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = char(b - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

bool endsSection(const std::string& line) { return !line.empty() && (line[0] == '@' || line[0] == '*'); }

}  // namespace

bool analysisSetupSet::readSection(zfile& file, std::string& line, int& status, const analysisReportContext& context) {
    if (!startsWithNoCase(line, "@analysis")) return true;
    // Every format error is reported where it is found, so the section never ends with a failure
    // in the status, also when it ends at once (another section or the end of the file).
    status = 0;
    analysisLines lines(file);
    if (!lines.next(line, true)) return false;
    for (;;) {
        if (endsSection(line)) return true;
        // Assume a bad line until a keyword matches. The match resets this to 0, and the record
        // then sets its own error number if its lines are malformed.
        status = msgAnalysisSectionFormat;
        bool more = true;
        for (const Keyword& k : keywords) {
            if (startsWithNoCase(line, k.text)) {
                status = 0;
                // The record leaves the first line it does not own in `line`, so the loop tests
                // that line next without reading another. False means the file ended.
                more = records_[k.index]->readLine(lines, line, status);
                break;
            }
        }
        if (status == 0) {
            if (!more) return false;
            continue;
        }
        // Reported with the line at fault (its ending taken off, kept within the reporter's
        // 1,024 characters); then on to the next line that begins a record or a section.
        std::string shown = line.substr(0, line.find_first_of("\r\n"));
        // With the 8 characters before the text and the closing quote, 1,000 characters become
        // 1,009, which stays below the limit.
        if (shown.size() > 1000) shown.resize(1000);
        const double none = std::numeric_limits<double>::infinity();
        reportMessageAt(status, ("line = \"" + shown + "\"").c_str(), context.link, context.objectName.c_str(), -1,
                        none, none, false);
        status = 0;
        // Reads before it tests: the line at fault may itself begin with "." and would otherwise
        // be matched and reported again without end. Leftover "+" lines of the bad record are
        // passed over too.
        do {
            if (!lines.next(line, true)) return false;
        } while (line.empty() || (line[0] != '@' && line[0] != '*' && line[0] != '.'));
    }
}

int analysisSetupSet::writeSection(zfile& file) {
    static const char header[] = "@analysis\n";
    // A failed header ends the write at once, whereas after a failed record the remaining ones are
    // still tried. The size leaves out the terminating null.
    if (int rc = file.write(header, 1, sizeof header - 1); rc != 0) return rc;
    int result = 0;
    for (auto& r : records_) {
        int rc = r->writeRecord(file);
        if (result == 0) result = rc;
    }
    if (result == 0) changed_ = 0;
    return result;
}

std::string analysisSetupSet::tranFinalTime() const { return recordAs<analysisSetupTRAN>(indexTRAN)->texts[1]; }

// Index 1 of the texts is the final time and index 0 the print step. Marks the record defined but
// leaves the set's changed flag as it was.
void analysisSetupSet::setTranTimes(const std::string& finalTime, const std::string* printStep) {
    analysisSetupTRAN* tran = recordAs<analysisSetupTRAN>(indexTRAN);
    tran->texts[1] = finalTime;
    tran->texts[0] = printStep ? *printStep : finalTime;
    tran->setDefined();
}

// Raises the changed flag even when all six values are the same as before, unlike the dialog route
// in editSetup.
void analysisSetupSet::setOstle(int csdf, int dataCollection, int collectAll, int autoRun, int startup, int monitor) {
    analysisSetupOstle* o = ostle();
    o->csdf = csdf;
    o->dataCollection = dataCollection;
    o->collectAll = collectAll;
    o->autoRun = autoRun;
    o->startup = startup;
    o->monitor = monitor;
    o->setDefined();
    changed_ = 1;
}

// The enabled flag is stored before the implementation flag is tested, so the caller can use it
// after a false answer as well.
bool analysisSetupSet::implEnabledAndText(std::string& text, int* enabled) const {
    if (enabled) *enabled = impl()->isEnabled();
    if (!impl()->implemented) return false;
    text = impl()->texts[0];
    return true;
}

void analysisSetupSet::implTexts(std::string& power, std::string& ground) const {
    power = impl()->texts[1];
    ground = impl()->texts[2];
}

void analysisSetupSet::implNumbers(std::string& adLevel, std::string& timingMode) const {
    adLevel = std::to_string(impl()->adLevel);
    timingMode = std::to_string(impl()->timingMode);
}

// The text is kept even with a flag of 0; implEnabledAndText just withholds it until the flag is
// set.
void analysisSetupSet::setImpl(const std::string& text, int flag) {
    impl()->implemented = flag;
    impl()->texts[0] = text;
    impl()->setDefined();
}

// The pointer leads into the record's own string, so it holds only until the settings are changed
// or the set is destroyed. In user-file mode without a name it is an empty string, not null.
const char* analysisSetupSet::xilinxUserXnfFile() const {
    const fpgaSettings& s = xilinx()->settings;
    return s.mode == fpgaSettings::userXnf ? s.xnfFile.c_str() : nullptr;
}

int analysisSetupSet::addSetupFile(const std::string& file, int kind) { return files()->addFile(file, kind); }

// An option that was not set yields its default text, because the record fills its values with the
// defaults. Number 31803, for example, is index 1, CHGTOL.
std::string analysisSetupSet::optionValue(int nameMessage) const {
    const int i = analysisSetupOPTIONS::indexOfMessage(nameMessage);
    return i < 0 ? std::string() : options()->values[i];
}

void analysisSetupSet::setOptionValue(int nameMessage, const std::string& text) {
    const int i = analysisSetupOPTIONS::indexOfMessage(nameMessage);
    analysisSetupOPTIONS* o = options();
    // Storing the text already held changes nothing. Giving an option its default value therefore
    // does not mark it set, and no line is written for it.
    if (i < 0 || o->values[i] == text) return;
    o->values[i] = text;
    o->valueSet[i] = 1;
    o->setDefined();
}

int analysisSetupSet::toggleOptParam() {
    analysisSetupOPTPARAM* p = recordAs<analysisSetupOPTPARAM>(indexOPTPARAM);
    // A bitwise complement, so a stored value other than 0 or -1 also returns after two toggles: 1
    // becomes -2, then 1 again.
    p->value = ~p->value;
    p->setDefined();
    return p->value;
}

std::string analysisSetupSet::findModelFile(const std::string& name, int& status, const char* stimulusKind,
                                            int searchAll, int noDefaults) const {
    std::string path;
    status = 0;
    const std::string searchPath = cfg_LIBPATH.value;
    const analysisSetupINCL* f = files();
    std::vector<std::string> lists;
    if (stimulusKind) lists = {f->stimuli};
    else lists = {f->libraries, f->includes};
    for (const std::string& list : lists) {
        for (const std::string& file : analysisSetupINCL::names(list)) {
            std::string found;
            int rc = scanIncludeFiles(file.c_str(), searchPath, name, found, stimulusKind, searchAll);
            // The first non-zero result decides the status, and the path is taken together with
            // it; later results do not replace either.
            if (status == 0) {
                status = rc;
                if (rc > 0) path = found;
            }
            // Without searchAll the first hit ends the search. With it the rest of this list is
            // still scanned, but a positive status keeps the next list from being started.
            if (rc > 0 && !searchAll) break;
        }
        if (status > 0) break;
    }
    // With nothing found the settings' files are scanned whatever noDefaults says. After a result
    // they are scanned only with searchAll set and noDefaults clear, and the earlier status and
    // path stand.
    if (!(status != 0 && (!searchAll || noDefaults))) {
        std::string found;
        int rc = scanIncludeFiles(nullptr, searchPath, name, found, stimulusKind, noDefaults ? 0 : searchAll);
        if (status == 0) {
            status = rc;
            if (rc > 0) path = found;
        }
    }
    return path;
}

int analysisSetupSet::collectLibraryFiles(std::vector<std::string>& list) const {
    const std::string searchPath = cfg_LIBPATH.value;
    const analysisSetupINCL* f = files();
    std::vector<std::string> missing;
    for (const std::string* l : {&f->libraries, &f->includes, &f->stimuli})
        for (const std::string& file : analysisSetupINCL::names(*l))
            collectIncludedFiles(file.c_str(), searchPath, list, missing);
    // A null file name asks for the files of the settings section instead of a named file.
    collectIncludedFiles(nullptr, searchPath, list, missing);
    const double none = std::numeric_limits<double>::infinity();
    // Files that cannot be opened are gathered during the whole walk and reported here, so one
    // missing file does not stop the others from being collected.
    for (const std::string& file : missing)
        reportMessageAt(msgCannotOpenFile, file.c_str(), nullptr, "", -1, none, none, false);
    return 0;
}
