/*
 * Turns an action code and its inserts into a message and hands it to the client through one
 * shared record, rec. The reporting methods fill rec and call notifyClient, which formats the
 * text, counts errors and calls the client; the client's answer comes back in the same record, and
 * a Cancel there leads to cancel(). rec holds only pointers to its texts, so the strings behind
 * them must be set before each notification. The item reports borrow the current-item fields for
 * one report and then put the previous values back.
 */
#include "workspace/engine/callback.h"

#include "platform/base/nocase.h"
#include "workspace/engine/fileitem.h"
#include "workspace/engine/paths.h"

namespace {

// An insert as it is shown: a name may hold any byte but '/', and a line feed or an escape code
// must neither break the line a client shows nor reach its terminal.
void appendShown(std::string& out, const char* insert) {
    static const char hex[] = "0123456789abcdef";
    for (const char* p = insert; *p; ++p) {
        // The unsigned value keeps the hex index in range and lets bytes from 0x80 up pass
        // unchanged, so UTF-8 names stay readable. An escape byte 0x1b comes out as \x1b.
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c != 0x7f) {
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
}

}  // namespace

// Replaces %1 to %9 with the inserts and %% with one percent sign, in a single pass, so a "%2"
// inside an insert is not expanded again. With "a.sch" as first insert, "%1: 100%%" gives "a.sch:
// 100%". A null insert vanishes, while %0 or a lone % at the end is copied as it stands.
std::string formatActionText(const char* format, const char* const inserts[9]) {
    std::string out;
    if (!format) return out;
    for (const char* p = format; *p; ++p) {
        if (*p == '%' && p[1] >= '1' && p[1] <= '9') {
            const char* insert = inserts ? inserts[p[1] - '1'] : nullptr;
            if (insert) appendShown(out, insert);
            ++p;
        } else if (*p == '%' && p[1] == '%') {
            out += '%';
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

// Remembers a text the first time it is seen and returns true for later ones that differ at most
// in case. Null counts as the empty text.
bool InternalFunctionObject::reportedBefore(const char* text) {
    const std::string t = text ? text : "";
    for (const std::string& r : reportedTexts)
        if (plat::equalNoCase(r, t)) return true;
    reportedTexts.push_back(t);
    return false;
}

reportingOperation::reportingOperation(callBack* c) : client(c) {
    rec.current = 0;
    rec.total = 0;
}

std::string reportingOperation::targetPathOf(fileItem* item) { return item ? item->getPath() : std::string(); }

void reportingOperation::setCurrentItem(fileItem* item) {
    current = item;
    if (item) {
        targetPath = targetPathOf(item);
        const std::string path = item->getPath();
        nameText = fileNamePart(path);
        dirText = directoryPart(path);
    } else {
        targetPath.clear();
        nameText.clear();
        dirText.clear();
    }
}

void reportingOperation::notifyClient() {
    const bool counters = countersInReports();
    // The order fixes the format numbers: %1 is the file name, %7 and %8 are the counters, %9 is
    // the free text.
    const char* inserts[9] = {rec.fileName,
                              rec.fileDir,
                              rec.targetName,
                              rec.targetDir,
                              rec.otherName,
                              rec.otherDir,
                              counters ? currentText.c_str() : "",
                              counters ? totalText.c_str() : "",
                              rec.text};
    // Preset before the call, so that an earlier report's answer cannot carry over and a missing
    // client does not cancel the run.
    rec.answer = DME_callBackStatus::Okay;
    rec.answer.validate();
    DME_severityLevel severity;
    rec.action.getSeverityLevel(severity);
    // Errors are counted before the client is called, so they count without a client too.
    if (severity.value() == DME_severityLevel::Error || severity.value() == DME_severityLevel::CriticalError)
        ++errorsReported;
    char format[512];
    rec.action.getFormatMessage(format, sizeof format);
    std::string message = formatActionText(format, inserts);
    // message points into a local string and is valid only during notify, hence the reset to null
    // right after it.
    rec.message = message.data();
    if (client) client->notify(rec);
    rec.message = nullptr;
}

void reportingOperation::report(DME_callBackAction& action, const char* text, fileItem* other) {
    // The target parts are split here, not in setCurrentItem, so a targetPath replaced in between,
    // as reportItemTarget does, reaches the report.
    targetNameText = fileNamePart(targetPath);
    targetDirText = directoryPart(targetPath);
    rec.action = action.value();
    rec.item = current;
    rec.fileName = nameText.c_str();
    rec.fileDir = dirText.c_str();
    rec.targetName = targetNameText.c_str();
    rec.targetDir = targetDirText.c_str();
    if (other) {
        const std::string path = other->getPath();
        otherNameText = fileNamePart(path);
        otherDirText = directoryPart(path);
    } else {
        otherNameText.clear();
        otherDirText.clear();
    }
    rec.otherName = otherNameText.c_str();
    rec.otherDir = otherDirText.c_str();
    freeText = text ? text : "";
    rec.text = freeText.c_str();
    notifyClient();
    if (rec.answer == DME_callBackStatus::Cancel) cancel();
}

// Returns true only if the client cancelled. A code out of range becomes invalid and is dropped
// without a notification, as is a CannotFindSymbol whose text was reported before. The current
// item and its texts stay untouched, since the names are held in locals.
bool reportingOperation::reportAction(int action, const char* text, fileItem* item) {
    if (action < 0 || action > DME_callBackAction::invalid) action = DME_callBackAction::invalid;
    if (action == DME_callBackAction::CannotFindSymbol && reportedBefore(text)) return false;
    if (action == DME_callBackAction::invalid) return false;
    // Static, so the record fields set to it stay valid after the return.
    static const char empty[] = "";
    std::string name, dir;
    if (item) {
        const std::string path = item->getPath();
        name = fileNamePart(path);
        dir = directoryPart(path);
    }
    const std::string freeCopy = text ? text : "";
    rec.action = action;
    rec.item = item;
    rec.fileName = name.c_str();
    rec.fileDir = dir.c_str();
    rec.targetName = rec.targetDir = rec.otherName = rec.otherDir = empty;
    rec.text = freeCopy.c_str();
    notifyClient();
    // The record must not point into this call's strings once it returns.
    rec.fileName = rec.fileDir = rec.text = empty;
    if (rec.answer == DME_callBackStatus::Cancel) {
        cancel();
        return true;
    }
    return false;
}

// Reports on an item other than the current one; a null item gives blank file and target names.
// The answer is copied out because the next report overwrites rec.answer.
void reportingOperation::reportItem(DME_callBackAction action, DME_callBackStatus& answer, fileItem* item,
                                    fileItem* other, const char* text) {
    fileItem* savedItem = current;
    const std::string savedTarget = targetPath, savedName = nameText, savedDir = dirText;
    setCurrentItem(item);
    report(action, text, other);
    answer = rec.answer;
    answer.validate();
    current = savedItem;
    targetPath = savedTarget;
    nameText = savedName;
    dirText = savedDir;
}

void reportingOperation::reportItemTarget(DME_callBackAction action, DME_callBackStatus& answer, fileItem* item,
                                          const std::string& explicitTarget, const char* text) {
    fileItem* savedItem = current;
    const std::string savedTarget = targetPath, savedName = nameText, savedDir = dirText;
    setCurrentItem(item);
    // Must follow setCurrentItem, which sets targetPath from the item and would overwrite the
    // explicit target.
    targetPath = explicitTarget;
    report(action, text, nullptr);
    answer = rec.answer;
    answer.validate();
    current = savedItem;
    targetPath = savedTarget;
    nameText = savedName;
    dirText = savedDir;
}

void reportingOperation::setCurrent(int n) {
    if (n == rec.current) return;
    rec.current = n;
    currentText = std::to_string(n);
}

void reportingOperation::setTotal(int n) {
    if (n == rec.total) return;
    rec.total = n;
    totalText = std::to_string(n);
}

void reportingOperation::progressTick() {
    // The counter runs from 0 to 79 and wraps, and each fourth tick reports, including the wrap
    // from 79 to 0, which makes 20 reports a round. The local answer is not looked at because
    // report has already acted on a Cancel.
    setCurrent((rec.current + 1) % 80);
    if (rec.current % 4 == 0) {
        setTotal(80);
        DME_callBackAction a(DME_callBackAction::NumberOfFilesToProcess);
        DME_callBackStatus answer;
        reportItem(a, answer, nullptr, nullptr, nullptr);
    }
}
