// The one reporter of located netlisting messages: every netlister reports its problems with the
// place on the schematic where they arise (object name, item id, position), so that the message
// viewer can show the part or port concerned. Messages go to the program's error handler, which
// delivers them to the log and, through the design's link, to the message viewer.
#pragma once

#include <string>
#include <vector>

class viewerLink;

// The application name of the editor's messages.
constexpr const char* netlistAppName = "Draftworks";

// The warning field of a message that says what the run did on its own (the viewer's INFO).
constexpr int netlistInformation = 2;

// One message as the reporter hands it to the error handler.

struct netlistMessage {
    unsigned number = 0;     // string-table number
    std::string text;        // the finished text
    std::string objectName;  // the part, port or net it concerns; may be empty
    unsigned itemId = 0;
    long x = -1, y = -1;  // a negative coordinate: no position
    int warning = 0;      // 1 warning, 0 error, netlistInformation: what the run did on its own
    int extra = 0;
    // The viewer's action when the reporter chose one (the FIND command of a net, the item's id);
    // empty: a message with a position gets one that shows the position.
    std::string action;

    bool hasPosition() const { return x >= 0 && y >= 0; }
};

// The viewer's severity of a message: 0 INFO, 1 WARNING, 2 ERROR.
inline int netlistSeverity(const netlistMessage& m) { return m.warning == netlistInformation ? 0 : m.warning ? 1 : 2; }

// The program's error handler as netlisting reaches it. The editor installs its own; without one
// the reporter's default handler sends each message straight to the link.
class netlistErrorHandler {
public:
    virtual ~netlistErrorHandler() = default;
    // A located message: 1 when it was handed to a link.
    virtual int report(const netlistMessage& message, const std::string& designFile, viewerLink* link) = 0;
    // A plain message without object and position.
    virtual int reportText(unsigned number, const std::string& text, viewerLink* link) = 0;
};

// The default handler: a viewerMessage per report (see editor/tools/README.md, "netlist messages").
class viewerLinkErrorHandler : public netlistErrorHandler {
public:
    int report(const netlistMessage& message, const std::string& designFile, viewerLink* link) override;
    int reportText(unsigned number, const std::string& text, viewerLink* link) override;
};

class netlistReporter {
public:
    static constexpr unsigned currentItem = ~0u;  // "the current item id"
    static constexpr int objectNameLimit = 1023;  // characters kept of an object name
    static constexpr int textLimit = 1023;        // characters kept of a message text

    // Starts a run on a design: its file name (as the viewer shows it) and the message-viewer link
    // of its top design (null when it has none). Clears the extra value and the reported flag.
    void setDesign(const char* designFile, viewerLink* link);
    // Forgets the design.
    void clear();
    bool hasDesign() const { return hasDesign_; }
    viewerLink* messageLink() const { return hasDesign_ ? link_ : nullptr; }

    // The handler that receives the messages; null restores the default. Not owned.
    void setErrorHandler(netlistErrorHandler* handler);
    netlistErrorHandler* errorHandler() const { return handler_; }

    int reportText(unsigned number, const char* extraText);
    // The message text of the number, a blank and the extra text, located at the object (the
    // alternative name when not empty, else the object name, else the current one), the item (the
    // current one for currentItem) and the position. Sets the reported flag.
    void reportAt(unsigned number, const char* extraText, long x, long y, unsigned itemId, const char* objectName,
                  const char* altObjectName);
    // The same with a text the caller finished.
    void reportTextAt(unsigned number, const char* text, long x, long y, unsigned itemId, const char* objectName,
                      const char* altObjectName);
    // A finished text that says what the run did on its own (a part it left out by design): shown
    // as information, and the run still ends with its warnings outcome, so that the user is shown
    // the reason.
    void reportInformationAt(unsigned number, const char* text, long x, long y, unsigned itemId,
                             const char* objectName);
    // As the two above, with the handler's warning flag given, without setting the reported flag.
    void noteAt(unsigned number, const char* extraText, long x, long y, unsigned itemId, const char* objectName,
                const char* altObjectName, int flag);
    void noteTextAt(unsigned number, const char* text, long x, long y, unsigned itemId, const char* objectName,
                    const char* altObjectName, int flag);

    // Saves the current context and makes this one current (null name: empty; extra 0 keeps the
    // current extra value); popContext restores the saved one (nothing when none is saved).
    void pushContext(const char* objectName, unsigned itemId, int extra);
    void popContext();

    // A message for the viewer without object or position: the message text, a blank and the
    // extra text, as a message of the design's file from "Draftworks", WARNING with the flag, else
    // ERROR, its action the find command (none: "ID=<item>"). It goes through the handler like
    // every other message, so a caller without a viewer receives it too. 1 when a link took it.
    int reportToViewer(unsigned number, const char* extraText, unsigned itemId, int warning,
                       const char* findCommand = nullptr);

    bool reported() const { return reported_; }
    // A file of the run that could not be written, and why ("Cannot write file <path>: no space
    // left on the disk"): the run's outcome names it, not the design's rule checks. Cleared when a
    // run starts.
    void noteWriteFailure(const std::string& text) {
        if (writeFailure_.empty()) writeFailure_ = text;
    }
    const std::string& writeFailure() const { return writeFailure_; }
    const std::string& currentObject() const { return object_; }
    unsigned currentItemId() const { return item_; }
    int extraValue() const { return extra_; }
    int contextDepth() const { return static_cast<int>(saved_.size()); }

    // The text of a string-table number followed by a blank and the extra text (none when null),
    // at most textLimit characters.
    static std::string messageText(unsigned number, const char* extraText);

private:
    struct context {
        unsigned item;
        std::string object;
        int extra;
    };

    void deliver(unsigned number, std::string text, long x, long y, unsigned itemId, const char* objectName,
                 const char* altObjectName, int warning);

    std::vector<context> saved_;
    unsigned item_ = 0;
    std::string object_;
    int extra_ = 0;
    bool hasDesign_ = false;
    std::string designFile_;
    viewerLink* link_ = nullptr;
    bool reported_ = false;
    std::string writeFailure_;
    netlistErrorHandler* handler_ = nullptr;
};

// The process-wide reporter.
netlistReporter& theNetlistReporter();
