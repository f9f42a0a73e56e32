// The message viewer's windows on the frame layer: the application (settings, the link to the
// bridge, the lists' windows), the main frame that receives the bridge's messages, one MDI child
// per design's list showing an owner-drawn report list, the commands on a list, printing and the
// dialogs. The logic behind them is the viewer library (viewerApp, messageList).
#pragma once

#include "platform/ui/comctl.h"
#include "platform/ui/controls.h"
#include "platform/ui/frame.h"
#include "viewer/viewerapp.h"

#include <array>
#include <memory>
#include <string>

namespace heraldo {

// Command ids.
constexpr UINT ID_FILE_PRINT_SETUP = 57606;
constexpr UINT ID_FILE_PRINT = 57607;
constexpr UINT ID_FILE_PRINT_PREVIEW = 57609;
constexpr UINT cmdFindInDesign = 32778;
constexpr UINT cmdSearch = 32779;
constexpr UINT cmdAdditionalInfo = 32780;
constexpr UINT cmdOptions = 32781;
constexpr UINT cmdAlwaysOnTop = 32782;
constexpr UINT cmdClear = 32783;
constexpr UINT cmdTimestamps = 32785;
constexpr UINT cmdHelpOn = 32796;
constexpr UINT cmdHomePage = 32797;
constexpr UINT cmdSupportPage = 32799;
constexpr UINT cmdHelpTopics = 57666;  // ID_HELP_FINDER
constexpr UINT listControlId = 1000;

// The web pages of Help > Web Resources.
inline constexpr const char* homePageAddress = "https://www.kelbor.example/";
inline constexpr const char* supportPageAddress = "https://www.kelbor.example/support/";

// Section "Heraldo" of the settings file.
struct settings {
    int autosave = 1, autoclose = 1;
    int left = 50, top = 50, width = 450, height = 350;
    int toolbar = 1, statusbar = 1, senderclr = 1, timestamps = 1;
    std::array<int, 4> columns{100, 90, 80, 1500};
    int fontsize = -13, fontwidth = 0, fontweight = 400, fontitalic = 0;
    std::string fontname = "MS Sans Serif";
};
settings readSettings(const std::string& file);
// Writes every key of the section (nothing else of the file changes); false when it could not.
bool writeSettings(const std::string& file, const settings& s);

// The settings file of a command line ("-i file", "/Ifile"...), and the list file to open (the
// last other word). Without "i" the suite's settings file.
struct commandLine {
    std::string settingsFile;
    std::string openFile;
};
commandLine parseCommandLine(int argc, char** argv);

class ListDocument;
class ListView;

class HeraldoApp : public ui::Application, public viewerHost {
public:
    HeraldoApp(std::string settingsFile, viewerBridge& bridge);
    ~HeraldoApp() override;
    static HeraldoApp* get();

    // Resources, the template, the main frame (placed from the settings, not shown yet). Returns
    // the frame, null when it could not be made.
    ui::MainFrame* createMainWindow();
    // The link to the bridge as "Heraldo" (the frame is its window); the bridge's own report on
    // failure. True when connected.
    bool connectBridge(bool reportStartError = true);
    // The exit, once: disconnect, save every list (autosave), write the settings.
    void exitInstance();

    viewerApp& viewer() { return viewer_; }
    settings& config() { return settings_; }
    const std::string& settingsFile() const { return settingsFile_; }
    bool alwaysOnTop() const { return onTop_; }
    void setOnTop();
    // The window side of a list (null when it has none).
    ListView* viewOf(const messageList& list) const;
    // Redraws every list (after a font change).
    void redrawLists();
    HFONT listFont();

    // viewerHost
    void listOpened(messageList& list) override;
    void listClosing(messageList& list) override;
    void listUpdated(messageList& list, int hint) override;
    void bringListToTop(messageList& list) override;
    void activateMainWindow() override;
    void showStatus(const std::string& text) override;
    int messageBox(const std::string& text, const std::string& caption, unsigned style) override;
    void beep() override;
    void quit() override;
    void columnWidthsLoaded(const std::array<int, 4>& widths) override;

private:
    friend class ListDocument;
    std::string settingsFile_;
    settings settings_;
    viewerApp viewer_;
    bool onTop_ = false;
    bool exited_ = false;
    bool connected_ = false;
    HFONT font_ = 0;
    messageList* giving_ = nullptr;   // the list a new document window takes
    ListDocument* taking_ = nullptr;  // a document made by the user that asks for a list
    bool closingFromWindow_ = false;
};

class ListDocument : public ui::Document {
public:
    ListDocument();
    ~ListDocument() override;
    bool onNewDocument() override;
    bool onOpenDocument(const std::string& path) override;
    bool onSaveDocument(const std::string& path) override;
    messageList* list() const { return list_; }

private:
    friend class HeraldoApp;
    bool takeList();
    messageList* list_ = nullptr;
};

class ListView : public ui::View {
public:
    ListView();
    messageList* list() const;
    HWND control() const { return control_; }
    // Rows shown so far.
    int shown() const { return shown_; }
    // Shows the rows of messages that came since (the view does it on a short timer, so a burst
    // of messages is listed in steps while the window keeps painting).
    void showNewRows();

    // Commands (also run by tests).
    void findInDesign();
    void copyMessage();
    void clearWindow();
    void toggleTimestamps();
    void showAdditionalInfo();
    void printSetup();
    void onOptions();
    // Sorts by a column heading (1 Origin, 3 Message Text); the selection stays on its message.
    void sortBy(int column);
    // Selects row `row` (-1 none).
    void selectRow(int row);
    // Prints every row to `hdc` (a printing device); false when the job failed.
    bool printTo(HDC hdc, const std::string& docName);
    // File > Print Preview: the pages the printout would have, in a preview window over the frame.
    void printPreview();
    bool includeAdditionalInfo() const { return includeAddl_; }
    void setIncludeAdditionalInfo(bool on) { includeAddl_ = on; }
    std::array<int, 4> columnWidths() const;

    void onInitialUpdate() override;
    void onUpdate(ui::View* sender, LPARAM hint) override;
    void onDraw(HDC hdc) override;
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    void appendItems();
    void measureNew();
    void drawRow(const DRAWITEMSTRUCT& dis);
    LRESULT onNotify(NMHDR* hdr);
    void contextMenu(POINT screen);
    void setColumnWidth(int column, int width);

    HWND control_ = 0;
    int shown_ = 0;
    bool timestamps_ = true;
    bool includeAddl_ = true;
    std::array<int, 4> widths_{100, 90, 80, 1500};
    bool timerSet_ = false;
    std::size_t measured_ = 0;  // messages whose text width has been measured
    int widestNew_ = 0;         // the widest text among the rows still to show
};

// Registers the program's menus, toolbar, strings and dialogs (once).
void registerResources();

}  // namespace heraldo
