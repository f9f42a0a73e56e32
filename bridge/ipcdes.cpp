/*
 * Answers the request records that programs send to the bridge and keeps the table of who is
 * connected and who holds which file. A record is offered to comLink_ first, then passed on if it
 * names a target, and otherwise its text is read and handled by its code. The return value is the
 * answer, and longer answers are written back into the record. A program has one entry for its
 * connection, which takes its first file, and further entries under the same id for further files.
 * The activity list mirrors the table, so a change to a shown entry goes removeLine, change,
 * showLine. Telling other programs can let new requests in, so entries are looked up afresh after
 * it.
 */
#include "bridge/ipcdes.h"

#include "platform/base/msgloop.h"
#include "platform/base/nocase.h"
#include "platform/base/process.h"
#include "platform/base/system.h"
#include "platform/base/window.h"
#include "runtime/tokenizer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kBridgeAppName = "Workspace Manager";
constexpr int kStartWaitMs = 30000;
constexpr long kMalformedStart = 2;

// The bridge's own id is 0: the endpoint's base then only opens the slots.
const char* asBridge() {
    // This runs while the base's arguments are worked out, so the id is set before the ipc base is
    // built.
    bridgeLink().ownId = 0;
    return kBridgeAppName;
}

std::string hexText(unsigned long v) {
    char buf[20];
    std::snprintf(buf, sizeof buf, "%lx", v);
    return buf;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::size_t skipBlanks(const std::string& s, std::size_t i) {
    while (i < s.size() && isBlank(s[i])) ++i;
    return i;
}

// A number as "%i" reads it (decimal, 0x hexadecimal, 0 octal) starting at `i`.
bool readNumber(const std::string& s, std::size_t& i, long& out) {
    i = skipBlanks(s, i);
    if (i >= s.size()) return false;
    const char* start = s.c_str() + i;
    char* end = nullptr;
    // `i` moves past the number only on success, which lets calls be chained along one text.
    // "0x1f" reads as 31 and "010" as 8.
    out = std::strtol(start, &end, 0);
    if (end == start) return false;
    i += static_cast<std::size_t>(end - start);
    return true;
}

bool readHex(const std::string& s, std::size_t& i, unsigned long& out) {
    i = skipBlanks(s, i);
    if (i >= s.size()) return false;
    const char* start = s.c_str() + i;
    char* end = nullptr;
    // The base is fixed at 16, so "1f" and "0x1f" both read as 31.
    out = std::strtoul(start, &end, 16);
    if (end == start) return false;
    i += static_cast<std::size_t>(end - start);
    return true;
}

// A request that cannot be recorded (no file named, a sender that never connected) is refused
// with the sender's own id: a claim is never answered "granted" without being kept.
long refusal(const ipcRecord* r) { return r->sender != 0 ? static_cast<long>(r->sender) : -1L; }

// Paths are put through this before they are stored and before they are looked up, so two
// spellings that pathName brings together meet in the same entry.
std::string normalised(const std::string& path) { return pathName(path).path; }

}  // namespace

// ---- Texts ----------------------------------------------------------------------------------------

bool parseFileRequest(const std::string& text, std::string& path, long* number, unsigned long* hexNumber) {
    // For the text "/p/a b.lib" 2 1f, with the path in its quotes, the path is the ten characters
    // between them, the number is 2 and the hexadecimal number 31. Anything ahead of the first
    // quote is passed over.
    std::size_t i = 0;
    const std::size_t quote = text.find('"');
    if (quote != std::string::npos) {
        i = quote;
        while (i < text.size() && (text[i] == '"' || text[i] == ' ')) ++i;
        const std::size_t close = text.find('"', i);
        // Without a closing quote the rest of the text is the path, so a caller that wants a
        // number gets false.
        const std::size_t end = close == std::string::npos ? text.size() : close;
        if (end == i) return false;
        path = text.substr(i, end - i);
        i = close == std::string::npos ? end : close + 1;
    } else {
        i = skipBlanks(text, 0);
        std::size_t end = i;
        while (end < text.size() && !isBlank(text[end])) ++end;
        if (end == i) return false;
        path = text.substr(i, end - i);
        i = end;
    }
    // The number is required when asked for, while a missing hexadecimal number just becomes 0.
    // `path` is already filled in when this fails, so callers must go by the return value.
    if (number && !readNumber(text, i, *number)) return false;
    if (hexNumber) {
        unsigned long v = 0;
        *hexNumber = readHex(text, i, v) ? v : 0;
    }
    return true;
}

bool bridgeRecordText(const ipcRecord* record, std::string& text) {
    // An inline text need not end in a NUL, so the length is bounded by the field.
    if (record->textLength <= 0) {
        text.assign(record->text, strnlen(record->text, sizeof record->text));
        return true;
    }
    // A text that came in a file: only a file the transport made, this user's alone, read whole.
    const char* path = record->text;
    // The length test comes first because the path may be used as a C string only once a NUL is
    // known to be in the field.
    if (strnlen(path, sizeof record->text) == sizeof record->text || !bridgeIsSpillPath(path)) return false;
    struct stat st {};
    // lstat looks at the name itself, so a symbolic link is refused as no regular file. The mask
    // 077 refuses a file that gives the group or others any right.
    if (::lstat(path, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Cutting at the first NUL ends a text from a file where an inline one would end.
    const std::size_t nul = all.find('\0');
    text = nul == std::string::npos ? all : all.substr(0, nul);
    return true;
}

void bridgeWriteReply(ipcRecord* record, const std::string& reply) {
    // On entry `reply` is the room the sender has, on return the number of bytes written. A value
    // of 0 or less means that no text is wanted.
    if (record->reply <= 0) return;
    const std::size_t capacity = std::min<std::size_t>(static_cast<std::size_t>(record->reply), ipcInlineLimit);
    // The count includes the closing NUL: "1f ostle;0" has 10 characters, so with room for 64
    // `reply` becomes 11.
    const std::size_t n = std::min(reply.size() + 1, capacity);
    std::memcpy(record->text, reply.c_str(), n);
    record->reply = static_cast<std::int32_t>(n);
}

// ---- The endpoint ---------------------------------------------------------------------------------

ipcDes::ipcDes(HWND ipcWindow, HWND mainWindow, appTable* table, monitorList* lines, int* connectedOnce)
    : ipc(asBridge(), ipcWindow, nullptr, 0, 0),
      mainWindow_(mainWindow),
      table_(table),
      lines_(lines),
      connectedOnce_(connectedOnce),
      comLink_(std::make_unique<CComLink>(this, libraryOutsidePrograms())) {
    *connectedOnce_ = 0;
    // Without its windows the link to the outside programs cannot be had at all.
    if (!comLink_->setUp()) comLink_.reset();
    showMessage_ = RegisterWindowMessage(liaisorShowMessageName);
    closeAppsMessage_ = RegisterWindowMessage(liaisorCloseAppsMessageName);
    startDsnMgrMessage_ = RegisterWindowMessage(liaisorStartDsnMgrMessageName);
}

// CComLink was given a pointer to this object, so it must go while the other members and the ipc
// base still exist.
ipcDes::~ipcDes() { comLink_.reset(); }

long ipcDes::handleRequest(WORD code, ipcRecord* record) {
    if (!record) return 0;
    long result = 0;
    // The outside programs' link comes before the target test because records addressed to a
    // dummy's id are its to handle. When its windows could not be made comLink_ is null and this
    // step falls away.
    if (comLink_ && comLink_->filterRequest(code, record, &result)) return result;

    if (record->target != 0) {
        // The sender frees its own slot; the addressee gets a copy that it frees. A request
        // passed on this way gets no reply.
        const bool oneWay = record->reply == -1;
        // `oneWay` has to be read before this line, which overwrites the -1 that marks it.
        record->reply = 0;
        return forwardRecord(code, record, oneWay);
    }

    std::string text;
    if (!bridgeRecordText(record, text)) return 0;  // refused whole, never read in part
    switch (code) {
    case IPC_CONNECT: return connectApp(record, text);
    case IPC_DISCONNECT: removeApp(record->sender); return 1;
    case IPC_FIND_APP: return static_cast<long>(findAppId(text.c_str()));
    case IPC_APP_NAME: {
        std::size_t i = 0;
        unsigned long id = 0;
        // Id 0 stands for the bridge itself and is not looked up.
        const appEntry* e = readHex(text, i, id) && id != 0 ? table_->firstOf(static_cast<DWORD>(id)) : nullptr;
        if (!e) return 0;
        bridgeWriteReply(record, e->name);
        return 1;
    }
    case IPC_WATCH_APP: return watchApp(record, text);
    case IPC_START_APP:
    case IPC_START_APP_WAIT: return startProgram(record, text, code == IPC_START_APP_WAIT);
    case IPC_PUTENV: return putEnv(text);
    case IPC_FILE_OPEN: return openFile(record, text);
    case IPC_FILE_HOLDER: {
        std::string path;
        long mode = 0;
        if (!parseFileRequest(text, path, &mode, nullptr)) return 0;
        const appEntry* e = table_->holderOf(normalised(path), static_cast<int>(mode));
        return e ? static_cast<long>(e->id) : 0;
    }
    case IPC_FILE_CLOSE: return closeFile(record, text);
    case IPC_FILE_SET_FLAGS: return setFileFlags(record, text, true);
    case IPC_FILE_CLEAR_FLAGS: return setFileFlags(record, text, false);
    case IPC_FILE_QUERY_FLAGS: return queryFileFlags(record, text);
    case IPC_COMMAND: return bridgeWord(record, text);
    case IPC_APP_ALIVE: {
        std::size_t i = 0;
        unsigned long id = 0;
        // Alive here means having an entry in the table. The program itself is not asked;
        // checkWindows does that.
        return readHex(text, i, id) && id != 0 && table_->firstOf(static_cast<DWORD>(id)) ? 1 : 0;
    }
    default: return 0;
    }
}

// ---- Programs -------------------------------------------------------------------------------------

DWORD ipcDes::findAppId(const char* name) {
    if (!name) return 0;
    // A name that carries its instance, such as "ostle;1", is looked up with the last argument
    // true, a bare "ostle" with false.
    const appEntry* e = table_->find(0, name, std::strchr(name, ';') != nullptr);
    return e ? e->id : 0;
}

appEntry& ipcDes::addEntry(appEntry entry) {
    // Entries are added through here so that the table and the activity list keep the same count.
    appEntry& e = table_->addFront(std::move(entry));
    showLine(e);
    return e;
}

const appEntry* ipcDes::registerApp(const char* name, DWORD id) {
    if (!name || id == 0) return nullptr;
    int largest = -1;
    for (const appEntry& e : *table_) {
        if (plat::equalNoCase(appTable::baseName(e.name), name)) largest = std::max(largest, e.instance);
    }
    appEntry entry;
    // The number is one above the largest in use and gaps are not filled: beside "ostle;0" and
    // "ostle;2" the next is "ostle;3". With no program of that name `largest` is still -1, which
    // gives 0.
    entry.instance = largest + 1;
    entry.name = std::string(name) + ";" + std::to_string(entry.instance);
    entry.id = id;
    entry.connected = 1;
    return &addEntry(std::move(entry));
}

long ipcDes::connectApp(ipcRecord* record, const std::string& text) {
    std::size_t i = skipBlanks(text, 0);
    std::size_t end = i;
    while (end < text.size() && !isBlank(text[end])) ++end;
    const std::string name = text.substr(i, end - i);
    long version = 0;
    const bool parsed = !name.empty() && readNumber(text, end, version);
    if (!parsed || version != bridgeLinkVersion) {
        // Told in the log, not in a box: a box would hold every program's request while it is up.
        const bool named = !name.empty() && std::isalpha(static_cast<unsigned char>(name[0]));
        std::fprintf(stderr,
                     "The Application Bridge and %s have mismatched IPC version numbers.  One or the other is out "
                     "of date.  Please correct the problem or call technical support.\n",
                     named ? name.c_str() : "the last Trow program started");
        return 0;
    }
    // registerApp returns null for id 0, so this test is also what lets `e` be used below without
    // one.
    if (record->sender == 0 || record->sender == 0xFFFFFFFFu) return 0;
    *connectedOnce_ = 1;
    const appEntry* e = registerApp(name.c_str(), record->sender);
    // The program learns its full name from this: sender 31 connecting as the first "ostle" gets
    // "1f ostle;0".
    bridgeWriteReply(record, hexText(e->id) + " " + e->name);
    PostMessage(mainWindow_, startDsnMgrMessage_, 0, 0);
    return 1;
}

// `flag` goes into the text sent to the watchers: 1 when removeApp drops the entry, 0 when
// checkWindows found the program gone. The caller's pointer is dead once this returns.
void ipcDes::dropEntry(appEntry* entry, int flag) {
    // Out of the table before anyone is told: telling may take a slot, and freeing slots asks
    // other programs whether they are alive, which lets requests in.
    appEntry gone = std::move(*entry);
    table_->remove(entry);
    removeLine(gone);
    notifyWatchers(gone, flag);
}

// Drops the program's connection and its file entries alike. The first entry is searched for again
// each round because dropEntry can let in requests that change the table.
void ipcDes::removeApp(DWORD id) {
    if (id == 0) return;
    while (appEntry* e = table_->firstOf(id)) dropEntry(e, 1);
}

void ipcDes::notifyWatchers(appEntry& entry, int flag) {
    if (entry.watchers.empty()) return;
    const std::vector<DWORD> watchers = std::move(entry.watchers);
    entry.watchers.clear();
    // For program 31, connected as "ostle;0" and now disconnecting, the text is "1,1f,ostle;0".
    const std::string text = std::to_string(flag) + "," + hexText(entry.id) + "," + entry.name;
    for (DWORD w : watchers) {
        // A watcher that has itself left the table by now is passed over. The record is sent from
        // id 0, the bridge.
        if (table_->firstOf(w)) postAs(0, IPC_APP_ENDED, text, w);
    }
}

long ipcDes::watchApp(ipcRecord* record, const std::string& text) {
    if (text.empty()) return 0;
    appEntry* e = nullptr;
    // The first letter says how the program is named: "aostle" or "a ostle;0" by name, "x1f" by
    // id. A name is tried with the last argument of find true, then false.
    if (text[0] == 'a') {
        const std::string name = text.substr(skipBlanks(text, 1));
        e = table_->find(0, name.c_str(), true);
        if (!e) e = table_->find(0, name.c_str(), false);
    } else if (text[0] == 'x') {
        std::size_t i = 1;
        unsigned long id = 0;
        if (readHex(text, i, id) && id != 0) e = table_->firstOf(static_cast<DWORD>(id));
    }
    if (!e) return 0;
    // The newest watcher goes first, and one that asks twice is listed twice and told twice.
    e->watchers.insert(e->watchers.begin(), record->sender);
    return 1;
}

int ipcDes::checkWindows() {
    // Ask first (asking another process lets requests in), then change the table in one go.
    std::map<DWORD, bool> alive;
    // The map keeps one place for each id, so a program with several files open is asked about
    // once.
    for (const appEntry& e : *table_) alive.emplace(e.id, true);
    for (auto& [id, live] : alive) live = IsWindow(id) != FALSE;
    int gone = 0;
    for (auto& [id, live] : alive) {
        if (live) continue;
        // A program that died without a word is gone as one that disconnected: the outside
        // programs it started end with it.
        if (comLink_) comLink_->requesterGone(id);
        // `gone` counts entries, not programs: a dead program with three entries adds 3.
        while (appEntry* e = table_->firstOf(id)) {
            dropEntry(e, 0);
            ++gone;
        }
    }
    // The slots a dead program had taken are free again.
    if (gone > 0) ipcSlotsReclaim();
    // The flag keeps the bridge open while it waits for its first program. After that, an empty
    // table asks the main window to close.
    if (*connectedOnce_ && table_->empty()) PostMessage(mainWindow_, WM_SYSCOMMAND, SC_CLOSE, 0);
    return gone;
}

// ---- Files ----------------------------------------------------------------------------------------

long ipcDes::openFile(ipcRecord* record, const std::string& text) {
    // The answer is 0 when the file is granted and otherwise an id: that of the holder in the way,
    // or the sender's own from refusal().
    std::string given;
    long requested = 0;
    if (!parseFileRequest(text, given, &requested, nullptr)) return refusal(record);
    // Bit 1 is read and bit 2 is write; higher bits are dropped, so 7 counts as 3.
    const int mode = static_cast<int>(requested) & 3;
    const std::string path = normalised(given);
    if (mode == 0 || path.empty()) return refusal(record);
    if (!table_->firstOf(record->sender)) return refusal(record);

    // Every holder counts, not only the first: a holder of read and write keeps out every other
    // reader and writer, pure readers share, and a reader may join a write-only holder. Towards the
    // others the asker claims what it will hold once granted (its own modes on the file included),
    // so that it never comes to hold read and write beside another holder.
    int effective = mode;
    // Say X and Y both read a file and X now asks to write. X's own 1 joins its 2, so effective is
    // 3, which meets Y's 1 and is refused. With the bare 2 there would be no common bit, and X
    // would end up with 3 beside a reader.
    for (const appEntry& e : *table_) {
        if (e.id == record->sender && e.holds(path)) effective |= e.mode;
    }
    for (const appEntry& e : *table_) {
        if (!e.holds(path)) continue;
        // Against its own entry the asker is tested with the new mode alone. A reader may ask to
        // read again, but a writer asking to write again gets its own id back.
        const int asked = e.id == record->sender ? mode : effective;
        if ((e.mode & asked) == 0 || (asked == 1 && e.mode == 1)) continue;
        return static_cast<long>(e.id);
    }
    if (comLink_) {
        // Asked only once the table shows no conflict, and before an entry is changed, so a
        // refusal leaves nothing to undo.
        if (const DWORD outside = comLink_->lockHolder(path, mode)) return static_cast<long>(outside);
    }

    // The claim goes into the program's entry without a file, or is added to the one that already
    // has this file. If neither exists, a new entry is made below.
    for (appEntry& e : *table_) {
        if (e.id != record->sender) continue;
        if (e.path.isEmpty()) {
            removeLine(e);
            e.path = pathName();
            e.path.path = path;
            e.path.given = given;
            e.mode = mode;
            showLine(e);
            return 0;
        }
        if (e.holds(path)) {
            removeLine(e);
            e.mode |= mode;
            showLine(e);
            return 0;
        }
    }
    const appEntry* first = table_->firstOf(record->sender);
    appEntry entry;
    // Name and instance are copied so that the program shows under one name for all its files;
    // connected = 0 sets the entry apart from the one registerApp made.
    entry.name = first->name;
    entry.instance = first->instance;
    entry.id = first->id;
    entry.connected = 0;
    entry.mode = mode;
    entry.path.path = path;
    entry.path.given = given;
    addEntry(std::move(entry));
    return 0;
}

long ipcDes::closeFile(ipcRecord* record, const std::string& text) {
    std::string given;
    long requested = 0;
    if (!parseFileRequest(text, given, &requested, nullptr)) return 1;
    const int mode = static_cast<int>(requested);
    appEntry* e = table_->holderOf(normalised(given), mode);
    if (!e || e->id != record->sender) return 1;
    removeLine(*e);
    e->flags = 0;
    // Only the modes named are given up: 3 closed with 2 leaves 1, and the entry keeps its path.
    e->mode &= ~mode;
    if (e->mode == 0) {
        e->path = pathName();
        // The last entry of a program stays, without a file, because it is what keeps the program
        // registered.
        if (table_->countOf(record->sender) > 1) {
            // Its watchers go on watching the program through its next entry.
            std::vector<DWORD> watchers = std::move(e->watchers);
            table_->remove(e);
            // The count above 1 means that another entry is there to be found. `e` must not be
            // used after the removal, hence the return.
            appEntry* next = table_->firstOf(record->sender);
            next->watchers.insert(next->watchers.end(), watchers.begin(), watchers.end());
            return 1;
        }
    }
    showLine(*e);
    return 1;
}

long ipcDes::setFileFlags(ipcRecord* record, const std::string& text, bool set) {
    std::string given;
    long bits = 0;
    if (!parseFileRequest(text, given, &bits, nullptr)) return 0;
    const std::string path = normalised(given);
    for (appEntry& e : *table_) {
        if (e.id != record->sender || !e.holds(path)) continue;
        removeLine(e);
        // Flags 5 with 2 set become 7, and clearing 4 from that leaves 3.
        e.flags = set ? (e.flags | static_cast<int>(bits)) : (e.flags & ~static_cast<int>(bits));
        showLine(e);
        // The sender's own id is the yes; 0 below means that it does not hold the file.
        return static_cast<long>(record->sender);
    }
    return 0;
}

long ipcDes::queryFileFlags(ipcRecord* record, const std::string& text) {
    std::string given;
    long asked = 0;
    unsigned long id = 0;
    const bool parsed = parseFileRequest(text, given, &asked, &id);
    const std::string path = parsed ? normalised(given) : std::string();
    const int bits = asked == 0 ? 65535 : static_cast<int>(asked);
    int foundBits = 0;
    DWORD foundId = 0;
    if (parsed && !path.empty()) {
        for (const appEntry& e : *table_) {
            if (id != 0 && e.id != id) continue;
            if (!e.holds(path)) continue;
            // 4095 finds an entry with any flag set, while other values must equal the flags
            // exactly: an entry with flags 3 is found by 4095 and by 3, not by 1.
            if (bits == 4095 ? e.flags == 0 : e.flags != bits) continue;
            foundBits = e.flags;
            foundId = e.id;
            break;
        }
        // The outside programs are asked only when the table gave no match and bit 1 is among
        // those wanted, since a modify mark is all they can report.
        if (foundId == 0 && (bits & 1) && comLink_) {
            int outsideBits = 0;
            const DWORD holder = comLink_->modifyHolder(static_cast<DWORD>(id), path, &outsideBits);
            if (holder != 0) {
                foundBits = outsideBits;
                foundId = holder;
            }
        }
    }
    // A reply is written even when the text could not be read: an empty path in quotes, then 0 and
    // 0.
    bridgeWriteReply(record, "\"" + path + "\" " + std::to_string(foundBits) + " " + hexText(foundId));
    return static_cast<long>(foundId);
}

// ---- Starting programs ----------------------------------------------------------------------------

long ipcDes::startProgram(ipcRecord* record, const std::string& text, bool wait) {
    // The text is a show number, a folder and a command line: 1 "/work" ostle "a b.opt" starts
    // ostle in /work with the one argument a b.opt.
    std::size_t i = 0;
    long show = 0;
    if (!readNumber(text, i, show)) return kMalformedStart;
    i = skipBlanks(text, i);
    std::string folder;
    // A quote anywhere in the text, even in the command line alone, means that the folder must be
    // quoted too: 1 /work "my tool" is refused.
    if (text.find('"') != std::string::npos) {
        if (i >= text.size() || text[i] != '"') return kMalformedStart;
        while (i < text.size() && text[i] == '"') ++i;
        const std::size_t close = text.find('"', i);
        if (close == std::string::npos || close == i) return kMalformedStart;
        folder = text.substr(i, close - i);
        i = close + 1;
    } else {
        const std::size_t start = i;
        while (i < text.size() && !isBlank(text[i])) ++i;
        folder = text.substr(start, i - start);
    }
    i = skipBlanks(text, i);
    if (folder.empty() || i >= text.size()) return kMalformedStart;

    // The command line becomes an argument vector (blanks separate, double quotes group); no shell
    // ever reads it.
    tokenizer words(text.c_str() + i, " \t\r\n", 1, "\"");
    plat::StartOptions options;
    for (int w = 0; w < words.count; ++w) options.arguments.push_back(words.getToken(w));
    if (options.arguments.empty() || options.arguments[0].empty()) return kMalformedStart;
    options.folder = folder;
    // The asker's id goes to this program alone; the bridge's own environment keeps no PARENT for
    // later starts.
    options.environment.push_back("PARENT=" + hexText(record->sender));
    options.showCommand = show != 0 ? SW_SHOWNORMAL : SW_SHOWMINIMIZED;
    options.readyTimeoutMs = wait ? kStartWaitMs : -1;
    plat::Process program;
    return program.start(options);  // the bridge keeps nothing of the program
}

long ipcDes::putEnv(const std::string& text) {
    const std::size_t eq = text.find('=');
    // The split is at the first '=', so "A=b=c" sets A to "b=c". A text with no '=' or no name
    // before it is refused.
    if (eq == std::string::npos || eq == 0) return -1;
    const std::string name = text.substr(0, eq);
    // PARENT belongs to each start alone (see startProgram).
    if (name == "PARENT") return -1;
    return plat::putEnv(name, text.substr(eq + 1)) ? 0 : -1;
}

// ---- Bridge words ---------------------------------------------------------------------------------

long ipcDes::bridgeWord(ipcRecord* record, const std::string& text) {
    if (plat::equalNoCase(text, bridgeWordShow)) {
        PostMessage(mainWindow_, showMessage_, 1, 0);
        return 0;
    }
    // This counts entries, so one program with three files open gives 3.
    if (plat::equalNoCase(text, bridgeWordAnyAppsRunning)) return static_cast<long>(table_->size());
    if (plat::equalNoCase(text, bridgeWordCloseAllApps)) {
        // Sent, not posted as the show word is, so the main window has dealt with it before the
        // asker gets its answer.
        SendMessage(mainWindow_, closeAppsMessage_, 0, static_cast<LPARAM>(record->sender));
        return 0;
    }
    if (plat::equalNoCase(text, bridgeWordIsDraftwellRunning)) return table_->find(0, draftwellLinkName, false) ? 1 : 0;
    return 0;
}

// ---- Passing records on ---------------------------------------------------------------------------

long ipcDes::forwardRecord(WORD code, ipcRecord* record, bool oneWay) {
    const DWORD target = record->target;
    // A one-way record's file is the bridge's to drop once the sender has let it go (reply 0).
    const bool ownsFile = record->textLength > 0 && oneWay;
    std::string text;
    long result = 0;
    // A target that is not in the table gives 0, but the one-way file below is still dropped,
    // since nobody else would do it.
    if (table_->firstOf(target)) {
        if (record->textLength > 0) {
            // The text goes whole, in a file of its own: the sender removes its file when its send
            // returns, before the addressee reads.
            if (bridgeRecordText(record, text)) result = postAs(record->sender, code, text, target);
        } else {
            text.assign(record->text, strnlen(record->text, sizeof record->text));
            result = postAs(record->sender, code, text, target);
        }
    }
    if (ownsFile) bridgeDropSpilledText(record);
    return result;
}

long ipcDes::postAs(DWORD fromId, WORD code, const std::string& text, DWORD targetId) {
    if (!table_->firstOf(targetId)) return 0;
    // The slot belongs to this method until the post succeeds, after which the addressee frees it.
    // The failing paths below must therefore free it, and remove the spill file where one was
    // made.
    ipcRecord* copy = ipcSlotAlloc(0);
    if (!copy) return 0;
    copy->target = targetId;
    copy->sender = fromId;
    copy->reply = 0;  // a forwarded copy: its addressee frees it
    copy->link = 0;
    std::string spill;
    // The 1 is the closing NUL, so a text of exactly ipcInlineLimit characters already goes into a
    // file.
    if (text.size() + 1 > static_cast<std::size_t>(ipcInlineLimit)) {
        if (!bridgeSpillText(spill, text.c_str()) || spill.size() + 1 > sizeof copy->text) {
            if (!spill.empty()) ::unlink(spill.c_str());
            ipcSlotFree(copy);
            return 0;
        }
        // A textLength above 0 is what tells bridgeRecordText that the field holds a file's path
        // and not the text.
        copy->textLength = static_cast<std::int32_t>(text.size() + 1);
        std::memcpy(copy->text, spill.c_str(), spill.size() + 1);
    } else {
        copy->textLength = 0;
        std::memcpy(copy->text, text.c_str(), text.size() + 1);
    }
    // The hand-over comes before the post because the addressee may read the record as soon as the
    // message is out.
    ipcSlotHandOver(copy, targetId);
    // The slot is named by its offset, as a pointer of this process would mean nothing in another.
    const long result = PostMessage(targetId, bridgeLink().messageId, code, ipcSlotOffset(copy));
    if (!result) {
        if (!spill.empty()) ::unlink(spill.c_str());
        ipcSlotFree(copy);
    }
    return result;
}

long ipcDes::postToolStatusAs(DWORD fromId, DWORD targetId, const std::string& text, int value) {
    // The value follows the text after one blank: "done" with 5 is sent as "done 5".
    return postAs(fromId, IPC_TOOL_STATUS, text + " " + std::to_string(value), targetId);
}

// ---- The activity list ----------------------------------------------------------------------------

void ipcDes::showLine(const appEntry& e) {
    if (lines_) lines_->show(e.name, e.id, e.path.path, e.mode, e.flags);
}

void ipcDes::removeLine(const appEntry& e) {
    // The line is found by id and path, so this must be called while the entry still has the path
    // it was shown with.
    if (lines_) lines_->remove(e.id, &e.path.path);
}
