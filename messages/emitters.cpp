#include "messages/emitters.h"

#include "runtime/companions.h"

smi_error_code msgAddWithoutParameters(SBStatus& status, const char* module, unsigned long id) {
    SBParamList list;
    list.addParameterToList();
    return status.addMessage(module, id, nullptr, list.getParameterList());
}

namespace {

void ensureLoaded(const char* module) { qoErrorManager::instance()->ensureLoaded(module); }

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
    msgAddWithoutParameters(status, module, id);
    return msgReportDnsBox(status, module, id, buttons, icon, helpId, showCheckBox);
}

int msgDnsBoxLabels(const char* module, unsigned long id, UINT buttons, UINT icon, UINT helpId, BOOL showCheckBox,
                    const dnsButtonLabels* labels) {
    ensureLoaded(module);
    SBStatus status(false);
    msgAddWithoutParameters(status, module, id);
    return msgReportDnsBoxLabels(status, module, id, buttons, icon, helpId, showCheckBox, labels);
}

void messagesInstallRuntimeHooks() {
    setServerMessageText(&msgText<const char*, const char*>);
}
