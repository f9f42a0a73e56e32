// The emitters: the calls with which code of the suite turns a catalogue message, named by module
// and id and completed with typed parameters, into output. One overloaded operation per output
// kind; the kind's own arguments come first, then module and id, then the message's parameters.
// Each kind has a member without parameters and one member for each signature listed for it
// (msgbuild.h: textSignatures for msgText and msgBody, boxSignatures for msgBox, msgDnsBox and
// msgDnsBoxLabels); nothing else compiles.
//
//   msgText(out, module, id, p...)   0 and *out = the message's full text, which also goes to the
//                                    message log; -1 and *out unchanged when there is no message
//   msgBody(out, module, id, p...)   the same with the body (the text from 3 characters past its
//                                    first ':'); not logged
//   msgBox(module, id, style, helpId, p...)
//                                    a message box (style 0: OK and the icon of the message's type);
//                                    its answer, or -1 when there is no message
//   msgDnsBox(module, id, buttons, icon, helpId, showCheckBox, p...)
//   msgDnsBoxLabels(module, id, buttons, icon, helpId, showCheckBox, labels, p...)
//                                    the do-not-show-again box: the remembered answer when there is
//                                    one, else the box's answer (6, 7, 3; 2 when closed otherwise);
//                                    -1 when there is no message
//
// Every member: makes sure the module's catalogues are registered (catalogmanager.h), builds the
// message in a status of its own (msgbuild.h) and hands it to its kind's reporter (reporters.h).
// The suite's full message texts look like "ERROR(QOCOMMN-1821):  Could not ..." (notecat.h).
#pragma once

#include "messages/catalogmanager.h"
#include "messages/msgbuild.h"
#include "messages/reporters.h"

#include <string>
#include <utility>

int msgText(std::string* out, const char* module, unsigned long id);
int msgBody(std::string* out, const char* module, unsigned long id);
int msgBox(const char* module, unsigned long id, UINT style, UINT helpId);
int msgDnsBox(const char* module, unsigned long id, UINT buttons, UINT icon, UINT helpId, BOOL showCheckBox);
int msgDnsBoxLabels(const char* module, unsigned long id, UINT buttons, UINT icon, UINT helpId, BOOL showCheckBox,
                    const dnsButtonLabels* labels);

namespace msgsig {

// The steps every member with parameters takes: the module's catalogues, a status of its own with
// the message, and the kind's reporter, whose answer is the member's.
template <class Report, class... P>
int emit(const char* module, unsigned long id, Report report, P... p) {
    qoErrorManager::instance()->ensureLoaded(module);
    SBStatus status(false);
    msgAdd(status, module, id, nullptr, std::move(p)...);
    return report(status);
}

}  // namespace msgsig

template <class... P>
requires msgsig::textMember<P...>
int msgText(std::string* out, const char* module, unsigned long id, P... p) {
    return msgsig::emit(
        module, id, [out](SBStatus& s) { return msgReportText(out, s); }, std::move(p)...);
}

template <class... P>
requires msgsig::textMember<P...>
int msgBody(std::string* out, const char* module, unsigned long id, P... p) {
    return msgsig::emit(
        module, id, [out](SBStatus& s) { return msgReportBody(out, s); }, std::move(p)...);
}

template <class... P>
requires msgsig::boxMember<P...>
int msgBox(const char* module, unsigned long id, UINT style, UINT helpId, P... p) {
    return msgsig::emit(
        module, id, [=](SBStatus& s) { return msgReportBox(s, style, helpId); }, std::move(p)...);
}

template <class... P>
requires msgsig::boxMember<P...>
int msgDnsBox(const char* module, unsigned long id, UINT buttons, UINT icon, UINT helpId, BOOL showCheckBox, P... p) {
    return msgsig::emit(
        module, id, [=](SBStatus& s) { return msgReportDnsBox(s, module, id, buttons, icon, helpId, showCheckBox); },
        std::move(p)...);
}

template <class... P>
requires msgsig::boxMember<P...>
int msgDnsBoxLabels(const char* module, unsigned long id, UINT buttons, UINT icon, UINT helpId, BOOL showCheckBox,
                    const dnsButtonLabels* labels, P... p) {
    return msgsig::emit(
        module, id,
        [=](SBStatus& s) { return msgReportDnsBoxLabels(s, module, id, buttons, icon, helpId, showCheckBox, labels); },
        std::move(p)...);
}

// Installs what the runtime library (below this subsystem) takes from it: the msgText_ss emitter
// as the companion-server registration's outcome text (runtime/companions.h), and the box that
// reports a bridge that cannot be started (runtime/bridgeclient.h). A program calls it once at
// start-up, before it registers its servers or connects to the bridge.
void messagesInstallRuntimeHooks();
