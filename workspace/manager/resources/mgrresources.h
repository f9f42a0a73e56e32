// The workspace manager's resources: string table, menus, accelerators, toolbar strips and
// dialog templates, registered once at start-up.
#pragma once

#include "platform/base/types.h"

namespace mgr {

inline constexpr const char* kMainResource = "IDR_MAINFRAME";        // the frame's menu and keys
inline constexpr const char* kWorkspaceResource = "IDR_DSNMGRTYPE";  // the workspace windows'
inline constexpr const char* kMainToolBarResource = "MAINTOOLBAR";
inline constexpr const char* kAppsToolBarResource = "APPSTOOLBAR";
inline constexpr const char* kClipboardFormatName = "TROW Workspace FileItem";
// The addresses of the two web pages (configuration of this build).
constexpr UINT kSupportAddressString = 244;
constexpr UINT kHomeAddressString = 245;

// The list of files a delete could not remove ("%1": one path a line).
constexpr UINT kStringDeleteFailed = 246;

// Registers everything (again: registering replaces).
void registerManagerResources();
// The texts and templates of the file operations and their dialogs (part of the above).
void registerOperationResources();

}  // namespace mgr
