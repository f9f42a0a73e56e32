/*
 * Turns a status holding a built message into a string, a box, the do-not-show-again dialog or an
 * HTML help page. The reporters share one path: find the current message, copy what they need from
 * it, flush the status, then deliver; without a message they stop before any output. Remembered
 * dialog answers are looked up in the application profile under a key made of module and id. The
 * session-log callback is the only state kept here between calls.
 */
#include "messages/reporters.h"

#include "messages/application.h"
#include "messages/catalogmanager.h"
#include "messages/dnsdialog.h"
#include "messages/msgbuild.h"
#include "platform/base/system.h"
#include "platform/maker/notecat.h"
#include "runtime/shellutil.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// Holds the one callback slot; returning a reference lets the setter and the box path share it.
// Null means no session log.
sessionLogCallback& sessionLog() {
    static sessionLogCallback callback = nullptr;
    return callback;
}

// The current message of the status; null when it holds none.
SBMessage* currentMessage(SBStatus& status) {
    // Resets the position before the read; the cast then gives null both for an empty status and
    // for an entry of another type.
    status.initPosition(nullptr);
    return dynamic_cast<SBMessage*>(status.getCurrent(nullptr));
}

SBString fullText(const SBMessage& message) {
    SBString text;
    message.getSubstitutedDesc(text, true);
    return text;
}

// The style a box gets for style (or icon) 0: the icon of the message's type.
UINT iconForType(smi_msg_type type) {
    switch (type) {
    case SMI_MSG_ERROR: return 0x10;
    case SMI_MSG_WARNING: return 0x30;
    case SMI_MSG_INFO: return 0x40;
    case SMI_MSG_QUESTION: return 0x20;
    default: return 0;
    }
}

// Steps shared by the box and do-not-show reporters: the text, the style or icon, the session log
// and the message log. The status is flushed.
SBString prepareBox(SBStatus& status, SBMessage& message, UINT& style) {
    // Text and type are both read before the flush, since the message belongs to the status being
    // emptied.
    SBString text = fullText(message);
    // Style is a reference, so the icon chosen here reaches the caller's box: an error message
    // with style 0 is shown with 0x10.
    if (style == 0) style = iconForType(message.getType());
    status.flushMessages(true);
    std::string dump;
    // Only the presence of the variable counts; its value is not looked at.
    if (plat::getEnv("QUARO_DUMP_MSGBOX_MESSAGES_IN_SESSION_LOG", dump) && sessionLog()) sessionLog()(text.getChar());
    msgReportLog(text);
    return text;
}

std::string answerKey(const char* module, int id) {
    // Module "QOCOMMN" and id 1821 give "QOCOMMN-1821"; a null module gives "-1821".
    return std::string(module ? module : "") + "-" + std::to_string(id);
}

// A remembered answer is one of the box's three button ids, written as a plain number.
int storedButton(const std::string& value) {
    // Exact comparison keeps out anything else in the profile, such as "0", "2" or "06"; these
    // count as no answer, and the dialog is shown.
    if (value == "6") return 6;
    if (value == "7") return 7;
    if (value == "3") return 3;
    return 0;
}

int dnsReport(SBStatus& status, const char* module, unsigned long id, UINT buttons, UINT icon, UINT helpId,
              BOOL showCheckBox, const dnsButtonLabels* labels) {
    SBMessage* message = currentMessage(status);
    if (!message) return -1;
    // Runs before the lookup of the remembered answer, so a message whose box is suppressed still
    // reaches the logs. A warning with icon 0 gets 0x30 here, which the dialog shows as its
    // information icon.
    SBString text = prepareBox(status, *message, icon);
    int stored = dnsStoredAnswer(module, static_cast<int>(id));
    if (stored) return stored;
    CSMIDnsDialog dialog(text.getChar(), module ? module : "", static_cast<int>(id), buttons, icon, helpId,
                         showCheckBox, labels);
    return static_cast<int>(dialog.DoModal());
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A write may take fewer bytes than asked: if 4 of 10 go out, done becomes 4 and the next
        // round offers the other 6. An interrupted call is simply repeated.
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

void msgReportLog(SBString& text) {
    std::string path;
    // An empty value counts as unset. Logging is best effort: if the file cannot be opened, the
    // message is still reported as usual.
    if (!plat::getEnv("QUARO_LOG_SMI_MESSAGES", path) || path.empty()) return;
    // Mode "a" keeps earlier entries, and "e" keeps the descriptor from being inherited by
    // programs started meanwhile.
    std::FILE* log = std::fopen(path.c_str(), "ae");
    if (!log) return;
    std::fputs(text.getChar(), log);
    std::fputc('\n', log);
    std::fclose(log);
}

int msgReportText(std::string* out, SBStatus& status) {
    SBMessage* message = currentMessage(status);
    if (!message) return -1;
    SBString text = fullText(*message);
    msgReportLog(text);
    status.flushMessages(true);
    *out = text.getChar();
    return 0;
}

int msgReportBody(std::string* out, SBStatus& status) {
    SBMessage* message = currentMessage(status);
    if (!message) return -1;
    SBString text = fullText(*message);
    status.flushMessages(true);
    SBString body;
    // In "ERROR(QOCOMMN-1821):  Could not" the colon is at 19, counted from 0, so the body starts
    // at 22, past the two spaces.
    text.substring(text.find(":", 0, false) + 3, text.getLength(), body);
    *out = body.getChar();
    return 0;
}

int msgReportExtHelp(std::string* out, SBStatus& status) {
    SBMessage* message = currentMessage(status);
    if (!message) return -1;
    SBString help = message->getExtHelp();
    status.flushMessages(true);
    *out = help.getChar();
    return 0;
}

int msgReportBox(SBStatus& status, UINT style, UINT helpId) {
    SBMessage* message = currentMessage(status);
    if (!message) return -1;
    SBString text = prepareBox(status, *message, style);
    return msgAppMessageBox(text.getChar(), style, helpId);
}

int msgReportDnsBox(SBStatus& status, const char* module, unsigned long id, UINT buttons, UINT icon, UINT helpId,
                    BOOL showCheckBox) {
    return dnsReport(status, module, id, buttons, icon, helpId, showCheckBox, nullptr);
}

int msgReportDnsBoxLabels(SBStatus& status, const char* module, unsigned long id, UINT buttons, UINT icon, UINT helpId,
                          BOOL showCheckBox, const dnsButtonLabels* labels) {
    return dnsReport(status, module, id, buttons, icon, helpId, showCheckBox, labels);
}

int dnsStoredAnswer(const char* module, int id) {
    // The default "0" makes a missing entry read the same as an answer that was not to be
    // remembered: both give 0.
    return storedButton(msgAppGetProfileString(dnsProfileSection, answerKey(module, id).c_str(), "0"));
}

void setSessionLogCallback(sessionLogCallback callback) { sessionLog() = callback; }

int parseMsgTag(const char* text, std::string* module, int* id) {
    if (!text) return 1;
    const char* open = std::strchr(text, '(');
    const char* close = std::strchr(text, ')');
    const char* hyphen = std::strchr(text, '-');
    // The first hyphen must lie between the first parentheses. "ERROR(QOCOMMN-1821):" yields
    // module "QOCOMMN" and id 1821; on a mismatch both outputs stay untouched.
    if (!open || !close || !hyphen || !(open < hyphen && hyphen < close)) return 1;
    *module = std::string(open + 1, hyphen);
    *id = std::atoi(std::string(hyphen + 1, close).c_str());
    return 0;
}

int msgReportHtml(const char* module, unsigned long id) {
    qoErrorManager::instance()->ensureLoaded(module);
    SBStatus status(false);
    msgAddWithoutParameters(status, module, id);
    SBMessage* message = currentMessage(status);
    if (!message) return msgHtmlNoHelp;
    SBString help = message->getExtHelp();
    status.flushMessages(true);
    // Checked before the file is created, so a message without extended help leaves nothing on
    // disk.
    if (help.getLength() == 0) return msgHtmlNoHelp;

    std::string path;
    int fd = plat::openUniqueFile(plat::tempFolder(), "msghelp-", ".html", path);
    if (fd < 0) return msgHtmlNotWritten;
    const bool written = writeAll(fd, help.getChar());
    // The close comes first in the condition so that the descriptor is released even after a
    // failed write; a failing close also counts as not written.
    if (::close(fd) != 0 || !written) {
        ::unlink(path.c_str());
        return msgHtmlNotWritten;
    }
    if (openDocument(path.c_str()) != 0) {
        ::unlink(path.c_str());
        return msgHtmlNotOpened;
    }
    // The file is left in place on success, because the program that opened it may still be
    // reading it.
    return msgHtmlShown;
}

int msgReportHtmlByTag(const char* text) {
    std::string module;
    int id = 0;
    if (parseMsgTag(text, &module, &id) != 0) return msgHtmlNoHelp;
    return msgReportHtml(module.c_str(), static_cast<unsigned long>(id));
}

int msgExtHelp(std::string* out, const char* module, unsigned long id) {
    qoErrorManager::instance()->ensureLoaded(module);
    SBStatus status(false);
    msgAddWithoutParameters(status, module, id);
    return msgReportExtHelp(out, status);
}
