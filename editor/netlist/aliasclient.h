// The editor's client of the alias library (platform/maker/aliasstore.h): one per design, opened
// for writing while a simulator netlist is written and for reading afterwards, so that names
// typed in schematic terms (output variables of analysis setups, markers, view points) can be
// turned into netlist names. A design opened below another uses the client of the design above.
//
// Every operation reports failure, and does nothing, when the client has no store or a text is
// missing (null); callers then go on without translations.
#pragma once

#include "platform/maker/aliasstore.h"

#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Message numbers of the output-variable translation.
constexpr int aliasNoSuchPin = 2404;           // "No such pin"
constexpr int aliasNetlistSyntaxError = 2407;  // "Netlist syntax error"
constexpr int aliasMissingParenthesis = 2414;  // "Missing parenthesis(es)"

class aliasClient {
public:
    using Factory = std::function<std::unique_ptr<aliasvc::AliasStore>()>;

    // Makes the store at once, through the library's factory (or the one given).
    aliasClient();
    explicit aliasClient(Factory factory);
    // Closes the store (a store open for writing writes its file) and lets it go.
    ~aliasClient();
    aliasClient(const aliasClient&) = delete;
    aliasClient& operator=(const aliasClient&) = delete;

    // Closes and lets go of the current store, makes a new one and opens it on `path` with `mode`
    // ("w" while a netlist is written, "r" for reading). False when no store could be made or the
    // open failed (lastError() says why; a damaged file is not read and not touched).
    bool open(const std::string& path, const char* mode);
    // Closes the current store and opens `path` for reading at the first look-up, not now: a
    // netlist run reads back the file it wrote only for names its analysis commands translate, and
    // commands that translate none leave the file unread. A file that cannot be read then answers
    // every look-up "not found", with lastError() saying why, as a failed open("r") does.
    void openForLookups(const std::string& path);
    // Closes the store (writing its file when open for writing) and lets it go. False when the
    // file could not be written (lastError() says why; the old file is then as it was).
    bool close();
    bool hasStore() const { return store_ != nullptr || !pendingRead_.empty(); }
    const std::string& lastError() const { return error_; }

    // Records of a netlist being written: forwarded to the store; false without a store, with a
    // missing text, or when the store refused the record.
    bool addDevice(const char* device, const char* reference, const char* model, const std::vector<std::string>& pins,
                   const std::vector<std::string>& nodes);
    bool addNet(const char* name, const char* node);
    bool addNet(std::string_view name, std::string_view node);
    bool beginSubcircuit(const char* name, int pinCount);
    bool endSubcircuit();
    bool addText(const char* text);
    // One alias entry as its parts (see AliasStore::addEntry): what addText records for its line.
    bool addEntry(std::string_view device, std::string_view reference, const aliasvc::AliasPin* pins,
                  std::size_t count);
    // Records held apart and put in their place later (a section of the file made before the
    // sections that come first): see AliasStore::holdRecords.
    void holdRecords(std::string* into);
    void addHeldRecords(const std::string& lines);

    // One lookup each: the device of a part reference, the node of a net, the node of a part pin
    // "reference:pin", the device terminal of a part pin. `out` receives the text found; false
    // (and `out` untouched) when nothing was found.
    bool deviceOf(const char* reference, std::string& out) const;
    bool nodeOfNet(const char* net, std::string& out) const;
    bool nodeOfPin(const char* pin, std::string& out) const;
    bool terminalOf(const char* pin, std::string& out) const;

    // A schematic name (with ':' a part pin, otherwise a net) as its netlist node, at most `size`
    // bytes of it; false when not found.
    bool translateName(const char* name, std::string& out,
                       std::size_t size = std::numeric_limits<std::size_t>::max()) const;
    // The device of a part reference, at most `size` bytes of it; false when not found.
    bool translateDevice(const char* reference, std::string& out,
                         std::size_t size = std::numeric_limits<std::size_t>::max()) const;

    // An output variable such as V(OUT), VDB(OUT,IN), IC(Q1) or I(Q1:B) in netlist names.
    // Returns 0, aliasMissingParenthesis (out empty), aliasNoSuchPin (out empty) or
    // aliasNetlistSyntaxError (out holds the text with "??" for what was not found).
    int parseOutputVariable(const char* text, std::string& out) const;

private:
    // The store to look names up in: the file of openForLookups read now when it is still to be.
    const aliasvc::AliasStore* reader() const;

    Factory factory_;
    // Mutable for the read of openForLookups, which the first (const) look-up makes.
    mutable std::unique_ptr<aliasvc::AliasStore> store_;
    mutable std::string pendingRead_;  // the file of openForLookups, until it is read
    mutable std::string error_;
};

// The run's node of a name the design's pages give (a marker's net, a view point's, a wire's): a
// net ("OUT"), a part's pin ("R1:2", or "HB1.R10:2" inside a block), or a block's pin ("HB1:B",
// the net of the block's port inside the instance, which the alias file knows as "HB1.B" when
// that net was written by its name). The ground net "0" is the simulator's node 0 whether or not
// the file lists it. False, and `node` untouched, when the alias file knows none of them.
bool runNodeOf(const aliasClient& aliases, const std::string& name, std::string& node);

// Messages of netlisting and of the tool runs, handed to the program's message reporter, which
// shows the message number's text, a blank and the extra text. Callers pass positive infinity as
// x and y for a message without a position, and -1 as the item id for one without an item.
struct ReportedMessage {
    int number = 0;
    std::string text;
    void* link = nullptr;  // the message-viewer link it goes through; null: the reporter's own
    std::string objectName;
    long itemId = -1;
    double x = std::numeric_limits<double>::infinity();
    double y = std::numeric_limits<double>::infinity();
    bool warning = false;
    long extra = 0;
};

// The program installs its reporter at start-up; without one, messages go nowhere. Returns the
// reporter installed before.
using MessageReporter = std::function<void(const ReportedMessage&)>;
MessageReporter setMessageReporter(MessageReporter reporter);

// A warning when `warning` is set, an error otherwise.
void reportMessageAt(int number, const char* text, void* link, const char* objectName, long itemId, double x, double y,
                     bool warning);
// The same, always as a warning, with the extra value handed through.
void reportMessageAtSev1(int number, const char* text, const char* objectName, long itemId, double x, double y,
                         void* link, long extra);
