// What the editor answers of the text commands other programs of the suite send over the tool
// link: opening a file ("File Open"), the places of messages and names ("GoTo", "Find", "Locate",
// "Clear_Selection"), the libraries another program changed or deleted ("LibraryChange",
// "LibraryDelete", "CloseFile", "LibraryListChanged"), a layout tool's back-annotation
// ("BackAnnotate") and its cross-selection, the optimizer's new parameters ("optparam"). Each acts
// on the open designs and their windows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editor/designview/analysis/programsim.h"

class programNavigation;
class schematic;
class schematicListMgr;

class programLinkRequests : public programLinkAnswers {
public:
    explicit programLinkRequests(schematicListMgr& designs);
    ~programLinkRequests() override;

    void showMessage(int id, const std::string& text) override;
    void statusText(const std::string& text) override;
    void bringToFront() override;
    int openDocument(const std::string& file) override;
    int goTo(const std::string& file, const std::string& x, const std::string& y, const std::string& page,
             const std::string& root, const std::string& instance, const std::string& path) override;
    int find(const std::string& file, const std::string& kind, const std::string& key, const std::string& root,
             const std::string& instance, const std::string& path) override;
    int clearSelection(const std::string& file) override;
    int locate(const std::string& kind, const std::string& file, const std::string& name) override;
    bool libraryDeleted(const std::string& file) override;
    bool libraryChanged(const std::string& file) override;
    int updateDesignsFromLibraries() override;
    int releaseLibraryFile(const std::string& file) override;
    int libraryListChanged() override;
    // The optimizer changed the parameters of a design ("optparam"): its optimizer part takes the
    // values of the ".opt" file; 2636 (said in a box) when the design is not open.
    int updateOptimizerParameters(const std::string& file) override;
    int backAnnotate(const std::string& design, const std::string& tool, const std::string& changes) override;
    bool isDesignOpen(const std::string& file) override;
    int selectFromLayoutItem(const std::string& design, const std::string& reference, const std::string& pin,
                             bool netMode) override;
    void showLayoutSelection(int* items, int* pages) override;
    void reportSelectionError(int result, const std::string& item) override;

private:
    // The open design of a file (a root before an instance of it); null when none.
    schematic* openDesign(const std::string& file) const;
    schematicListMgr& designs_;
    std::unique_ptr<programNavigation> windows_;
    std::vector<std::string> deleted_, changed_;  // the library files of the request under way
    std::vector<void*> selectionWindows_;         // the layout selection's windows
    int selected_ = 0;
};
