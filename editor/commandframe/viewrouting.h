// The frame layer's routing of a command from a view onwards, for the design and symbol views
// whose own runCommand puts their command tables in front of it.
#pragma once

#include "editor/window/editview.h"
#include "platform/ui/frame.h"

// The view's base handlers, its document, its frame, the main frame and the application, in that
// order; true when one of them ran the command.
inline bool routeFromView(ui::View& view, UINT id) {
    if (view.ui::View::runCommand(id)) return true;
    if (ui::Document* d = view.document(); d && d->runCommand(id)) return true;
    ui::ChildFrame* c = view.frame();
    if (c && c->runCommand(id)) return true;
    if (ui::MainFrame* m = c ? c->mainFrame() : nullptr; m && m->runCommand(id)) return true;
    ui::Application* app = ui::Application::instance();
    return app && app->runCommand(id);
}

// Whether someone along that routing answers for the command (a handler, or an update handler of
// its own); the view's own table is left out.
inline bool routeHasBody(ui::View& view, UINT id) {
    ui::CommandState s;
    s.id = id;
    if (view.ui::View::updateCommand(s)) return true;
    if (ui::Document* d = view.document(); d && d->updateCommand(s)) return true;
    ui::ChildFrame* c = view.frame();
    if (c && c->updateCommand(s)) return true;
    if (ui::MainFrame* m = c ? c->mainFrame() : nullptr; m && m->updateCommand(s)) return true;
    ui::Application* app = ui::Application::instance();
    return app && app->updateCommand(s);
}

// A message of the view's window passed on to its editing window (editview.h), the view busy
// meanwhile (the input may open a dialog that waits): 1 when the editing window took it (result
// set), 0 when not, -1 when the view is gone (closed by what the input did, or as asked meanwhile).
inline int forwardWhileBusy(ui::View& view, wnd* editing, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    ui::ViewBusyScope busy(view);
    const bool taken = forwardToEditWindow(editing, view.hwnd(), msg, wParam, lParam, result);
    if (!busy.done()) return -1;
    return taken ? 1 : 0;
}
