// The fixture of the wizard tests: the ui layer headless and reset, its failures failing the test,
// a scripted responder for the pages and boxes, the dialogs' and wizards' resources registered, and
// the shared page position back at its start.
#pragma once

#include "editor/dialogs/dlgresources.h"
#include "editor/foundation/gui/vlist.h"
#include "editor/symbols/wizards/wizresources.h"
#include "editor/symbols/wizards/wizmgr.h"
#include "platform/ui/backend.h"
#include "platform/ui/responder.h"
#include "testsupport/sandbox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The long lists of the browsers (the virtual list control) as a user sees them: the entries shown,
// the selected one, and a click or double click on an entry's row on screen.
namespace longList {
inline int count(HWND dlg, int id) { return static_cast<int>(SendDlgItemMessage(dlg, id, vlmGetCount, 0, 0)); }
inline std::string selected(HWND dlg, int id) {
    const int at = static_cast<int>(SendDlgItemMessage(dlg, id, vlmGetCurSel, 0, 0));
    if (at < 0) return "";
    char text[256] = {};
    vlistReq r;
    r.controlId = id;
    r.dialog = dlg;
    r.getText(at, text, sizeof text);
    return text;
}
// The entries the list shows, read through it from the first to the last.
inline std::vector<std::string> shown(HWND dlg, int id) {
    std::vector<std::string> out;
    for (int i = 0; i < count(dlg, id); ++i) {
        char text[256] = {};
        vlistReq r;
        r.controlId = id;
        r.dialog = dlg;
        r.getText(i, text, sizeof text);
        out.push_back(text);
    }
    return out;
}
// The list scrolled to the entry (as the bar would), its row picked on screen, and the list's own
// notice of it (LBN_SELCHANGE for a click, LBN_DBLCLK for a double click); false when no row shows it.
inline bool pick(HWND dlg, int id, const std::string& name, WORD code) {
    const HWND control = GetDlgItem(dlg, id);
    vlistReq r;
    r.controlId = id;
    r.dialog = dlg;
    const LRESULT at = r.findNoSelect(name.c_str(), 0);
    if (at < 0) return false;
    SendMessage(control, vlmSetTopIndex, 0, at);
    const HWND inner = GetDlgItem(control, vlistInnerListId);
    for (int row = 0; row < static_cast<int>(SendMessage(inner, LB_GETCOUNT, 0, 0)); ++row) {
        char text[256] = {};
        SendMessage(inner, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text));
        if (name != text) continue;
        SendMessage(inner, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
        // A double click's first click selects the row.
        if (code == LBN_DBLCLK)
            SendMessage(control, WM_COMMAND, MAKEWPARAM(vlistInnerListId, LBN_SELCHANGE), static_cast<LPARAM>(inner));
        SendMessage(control, WM_COMMAND, MAKEWPARAM(vlistInnerListId, code), static_cast<LPARAM>(inner));
        return true;
    }
    return false;
}
}  // namespace longList

class WizardTest : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        ui::resetForTests();
        ui::setFailureHandler([](const std::string& what) { ADD_FAILURE() << "ui: " << what; });
        responder = std::make_unique<ui::ScriptedResponder>();
        registerDialogResources();
        registerSymbolWizardResources();
        sharedWizPagePosition() = wizPagePosition{};
    }
    void TearDown() override {
        for (const std::string& e : responder->unused()) ADD_FAILURE() << "expected but not shown: " << e;
        responder.reset();
        ui::resetForTests();
        SandboxTest::TearDown();
    }
    int boxesSaying(const std::string& text) const {
        int n = 0;
        for (const ui::ShownBox& b : responder->boxes()) n += b.text.find(text) != std::string::npos ? 1 : 0;
        return n;
    }

    std::unique_ptr<ui::ScriptedResponder> responder;
};
