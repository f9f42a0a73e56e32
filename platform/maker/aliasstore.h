// aliasvc: the maker's alias library, as this system provides it. A simulator netlist renames a
// design's parts, nets and part pins; the alias file beside the netlist records the pairs so that
// names the user types in schematic terms can be turned into netlist names. The netlist writers
// fill a store opened for writing; the analysis setups, markers and results read it afterwards.
//
// Alias files
// -----------
// A plain text, one record a line, lines ended with LF (a CR before the LF is ignored); fields are
// separated by one TAB. Inside a field a backslash escapes "\\" (backslash), "\t" (TAB), "\n" (LF)
// and "\r" (CR), so a name of any characters fits on its line. Example:
//
//     aliases	1
//     # written by the alias store; one record a line, fields separated by TAB
//     device	R_R1	R1
//     pin	R1	1	N1
//     pin	R1	2	N2
//     net	OUT	N3
//     subckt	AMP	2
//     net	IN	1
//     ends
//     end	7
//
// - The first line is "aliases", TAB, the format version 1. Blank lines and lines beginning with
//   "#" may stand anywhere after it and count for nothing.
// - "device", device, part reference[, model]: the netlist device of a part.
// - "pin", part reference, pin name, node: the node a part pin is connected to; the pin name is the
//   device terminal of that pin.
// - "net", net name, node: the netlist node of a schematic net.
// - "subckt", name, pin count / "ends": a subcircuit scope. Names recorded inside it are known
//   qualified by the scope's name and a '.' ("AMP.IN" above); scopes nest up to 64 deep.
// - "end", the number of records before it: the last record. A file without it, with another
//   count, with records after it or with a scope still open was cut short or changed by hand
//   and is refused.
// - Each field is at most 4,096 bytes, a file at most 1 GiB.
// A file with any fault is refused whole, with the line and what is wrong; nothing of it is used.
//
// Lookups ignore the case of ASCII letters (the simulator does) and find the first record of a
// name; they take the same time however long the file is (hash tables built when it is read).
// A file is read in blocks, never held whole.
#pragma once

#include "platform/base/atomicfile.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace aliasvc {

constexpr std::size_t maxFieldBytes = 4096;
constexpr std::size_t maxAliasFileBytes = std::size_t(1) << 30;
constexpr int maxScopeDepth = 64;

// One pin of an alias entry: the part pin's name and the node it is connected to.
struct AliasPin {
    std::string_view pin;
    std::string_view node;
};

// What a lookup asks for: the device of a part reference, the node of a net name, the node of a
// part pin written "reference:pin".
enum class LookupKind { deviceOfPart = 0, nodeOfNet = 1, nodeOfPin = 2 };

// One device of an alias file: its netlist name and part reference, and the pins the file lists
// for it in their order (the order of the device's nodes); names inside a subcircuit are qualified
// by its scope, and every name is in upper case as the look-ups keep them.
struct AliasDevice {
    std::string device;
    std::string reference;
    std::vector<std::string> pins;
};

// The records of one alias file, indexed for lookups. When `journal` is set, every record added
// is also appended to it as a line of the file format (the writer's text).
class AliasTables {
public:
    // Each returns 0, or EINVAL for a field longer than maxFieldBytes, a scope nested too deep
    // or an "ends" without a scope.
    int addDevice(std::string_view device, std::string_view reference, std::string_view model = {});
    int addPin(std::string_view reference, std::string_view pin, std::string_view node);
    int addNet(std::string_view net, std::string_view node);
    // A device and a pin record a pair (an empty pin or node: EINVAL, that pair left out).
    int addEntry(std::string_view device, std::string_view reference, const AliasPin* pins, std::size_t count);
    int beginScope(std::string_view name, long pinCount);
    int endScope();

    bool lookup(std::string_view name, LookupKind kind, std::string& out) const;
    // The device terminal of a part pin "reference:pin".
    bool terminal(std::string_view pin, std::string& out) const;

    std::size_t records() const { return records_; }
    int openScopes() const { return static_cast<int>(scopes_.size()); }
    void clear();

    std::string* journal = nullptr;
    // When set, every device added is appended to it, and every pin to the last device of its
    // reference (a reader that wants the devices in their order; the indexes cannot give it).
    std::vector<AliasDevice>* devices = nullptr;
    // Whether added records go into the look-up indexes. A netlist run writes a file of hundreds
    // of thousands of records that nobody looks up until it is read back: its writer counts the
    // records and keeps the scopes only, and indexes what it wrote when a look-up first comes.
    bool indexing = true;

private:
    // Names to texts: an open-addressing hash table whose slots point into a text arena, so that
    // a lookup makes no allocation and touches one slot and one arena record, however many names
    // there are. The arena is a list of fixed blocks, so a growing index never copies its texts;
    // records are put into the slots at the first look-up after they were added, all at once in
    // a table sized for them, so reading a file builds its table once instead of doubling it.
    class NameIndex {
    public:
        // Keeps the first value of a key; `key` is already in upper case. Each text is at most
        // maxFieldBytes long.
        void insert(std::string_view key, std::string_view value, std::string_view extra = {});
        // The value (and extra) of the name, compared without regard to ASCII case.
        bool find(std::string_view name, std::string_view* value, std::string_view* extra) const;
        void clear();

    private:
        struct Record {
            std::string_view key, value, extra;
        };
        Record recordAt(std::uint64_t offset) const;
        // Puts the records added since the last look-up into the slots.
        void place() const;
        bool placeOne(std::uint64_t offset, std::uint64_t hash) const;

        // Each record: three 16-bit lengths (key, value, extra), then the three texts; a record
        // never spans two blocks. An offset is block * blockBytes + position.
        std::vector<std::unique_ptr<char[]>> blocks_;
        std::vector<std::uint32_t> used_;  // bytes used of each block
        std::size_t added_ = 0;
        mutable std::size_t placed_ = 0;
        mutable std::uint64_t nextToPlace_ = 0;     // offset of the first record not placed
        mutable std::vector<std::uint64_t> slots_;  // hash tag (high 24 bits), offset + 1; 0 empty
    };

    std::string key(std::string_view name) const;
    void journalLine(std::initializer_list<std::string_view> fields);

    NameIndex devices_;
    NameIndex nets_;
    NameIndex pins_;                   // "REFERENCE:PIN" -> node, with the terminal as the extra text
    std::vector<std::string> scopes_;  // qualified prefixes, innermost last ("AMP.")
    std::size_t records_ = 0;
};

// Reads an alias file's bytes into `out` (cleared first). True when the whole file is sound;
// false with `errorLine` (1 for the first line, 0 for a fault of the whole file) and `error`
// (what is wrong), and `out` left empty.
bool parseAliasFile(std::string_view bytes, AliasTables& out, int& errorLine, std::string& error);

// The devices of an alias file, in file order: false (and `out` empty) when the file cannot be
// read or is refused.
bool readAliasDevices(const std::string& path, std::vector<AliasDevice>& out);

// The store behind the editor's alias client: one alias file, open for reading or writing.
// Writing streams the records into a temporary file beside the alias file as they come, and puts
// it in place of the file when the store is closed, so a netlist run that fails part-way leaves
// the old file as it was. In memory stay the lines not yet written, the count and the open
// scopes. Reading checks the whole file at open; either way the indexes are made at the first
// look-up, so a run that writes its file and reads it back without asking it costs no index.
class AliasStore {
public:
    AliasStore() = default;
    ~AliasStore();
    AliasStore(const AliasStore&) = delete;
    AliasStore& operator=(const AliasStore&) = delete;

    // Mode "r": reads the file (ENOENT when missing, EINVAL when damaged, with errorText()).
    // Mode "w": starts an empty file, put in place at close (a file that cannot be replaced is
    // reported by close). Any other mode: EINVAL. A store already open is closed first. Returns
    // 0 or an errno value.
    int open(const std::string& path, std::string_view mode);
    // Writes the file of a store open for writing (scopes left open are ended). Returns 0 or the
    // errno value of the write (the old file is then untouched). The store is closed either way.
    int close();
    bool isOpen() const { return mode_ != 0; }

    // Records of a store open for writing (EBADF otherwise); see AliasTables for EINVAL.
    int addDevice(std::string_view device, std::string_view reference, std::string_view model,
                  const std::vector<std::string>& pins, const std::vector<std::string>& nodes);
    int addNet(std::string_view net, std::string_view node);
    int beginSubcircuit(std::string_view name, int pinCount);
    int endSubcircuit();
    // Alias entries as the template stage writes them, one a line:
    //     <device> <blanks> <reference>(<pin>=<node> <pin>=<node> ... )
    // Each gives a device record and a pin record per pair. EINVAL when a non-blank line is not
    // of that form (the sound lines are still recorded).
    int addText(std::string_view text);
    // One alias entry given as its parts: what addText records for the line
    // "<device> <reference>(<pin>=<node> ... )" whose pairs are `pins` (a device record, then a pin
    // record a pair), without the line being written and read again. EINVAL for an empty device,
    // reference, pin or node (the sound records are still kept).
    int addEntry(std::string_view device, std::string_view reference, const AliasPin* pins, std::size_t count);

    // Records held apart: while `into` is set, the lines of the records added (counted as
    // always) go to `into` instead of the file, so that a writer that makes a later part of the
    // file first can put them in their place with addHeldRecords. Null writes to the file again.
    void holdRecords(std::string* into);
    // Lines a holdRecords section gathered, written where the file stands now (their records
    // were counted when they were added).
    void addHeldRecords(std::string_view lines);

    // Lookups answer from the records of the open store (read or written so far).
    bool lookup(std::string_view name, LookupKind kind, std::string& out) const;
    bool lookupTerminal(std::string_view pin, std::string& out) const;

    // What went wrong with the last open or close, for the user; empty after success.
    const std::string& errorText() const { return error_; }
    const std::string& path() const { return path_; }

private:
    void reset();
    // The pending lines into the temporary file once they fill a block.
    void spill();
    // Indexes the records written so far, at the first look-up (a file read is indexed as it is read).
    void indexRecords() const;

    // Indexed at the first look-up (look-ups are const).
    mutable AliasTables tables_;
    mutable std::string text_;                 // lines of the file being written, not yet in its temporary file
    std::unique_ptr<plat::ReplaceFile> file_;  // the temporary file being written
    int writeError_ = 0;
    std::size_t writtenBytes_ = 0;  // of the temporary file, by writes that succeeded
    std::string path_;
    std::string error_;
    char mode_ = 0;  // 0, 'r' or 'w'
};

// The library's factory: a new store, not open.
std::unique_ptr<AliasStore> createAliasInterface();

}  // namespace aliasvc
