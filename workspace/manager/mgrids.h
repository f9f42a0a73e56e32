// Command, control, string and resource numbers of the workspace manager, and the names it is
// known by (profile, single-instance lock, its hidden link window).
#pragma once

#include "platform/base/types.h"

namespace mgr {

// Profile: HKEY_CURRENT_USER\Software\Quaro\Workspace Manager\16.6.0\<section>.
inline constexpr const char* kRegistryKey = "Quaro";
inline constexpr const char* kVersion = "16.6.0";
inline constexpr const char* kSectionSettings = "Settings";
inline constexpr const char* kSectionOptions = "Options";

// The lock the bridge also asks about, the class and title of the hidden link window.
inline constexpr const char* kFindWindowName = "QuaroKelborDsnMgrFindWnd16.6.0";
inline constexpr const char* kLinkWindowTitle = "Kelbor Workspace Manager";
// The program's name at the bridge and for the single-instance service.
inline constexpr const char* kIpcName = "foliant";
// Registered message a second instance sends to the first's link window: come forward.
inline constexpr const char* kComeForwardMessage = "FoliantComeForward16.6.0";
// Registered message of the tree views (used by the tree of the workspace).
inline constexpr const char* kTreeViewerPromptMessage = "WM_CWksTreeViewHeraldoerPrompt";

// Resources.
constexpr UINT IDR_MAINFRAME = 128;
constexpr UINT IDR_DSNMGRTYPE = 129;
constexpr UINT IDR_APPSTOOLBAR = 174;
constexpr UINT IDD_ABOUTBOX = 100;
constexpr UINT IDD_OPT_GENERAL = 103;
constexpr UINT IDD_OPT_EDIT = 104;
constexpr UINT IDD_OPT_WORKSPACE = 105;

// Control bars.
constexpr UINT kToolBarId = 59392;
constexpr UINT kStatusBarId = 59393;
constexpr UINT kAppsToolBarId = 59394;
constexpr UINT kDockLeft = 59420, kDockTop = 59419, kDockRight = 59421, kDockBottom = 59422;

// Commands.
constexpr UINT ID_NEW_WORKSPACE = 32771;
constexpr UINT ID_OPEN_WORKSPACE = 32773;
constexpr UINT ID_EDIT_DELETE = 32775;
constexpr UINT ID_COPY_DLG = 32776;
constexpr UINT ID_MOVE_DLG = 32777;
constexpr UINT ID_DELETE_DLG = 32778;
constexpr UINT ID_ARCHIVE = 32779;
constexpr UINT ID_RESTORE = 32780;
constexpr UINT ID_BY_CATEGORY = 32781;
constexpr UINT ID_BY_NAME = 32782;
constexpr UINT ID_REFRESH = 32783;
constexpr UINT ID_ADD_OBJECT = 32784;
constexpr UINT ID_EXPAND_ITEM = 32787;
constexpr UINT ID_PROPERTIES = 32792;
constexpr UINT ID_LOCALIZE = 32824;
constexpr UINT ID_GO_TO_DEFINITION = 32825;
constexpr UINT ID_OPTIONS = 32801;
constexpr UINT ID_SHOW_BRIDGE = 32803;
constexpr UINT ID_TOGGLE_OS_VERSION = 32807;
constexpr UINT ID_TOOL_DRAFTWORKS = 32829;
constexpr UINT ID_TOOL_KELBOR = 32830;
constexpr UINT ID_TOOL_LARKSPAN = 32831;
constexpr UINT ID_TOOL_MORIK = 32832;
constexpr UINT ID_TOOL_OPTIMIZER = 32833;
constexpr UINT ID_TOOL_PARTS = 32834;
constexpr UINT ID_TOOL_OSTLE = 32835;
constexpr UINT ID_TOOL_WAVOR = 32836;
constexpr UINT ID_TOOL_TEXTEDIT = 32837;
constexpr UINT ID_APPS_TOOLBAR = 32840;
constexpr UINT ID_TOOL_KELBORAD = 32841;
constexpr UINT ID_CLOSE_ALL = 32842;
constexpr UINT ID_VIEW_MESSAGES = 32844;
constexpr UINT ID_EDIT_DELETE_NOW =
    32845;  // Shift+Del: delete for good  // the workspace view's View Messages (kCmdViewMessages)
constexpr UINT ID_CUSTOMER_SUPPORT = 32849;
constexpr UINT ID_HOME_PAGE = 32850;
constexpr UINT ID_APP_HELP = 57670;
constexpr UINT ID_HELP_FINDER = 57667;
constexpr UINT ID_CONTEXT_HELP = 57669;
constexpr UINT ID_DEFAULT_HELP = 57671;

// Strings.
constexpr UINT IDS_OPTIONS = 102;
constexpr UINT IDS_MAIN_TITLE = 128;
constexpr UINT IDS_WORKSPACE_TOOLBAR = 130;
constexpr UINT IDS_OLE_FAILED = 133;
constexpr UINT IDS_CANNOT_EXIT = 134;
constexpr UINT IDS_OPEN_WKS_ERROR = 140;
constexpr UINT IDS_NOT_VALID_LOCATION = 141;
constexpr UINT IDS_LOC_NONE = 152;  // 152..155: the dependency choices
constexpr UINT IDS_ACTION_COPY = 162;
constexpr UINT IDS_ACTION_MOVE = 163;
constexpr UINT IDS_ACTION_DELETE = 164;
constexpr UINT IDS_ACTION_ARCHIVE = 165;
constexpr UINT IDS_ACTION_CUT = 166;
constexpr UINT IDS_SYSTEM_LIBRARY_WKS = 183;
constexpr UINT IDS_OPEN_WORKSPACE = 186;
constexpr UINT IDS_FAILED_EXECUTE = 201;
constexpr UINT IDS_OPEN = 202;
constexpr UINT IDS_NOT_INSTALLED = 205;
constexpr UINT IDS_OPTION_NOT_ENABLED = 206;
constexpr UINT IDS_UNKNOWN_PROGRAM = 207;
constexpr UINT IDS_TOOL_FIRST = 217;  // 217..225, 228: the tools' menu texts
constexpr UINT IDS_APPS_TOOLBAR = 229;
constexpr UINT IDS_NO_ASSOCIATION = 241;
constexpr UINT IDS_BROWSER_ERROR = 243;
constexpr UINT IDS_APP_TITLE = 57344;

// Controls of the option pages.
constexpr int IDC_VIEW_CATEGORY = 1048, IDC_VIEW_NAME = 1049, IDC_SHOW_TOOLBAR = 1050, IDC_SHOW_STATUSBAR = 1051,
              IDC_REMOTE_OPEN = 1052, IDC_RELOAD_LAST = 1053, IDC_SHOW_APPSBAR = 1054, IDC_OPEN_DEST = 1100;
constexpr int IDC_ACTION = 1060, IDC_DEPENDENCIES = 1061, IDC_CHECKPOINTS = 1062, IDC_OUTPUTS = 1063,
              IDC_CONFIRM_LOC = 1064, IDC_CONFIRM_DEL = 1065, IDC_CONFIRM_MOVE = 1066, IDC_COMPRESSION = 1067;
constexpr int IDC_OPTION_TABS = 1070;

}  // namespace mgr
