/*
 * Emits catalogue messages that take no parameters, and shows the boxes that report a bridge which
 * could not start. Each emitter registers the module's catalogues, adds the message to a status of
 * its own and returns what the reporter of its kind answers. The code from the add is ignored,
 * because a status left without a message makes the reporter answer -1. The installer at the end
 * hands one text emitter and the two boxes to the runtime as function pointers.
 */
#include "messages/emitters.h"

#include "platform/ui/msgbox.h"
#include "runtime/bridgeclient.h"
#include "runtime/companions.h"

#include <cstdio>

smi_error_code msgAddWithoutParameters(SBStatus& status, const char* module, unsigned long id) {
    SBParamList list;
    list.addParameterToList();
    return status.addMessage(module, id, nullptr, list.getParameterList());
}

namespace {

void ensureLoaded(const char* module) { qoErrorManager::instance()->ensureLoaded(module); }

// The bridge that could not be started: the catalogue's text, the system's error code in the caption.
void showBridgeStartFailure(int error) {
    std::string text;
    // When the catalogue has no such message, text stays empty and the caption still carries the
    // code, in hexadecimal: error 1056 gives "Error 420".
    msgText(&text, bridgeMessageModule, bridgeMsgCannotStart);
    char caption[32];
    std::snprintf(caption, sizeof caption, "Error %x", static_cast<unsigned>(error));
    MessageBox(0, text.c_str(), caption, MB_ICONEXCLAMATION | MB_TASKMODAL);
}

// The bridge cannot start for a reason of this system: the box says what is wrong and what it
// means for the programs.
void showBridgeUnavailable(const std::string& why) {
    // The reason lands in mid-sentence and the full stop is added here, so callers pass it without
    // one.
    const std::string text = "The application bridge cannot start: " + why +
                             ".\n\nThe programs of the suite run alone until this is put right: they cannot reach "
                             "one another, and the workspace manager does not start.";
    MessageBox(0, text.c_str(), "Application Bridge", MB_ICONEXCLAMATION | MB_TASKMODAL);
}

}  // namespace

int msgText(std::string* out, const char* module, unsigned long id) {
    ensureLoaded(module);
    SBStatus status(false);
    msgAddWithoutParameters(status, module, id);
    return msgReportText(out, status);
}

int msgBody(std::string* out, const char* module, unsigned long id) {
    ensureLoaded(module);
    SBStatus status(false);
    msgAddWithoutParameters(status, module, id);
    return msgReportBody(out, status);
}

int msgBox(const char* module, unsigned long id, UINT style, UINT helpId) {
    ensureLoaded(module);
    SBStatus status(false);
    msgAddWithoutParameters(status, module, id);
    return msgReportBox(status, style, helpId);
}

int msgDnsBox(const char* module, unsigned long id, UINT buttons, UINT icon, UINT helpId, BOOL showCheckBox) {
    ensureLoaded(module);
    SBStatus status(false);
    // Module and id serve twice: here to find the message, below to form the key of the remembered
    // answer.
    msgAddWithoutParameters(status, module, id);
    return msgReportDnsBox(status, module, id, buttons, icon, helpId, showCheckBox);
}

int msgDnsBoxLabels(const char* module, unsigned long id, UINT buttons, UINT icon, UINT helpId, BOOL showCheckBox,
                    const dnsButtonLabels* labels) {
    ensureLoaded(module);
    SBStatus status(false);
    msgAddWithoutParameters(status, module, id);
    // The dialog keeps the labels as a pointer, so the caller's labels must last until this call
    // returns.
    return msgReportDnsBoxLabels(status, module, id, buttons, icon, helpId, showCheckBox, labels);
}

void messagesInstallRuntimeHooks() {
    // The explicit template arguments pick the member with two const char* parameters out of the
    // msgText overloads.
    setServerMessageText(&msgText<const char*, const char*>);
    setBridgeStartFailureReport(&showBridgeStartFailure);
    setBridgeUnavailableReport(&showBridgeUnavailable);
}
