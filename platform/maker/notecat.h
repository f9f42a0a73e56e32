// notecat: the maker's message-catalogue library, as this system provides it: status objects,
// parameter lists, messages, the message manager and catalogue modules; what the message
// subsystem (messages/) calls, and no more. Strings and lists come from corefold.h.
//
// Catalogue files
// ---------------
// A module's messages lie in one or more catalogue files, registered one by one with the module
// (SBMessageModule::registerCatalog). A file is found by its bare name in the catalogue folder
//
//     <install root>/catalogs/<product>/<file>
//
// where the install root is kvoGetInstallRoot's (kvocommon.h: KELBOR_INSTALL_ROOT, else the folder
// above the running program's) and the product is the name given to SBKvoUtil::kvoUtilInit.
// The format is a small line-oriented subset of XML (catalogfile.h has the reader):
//
//     <?xml version="1.0" encoding="windows-1252"?>
//     <!-- one comment, wholly on one line -->
//     <catalog module="QOCOMMN">
//     <message id="1821" type="error">Could not start &quot;liaisor&quot;.</message>
//     <message id="11077" type="info">Registered %2 (%1 registration).</message>
//     <help id="1821"><![CDATA[
//     <html>... the extended-help page, lines kept as they are ...</html>
//     ]]></help>
//     </catalog>
//
// - One element a line; blanks around a line are ignored; blank lines and comment lines are
//   skipped; lines end with LF or CR LF. The declaration, when present, is the first line.
// - `catalog` opens the file once, before any message, and names the module, which must be the
//   module the file is registered with; `</catalog>` closes it and only blank or comment lines
//   may follow.
// - `message`: attributes `id` (decimal, 0 to 4294967295) and `type` (error 1, note 2, warning 4,
//   info 5, question 7), in any order, in double quotes; the text between the tags is the message
//   text, at most 4096 bytes, with the entities &lt; &gt; &amp; &quot; &apos; and &#N; / &#xH;
//   (1 to 255) and no raw '<'. An id stands once in a module, over all its files.
// - `help`: attribute `id` of a message defined earlier in the same file, at most one help a
//   message; the lines between the opening line (which ends with "<![CDATA[") and the closing line
//   "]]></help>" are the extended help, taken unchanged (each line ended with LF).
// - A file larger than 1 MiB, or not a regular file, is refused.
// A file with any fault is refused whole: none of its messages is registered, and the status of
// the registration holds one error message naming the file and, for a fault of its text, the line.
//
// Messages
// --------
// Parameters are put in place of %1 to %9 (the first to ninth entry of the parameter list): texts
// as they are (a null text as "(null)"), int and long in decimal, unsigned long in decimal, double
// in the shortest form of at most 6 significant digits (C locale), char as the character itself.
// A %n without an entry, and every other '%', stays as written (so a text may be a printf format
// for its caller). The substituted text ("full" form) is
//
//     <KIND>(<MODULE>-<id>):  <text>            e.g.  ERROR(QOCOMMN-1821):  Could not start ...
//
// with KIND one of ERROR, NOTE, WARNING, INFO, QUESTION: the module and id as a tag in
// parentheses, then a colon and two blanks, so the text proper starts 3 characters after the
// first colon. The library's own messages (module NOTECAT) have the same form.
#pragma once

#include "platform/maker/corefold.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct notecatAccess;  // the library's own access to the classes' insides

enum smi_error_code {
    SMI_OK = 0,
    SMI_NOT_INITIALISED = 1,  // SBMessageManager::initMS has not run
    SMI_UNKNOWN_MODULE = 2,   // no module of that name was loaded
    SMI_UNKNOWN_MESSAGE = 3,  // no catalogue registered with the module holds the id
    SMI_BAD_ARGUMENT = 4,     // a null module name
};

enum smi_msg_type {
    SMI_MSG_NONE = 0,
    SMI_MSG_ERROR = 1,
    SMI_MSG_NOTE = 2,
    SMI_MSG_WARNING = 4,
    SMI_MSG_INFO = 5,
    SMI_MSG_QUESTION = 7,
};

// The typed parameters of one message, in order.
class SBParamList {
public:
    SBParamList();
    ~SBParamList();
    SBParamList(const SBParamList&) = delete;
    SBParamList& operator=(const SBParamList&) = delete;

    // Each appends one entry at the end of the list (a null text included).
    void addParameterToList(const char* text);
    void addParameterToList(int value);
    void addParameterToList(long value);
    void addParameterToList(unsigned long value);
    void addParameterToList(double value);
    void addParameterToList(char value);
    // The call of a message without parameters: appends nothing.
    void addParameterToList();

    const SBList* getParameterList() const { return &list_; }

private:
    SBList list_;
};

// One message of a status, with its parameters already put in place.
class SBMessage : public SBObject {
public:
    SBMessage(smi_msg_type type, std::string module, unsigned long id, std::string text, std::string help);

    // out = the full text (the tag form above) when `full` is true, else the text alone.
    void getSubstitutedDesc(SBString& out, bool full) const;
    // The extended help; empty when the message has none.
    SBString getExtHelp() const;
    smi_msg_type getType() const { return type_; }

private:
    smi_msg_type type_;
    std::string module_;
    unsigned long id_;
    std::string text_;
    std::string help_;
};

// The messages that one operation produced, in the order they were added.
class SBStatus {
public:
    // The flag is the library's and has no effect in this system; callers pass false.
    explicit SBStatus(bool flag);
    ~SBStatus();
    SBStatus(const SBStatus&) = delete;
    SBStatus& operator=(const SBStatus&) = delete;

    // Adds message `id` of the loaded module `module`, completed with the list's entries (null:
    // none), and returns SMI_OK; adds nothing and returns the reason otherwise. `extra` is not
    // used. The message keeps what it needs: the list may go at once.
    smi_error_code addMessage(const char* module, unsigned long id, void* extra, const SBList* params);

    // Non-zero when the status holds no error message (`errorsOnly` non-zero) or no message at
    // all (`errorsOnly` 0).
    int isOK(int errorsOnly) const;

    // A walk over the messages (a null position is the status's own): initPosition goes to the
    // first message; getCurrent gives the message there (null when none); getNext gives it too and
    // moves on, so repeated getNext calls give every message in order, then null.
    void initPosition(SBPosition* position);
    SBObject* getCurrent(SBPosition* position);
    SBObject* getNext(SBPosition* position);

    // Drops every message and goes back to the start; the argument has no further effect here.
    void flushMessages(bool all);

private:
    friend struct notecatAccess;
    std::vector<std::unique_ptr<SBMessage>> messages_;
    SBPosition own_;
};

class SBMessageCatalog {
public:
    explicit SBMessageCatalog(std::string name) : name_(std::move(name)) {}
    const char* getName() const { return name_.c_str(); }

private:
    std::string name_;
};

// A catalogue module: the messages of its registered catalogue files.
class SBMessageModule {
public:
    explicit SBMessageModule(std::string name);
    ~SBMessageModule();
    SBMessageModule(const SBMessageModule&) = delete;
    SBMessageModule& operator=(const SBMessageModule&) = delete;

    // Reads catalogue file `fileName` (a bare name, see above) and adds its messages to the module.
    // Gives the catalogue, or null with the reason added to `status` as an error message. A file
    // registered before gives its catalogue again without being read.
    SBMessageCatalog* registerCatalog(const char* fileName, SBStatus& status);

private:
    friend struct notecatAccess;
    struct Entry {
        smi_msg_type type = SMI_MSG_NONE;
        std::string text;
        std::string help;
        std::string file;  // the catalogue it came from
    };
    std::string name_;
    std::vector<std::unique_ptr<SBMessageCatalog>> catalogs_;
    std::map<unsigned long, Entry> entries_;
};

class SBMessageManager {
public:
    // Starts the library for the process (again after exitMS); later calls do nothing.
    static void initMS();
    // Ends it: every module and message is forgotten. Statuses keep their messages.
    static void exitMS();
    // The manager; null before initMS.
    static SBMessageManager* getInstance();

    // The module of that name, made on its first call. Null when the name is not a module name
    // (1 to 7 characters, each an upper-case letter, a digit or '_'). `parent` is not used.
    SBMessageModule* loadModule(const char* name, SBMessageModule* parent);

private:
    friend struct notecatAccess;
    std::map<std::string, std::unique_ptr<SBMessageModule>> modules_;
};
