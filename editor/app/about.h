// The shell's About box (Help > About): product text, "Version 16.6.0", build "d001" and the
// program's icon, on template "DLGABNS" (`mgrAboutPlain`).
#pragma once

#include <string>

#include "editor/dialogs/dlglayout.h"
#include "editor/foundation/gui/dlgmgr.h"

// The version and build the About box shows.
inline constexpr const char* kAboutVersionText = "Version 16.6.0";
inline constexpr const char* kAboutBuildNumber = "d001";

// Items of "DLGABNS".
constexpr int idAboutProduct = 601;
constexpr int idAboutVersion = 602;
constexpr int idAboutBuild = 608;
constexpr int idAboutIcon = 1001;

class mgrAboutPlain : public dlgMgr {
public:
    // Copies the texts (cut to 99 characters); `iconName` names a suite icon ("program-draftwell")
    // or a registered icon resource, null for none.
    mgrAboutPlain(const char* product, const char* caption, const char* iconName);
    ~mgrAboutPlain() override;
    int initDialog() override;

    const char* captionText() const { return caption_; }
    const char* productText() const { return product_; }
    bool hasIcon() const { return !iconName_.empty(); }

private:
    char caption_[100] = {};
    char product_[100] = {};
    std::string iconName_;  // the suite icon drawn in item 1001, "" for none
};

// The About box's template.
const dlglayout::dialogLayout& aboutLayout();
