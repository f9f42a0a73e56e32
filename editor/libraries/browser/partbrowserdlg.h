// The part browser dialog (`mgrPBrowse`): the basic ("DLGPBROWBAS") and advanced ("DLGPBROWADV")
// forms over a partBrowser (editor/libraries/partbrowser.h), which holds the list and does the
// work; the dialog shows it and turns control notifications into its commands.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editor/foundation/gui/dlgmgr.h"
#include "editor/libraries/partbrowser.h"

// Controls of both forms.
constexpr int idPbName = 301;
constexpr int idPbDescription = 302;
constexpr int idPbSearchText = 303;
constexpr int idPbLibrary = 304;
constexpr int idPbList = 401;
constexpr int idPbStatusEmpty = 601;
constexpr int idPbStatus = 602;
constexpr int idPbSearchMode = 801;
constexpr int idPbPlace = 102;
constexpr int idPbPlaceClose = 103;
constexpr int idPbLibraries = 104;
constexpr int idPbSwitchForm = 105;
constexpr int idPbEditSymbol = 107;
constexpr int idPbSearch = 108;
constexpr int idPbPreview = 109;
constexpr int idPbHelp = 599;

// Registers both forms' templates.
void registerPartBrowserResources(HINSTANCE instance);

class mgrPBrowse : public dlgMgr {
public:
    mgrPBrowse(partBrowserHost& host, bool advanced, const std::string& commandName, int modeless = 1);

    int initDialog() override;
    int apply(int id) override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;
    int onActivate() override;
    // The preview control (109): the previewed symbol drawn into its box, without a grid.
    int onDrawItem(int id, DRAWITEMSTRUCT* item) override;
    // The list's rows (401): the parts shown, asked for by position.
    LRESULT onListNotify(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // The rows the list holds now: those on screen, however many parts it shows.
    int listRows() const;

    partBrowser& browser() { return browser_; }
    bool advanced() const { return advanced_; }

private:
    // Forwards to the application's host; a close asked for while placing ends this dialog.
    struct hostAdapter : partBrowserHost {
        explicit hostAdapter(partBrowserHost& h) : app(h) {}
        std::vector<symlib*> browseLibraries() override { return app.browseLibraries(); }
        bool librariesChanged() override { return app.librariesChanged(); }
        bool canPlace() override { return app.canPlace(); }
        bool placePart(const std::string& name) override { return app.placePart(name); }
        bool ask(int id, const std::string& text) override { return app.ask(id, text); }
        void messageBox(int id, const std::string& text) override { app.messageBox(id, text); }
        bool progress(const std::string& text, int percent) override { return app.progress(text, percent); }
        void closeBrowser() override { closeAsked = true; }
        bool confirmLibraryEdit() override { return app.confirmLibraryEdit(); }
        bool openSymbolEditor(const libsymdef* definition) override { return app.openSymbolEditor(definition); }
        bool switchForm() override { return app.switchForm(); }
        partBrowserHost& app;
        bool closeAsked = false;
    };

    void fillList();
    void refreshFields();
    std::string itemText(int id);

    hostAdapter host_;
    partBrowser browser_;
    bool advanced_;
    bool filling_ = false;
    std::vector<int> rowToRecord_;
};
