// The frame demonstration: a small MDI program on the frame layer with two kinds of documents
// (schematics ".sch" and symbols ".sym", plain text files), a menu bar per kind, accelerators, a
// toolbar, a status bar, the Window menu, a recent-file list, copy and paste through the clipboard
// (text, a private format and a picture) and dropped files. The same code runs headless (tests) and
// on screen (the program wxframedemo, driven end to end); what it saw goes to a log.
#pragma once

#include "platform/ui/frame.h"

#include <functional>
#include <memory>
#include <string>

namespace framedemo {

constexpr UINT kGridCommand = 32801;  // View > Grid (F5), checked while the grid shows
constexpr UINT kMarkCommand = 32802;  // Edit > Mark (Ctrl+M): marks the document modified
constexpr UINT kScreenshot = 32803;   // Help > Screenshot (writes the file given to the program)
constexpr UINT kBusyCommand = 32804;  // Help > Busy (Ctrl+F7): the program at work until the hook returns
constexpr UINT kToolBarId = 59392;
constexpr UINT kPartCombo = 115;    // a drop-down list on the toolbar's last separator
constexpr UINT kAboutCommand = 16;  // added to the main window's system menu
const char* const kPrivateFormat = "Kelbor Demo Items";

struct Hooks {
    std::function<void(const std::string&)> log;
    std::function<void()> screenshot;
    // Help > Busy: the command's work, which takes the queue's time as a long command does.
    std::function<void()> busy;
};

// Registers the resources and makes the application object with its two templates (profile key
// "Kelbor\\FrameDemo").
std::unique_ptr<ui::Application> makeApplication(const Hooks& hooks);
// The main frame with its toolbar, status bar and saved placement and bar state; not yet shown.
// Returns the show command to use.
ui::MainFrame* createMainFrame(ui::Application& app, int showCommand, int* showOut);
// The text a document shows (its file's content).
std::string documentText(const ui::Document& doc);
bool gridShown();

}  // namespace framedemo
