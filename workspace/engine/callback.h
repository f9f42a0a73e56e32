// How the engine's operations talk to their client: every piece of progress, every question and
// every error is one callBackRecord handed to the client's callBack::notify, and the client answers
// by storing a DME_callBackStatus in the same record before it returns.
#pragma once

#include <list>
#include <string>

#include "workspace/engine/enums.h"

class fileItem;

// The record a client receives. Clients read it field by field: the order is part of the
// interface.
struct callBackRecord {
    DME_callBackAction action;                            // the event
    char* message = nullptr;                              // the format text with its inserts, during notify only
    fileItem* item = nullptr;                             // the file concerned, or null
    const char* fileName = nullptr;                       // %1
    const char* fileDir = nullptr;                        // %2
    const char* targetName = nullptr;                     // %3; a Rename answer points it at the new name
    const char* targetDir = nullptr;                      // %4; a Rename answer may point it at a new directory
    const char* otherName = nullptr;                      // %5
    const char* otherDir = nullptr;                       // %6
    int current = 0;                                      // %7
    int total = 0;                                        // %8
    DME_callBackStatus answer{DME_callBackStatus::Okay};  // preset to Okay before every notify
    const char* text = nullptr;                           // %9
};

struct callBack {
    virtual void notify(callBackRecord& record) = 0;
};

// Answers nothing, so every question keeps its preset answer Okay.
struct dummyCallback : callBack {
    void notify(callBackRecord&) override {}
};

// The format text of an action with %1 to %9 replaced by the inserts ("%%" gives "%"; every other
// '%' stays as it is). A missing insert counts as empty. Control bytes of an insert are shown
// escaped: "\n", "\t", "\r", else "\x" and two hex digits.
std::string formatActionText(const char* format, const char* const inserts[9]);

// The base of the engine's operations and of the visitor that the scanners and the reference
// rewriter call back.
struct InternalFunctionObject {
    virtual ~InternalFunctionObject() = default;

    virtual void cancel() {}
    // Rewrites or records the file a reference names; true when handled.
    virtual bool resolveReference(std::string& path, bool system, int model) = 0;
    // True when the text (letter case ignored) was reported before; else it is remembered.
    virtual bool reportedBefore(const char* text);
    virtual const char* getLocalLibrary() { return nullptr; }
    virtual std::list<std::string>* getLocalLibraryLines() { return nullptr; }
    virtual std::list<std::string>* getLocalModelLibraries() { return nullptr; }
    virtual bool isCancelled() { return false; }
    virtual void setLocalLibrary(const char*) {}
    virtual bool acceptsItem(fileItem* item) = 0;
    virtual void report(DME_callBackAction& action, const char* text, fileItem* other) {
        (void)action, (void)text, (void)other;
    }
    virtual bool wantsLibrarySearch() { return false; }
    // Reports by number; true when the client cancelled.
    virtual bool reportAction(int action, const char* text, fileItem* item) {
        (void)action, (void)text, (void)item;
        return false;
    }

protected:
    std::list<std::string> reportedTexts;
};

// What every reporting operation shares: the client's callback, the one record of the operation,
// the insert texts the record points into, the counters and the current item with its target.
class reportingOperation : public InternalFunctionObject {
public:
    explicit reportingOperation(callBack* client);

    void cancel() override { cancelled = true; }
    bool isCancelled() override { return cancelled; }
    // Fills the record for the current item and its target path and notifies the client.
    void report(DME_callBackAction& action, const char* text, fileItem* other) override;
    bool reportAction(int action, const char* text, fileItem* item) override;

    // Reports about another item: the current item, its target path and %1 and %2 are kept.
    void reportItem(DME_callBackAction action, DME_callBackStatus& answer, fileItem* item, fileItem* other,
                    const char* text);
    // The same with an explicit target path and no other item.
    void reportItemTarget(DME_callBackAction action, DME_callBackStatus& answer, fileItem* item,
                          const std::string& targetPath, const char* text);

    // One tick of the planning counter: 0..79, reported every fourth tick.
    void progressTick();
    void setCurrent(int n);
    void setTotal(int n);

    const callBackRecord& record() const { return rec; }
    // How many errors (and critical errors) the operation has reported so far.
    int errorCount() const { return errorsReported; }
    fileItem* currentItem() const { return current; }
    const std::string& currentTarget() const { return targetPath; }

protected:
    // The target path of an item (the copy family maps it below its destination).
    virtual std::string targetPathOf(fileItem* item);
    // Whether reports by number carry the counters as %7 and %8 (the scan visitor passes none).
    virtual bool countersInReports() const { return true; }
    void setCurrentItem(fileItem* item);
    void notifyClient();

    callBack* client;
    callBackRecord rec;
    bool cancelled = false;
    int errorsReported = 0;
    fileItem* current = nullptr;
    std::string targetPath;
    std::string nameText, dirText, targetNameText, targetDirText, otherNameText, otherDirText;
    std::string currentText = "0", totalText = "0", freeText;
};
