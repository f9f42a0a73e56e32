// The reporters: each takes a status holding one built message (the emitters build it, emitters.h)
// and turns its current message into output. Every reporter that takes a status answers -1 at
// once when the status holds no message: it then writes, logs, shows and reads nothing.
//
// Message log: when QUARO_LOG_SMI_MESSAGES names a file, each logged message appends one line to
// it: the message's full text and a line feed. The variable is read again for every line, and the
// file is opened for appending and closed again for every line. The text, box and do-not-show
// reporters log; the body, extended-help and page reporters do not.
//
// Session log: when QUARO_DUMP_MSGBOX_MESSAGES_IN_SESSION_LOG is set (to any value) and a callback
// is installed, the box and do-not-show reporters also hand the text to the callback.
//
// Remembered answers of the do-not-show-again box: section "Donot Show Dialog" of the application
// profile (application.h), key "<module>-<id>", value the id of the button that was clicked with
// the box ticked (6, 7 or 3), "0" when the box is to be shown again. Any value that is not one of
// those three button ids counts as no answer.
//
// Message tag: "(<module>-<id>)" inside a text, as every full message text carries it.
#pragma once

#include "platform/base/types.h"

#include <string>

class SBStatus;
class SBString;

// Captions of the do-not-show-again box's first, second and third button (those that answer 6,
// 7 and 3). The texts belong to the caller and must outlive the call that uses them.
struct dnsButtonLabels {
    const char* first = nullptr;
    const char* second = nullptr;
    const char* third = nullptr;
};

// The section of the remembered answers.
inline constexpr const char* dnsProfileSection = "Donot Show Dialog";

// Appends the text and a line feed to the message log, when there is one.
void msgReportLog(SBString& text);

// *out = the message's full text, which is also logged; 0 (-1: no message, *out unchanged).
int msgReportText(std::string* out, SBStatus& status);
// *out = the message's body: its full text from 3 characters past the first ':' on; not logged.
int msgReportBody(std::string* out, SBStatus& status);
// *out = the message's extended help (empty when it has none); not logged.
int msgReportExtHelp(std::string* out, SBStatus& status);

// A message box with the text (logged first). A style of 0 becomes one OK button with the icon of
// the message's type (error 0x10, warning 0x30, information 0x40, question 0x20, else none);
// any other style is used unchanged. Returns the box's answer.
int msgReportBox(SBStatus& status, UINT style, UINT helpId);

// The do-not-show-again box (dnsdialog.h) with the text (logged first; an icon of 0 chosen by type
// as for msgReportBox), unless an answer is remembered for module and id: then that answer, with
// nothing shown. Otherwise the dialog's answer: 6, 7 or 3 for its buttons (remembered when the box
// was ticked), 2 when it was closed otherwise, -1 when it could not be made.
int msgReportDnsBox(SBStatus& status, const char* module, unsigned long id, UINT buttons, UINT icon, UINT helpId,
                    BOOL showCheckBox);
// The same with the caller's button captions (null: those of the button type).
int msgReportDnsBoxLabels(SBStatus& status, const char* module, unsigned long id, UINT buttons, UINT icon, UINT helpId,
                          BOOL showCheckBox, const dnsButtonLabels* labels);

// The answer remembered for module and id (6, 7 or 3); 0 when there is none.
int dnsStoredAnswer(const char* module, int id);

using sessionLogCallback = void (*)(const char* text);
void setSessionLogCallback(sessionLogCallback callback);

// Finds the first '(', ')' and '-' of the text; when they stand in that order ('(' before '-'
// before ')'), 0 with *module = the characters between '(' and '-' and *id = the number at the
// start of those between '-' and ')'; otherwise 1 with the outputs unchanged.
int parseMsgTag(const char* text, std::string* module, int* id);

// Results of the extended-help page.
constexpr int msgHtmlShown = 0;
constexpr int msgHtmlNoHelp = 1;      // no such message, or it has no extended help
constexpr int msgHtmlNotWritten = 2;  // the page could not be written (nothing is left behind)
constexpr int msgHtmlNotOpened = 3;   // the desktop could not open the page (it is removed)

// Writes the extended help of the message, unchanged, as a new page in the temporary folder (a
// file of its own, made with an exclusive open, mode 0600, "msghelp-XXXXXX.html") and opens it
// with the desktop's opener (runtime/shellutil.h openDocument). The page stays for the opener.
int msgReportHtml(const char* module, unsigned long id);
// msgReportHtml for the first message tag of the text; msgHtmlNoHelp when it holds none.
int msgReportHtmlByTag(const char* text);

// The extended-help emitter: *out = the extended help of the message; 0, or -1 (no message,
// *out unchanged).
int msgExtHelp(std::string* out, const char* module, unsigned long id);
