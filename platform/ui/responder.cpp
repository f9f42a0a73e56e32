// The scripted responder: answers for modal dialogs, boxes and common dialogs in tests.
#include "platform/ui/responder.h"

#include "platform/base/nocase.h"
#include "platform/ui/ui_internal.h"

#include <algorithm>

namespace ui {

namespace {

// Test code queues steps and answers here, and modal loops, message boxes, common dialogs and
// popup menus use them up later through the backend overrides. DialogScript stores each step as a
// lambda; modalStarted ties a script to a dialog window, modalIdle runs one step per call and
// modalEnded drops the tie. The other questions take the first fitting unused entry of their list
// and fall back to HeadlessBackend when there is none. Entries are marked used instead of being
// removed, which lets unused() list what is left over.
HWND control(HWND dialog, int id, const std::string& what, const std::string& name) {
    HWND h = GetDlgItem(dialog, id);
    // The failure is reported here, so a step that gets a null handle just returns false, which
    // ends its script.
    if (!h) reportFailure("dialog " + name + ": " + what + ": no control " + std::to_string(id));
    return h;
}

// The control object of a dialog item, also for a combo box's edit field.
std::shared_ptr<detail::Control> controlObject(HWND h) { return detail::findControl(h); }

}  // namespace

// ---- DialogScript ---------------------------------------------------------------------------------

DialogScript& DialogScript::type(int id, const std::string& text) {
    // The lambda keeps a raw pointer to the script and reads name_ when the step runs, so the
    // script must stay at one address until then. onDialog ensures that by putting each script on
    // the heap.
    steps_.push_back({"type", [id, text, this](HWND dlg) {
                          HWND h = control(dlg, id, "type", name_);
                          if (!h) return false;
                          // With TRUE as the last argument, the handle in wParam names the control
                          // that gets the focus.
                          SendMessage(dlg, WM_NEXTDLGCTL, static_cast<WPARAM>(h), TRUE);
                          HWND target = GetFocus();
                          // The focus may land in a child of the control, such as a combo box's
                          // edit field, and the text must go there. If the focus is anywhere else,
                          // the control itself is the target.
                          if (!target || (target != h && !IsChild(h, target))) target = h;
                          // Selecting from 0 to -1 covers the whole text, so the first typed
                          // character replaces it. With an empty `text` nothing is typed and the
                          // old content stays, selected.
                          SendMessage(target, EM_SETSEL, 0, -1);
                          // The characters are posted, so they are still in the queue when the
                          // step returns and the dialog's loop handles them. Going through
                          // unsigned char keeps a byte such as 0xE9 at 233; as a negative char it
                          // would widen to a huge WPARAM.
                          for (unsigned char c : text) PostMessage(target, WM_CHAR, c, 0);
                          return true;
                      }});
    return *this;
}

// Replaces the text in one call, without the focus change and the character messages that type()
// uses.
DialogScript& DialogScript::setText(int id, const std::string& text) {
    steps_.push_back({"setText", [id, text, this](HWND dlg) {
                          HWND h = control(dlg, id, "setText", name_);
                          if (!h) return false;
                          SetWindowText(h, text.c_str());
                          return true;
                      }});
    return *this;
}

DialogScript& DialogScript::press(int id) {
    steps_.push_back({"press", [id, this](HWND dlg) {
                          // GetDlgItem is called directly because control() would report a missing
                          // id as a failure, while here it is a permitted case.
                          HWND h = GetDlgItem(dlg, id);
                          if (!h) {
                              // The id goes in the low word and the notification in the high word;
                              // lParam is 0 because there is no control window to name.
                              SendMessage(dlg, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), 0);
                              return true;
                          }
                          // A user could not click such a button, so the step fails and the rest
                          // of the script is dropped.
                          if (!IsWindowEnabled(h) || !IsWindowVisible(h)) {
                              reportFailure("dialog " + name_ + ": press: control " + std::to_string(id) +
                                            " is disabled or hidden");
                              return false;
                          }
                          SendMessage(h, BM_CLICK, 0, 0);
                          return true;
                      }});
    return *this;
}

DialogScript& DialogScript::check(int id, UINT state) {
    steps_.push_back({"check", [id, state, this](HWND dlg) {
                          HWND h = control(dlg, id, "check", name_);
                          if (!h) return false;
                          // The state is read before each click, so a control that already fits is
                          // not touched. A three-state box going from checked (1) to unchecked (0)
                          // reads 1 and clicks, reads 2 and clicks, then reads 0 and returns in
                          // the third round.
                          for (int i = 0; i < 3; ++i) {
                              if (static_cast<UINT>(SendMessage(h, BM_GETCHECK, 0, 0)) == state) return true;
                              SendMessage(h, BM_CLICK, 0, 0);
                              // The click's handler may have destroyed the control, for instance
                              // by closing the dialog. There is no state left to read then, and
                              // the step counts as done.
                              if (!IsWindow(h)) return true;
                          }
                          // The loop reads the state only before a click, so the effect of the
                          // third click is checked here.
                          if (static_cast<UINT>(SendMessage(h, BM_GETCHECK, 0, 0)) == state) return true;
                          reportFailure("dialog " + name_ + ": check: control " + std::to_string(id) +
                                        " does not take state " + std::to_string(state));
                          return false;
                      }});
    return *this;
}

DialogScript& DialogScript::select(int id, int index) {
    steps_.push_back({"select", [id, index, this](HWND dlg) {
                          HWND h = control(dlg, id, "select", name_);
                          if (!h) return false;
                          // The second argument is false for a plain choice, where doubleClick()
                          // passes true. A window without a control object ends in the same report
                          // as a refused index.
                          if (auto c = controlObject(h); c && c->userSelect(index, false)) return true;
                          reportFailure("dialog " + name_ + ": select: control " + std::to_string(id) +
                                        " has no item " + std::to_string(index));
                          return false;
                      }});
    return *this;
}

DialogScript& DialogScript::selectString(int id, const std::string& text) {
    steps_.push_back({"selectString", [id, text, this](HWND dlg) {
                          HWND h = control(dlg, id, "selectString", name_);
                          if (!h) return false;
                          auto c = controlObject(h);
                          // A missing control object also gives -1, so the test of `index` below
                          // keeps `c` from being used when it is null.
                          const int index = c ? c->findItemText(text) : -1;
                          if (index < 0 || !c->userSelect(index, false)) {
                              reportFailure("dialog " + name_ + ": selectString: control " + std::to_string(id) +
                                            " has no item \"" + text + "\"");
                              return false;
                          }
                          return true;
                      }});
    return *this;
}

DialogScript& DialogScript::doubleClick(int id, int index) {
    steps_.push_back({"doubleClick", [id, index, this](HWND dlg) {
                          HWND h = control(dlg, id, "doubleClick", name_);
                          if (!h) return false;
                          auto c = controlObject(h);
                          if (c && c->userSelect(index, true)) return true;
                          reportFailure("dialog " + name_ + ": doubleClick: control " + std::to_string(id) +
                                        " has no item " + std::to_string(index));
                          return false;
                      }});
    return *this;
}

DialogScript& DialogScript::key(UINT vk) {
    steps_.push_back({"key", [vk](HWND dlg) {
                          HWND target = GetFocus();
                          // With the focus outside this dialog, the key goes to the dialog itself
                          // and not to some other window.
                          if (!target || (target != dlg && !IsChild(dlg, target))) target = dlg;
                          // The key is posted, not sent, so that the dialog's loop sees it and can
                          // treat it as a dialog key. The lParam of 1 is the repeat count.
                          PostMessage(target, WM_KEYDOWN, vk, 1);
                          // The two top bits mark the key as previously down and now being
                          // released, as WM_KEYUP requires; the low part is again a repeat count
                          // of 1.
                          PostMessage(target, WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001u));
                          return true;
                      }});
    return *this;
}

DialogScript& DialogScript::close() {
    steps_.push_back({"close", [](HWND dlg) {
                          // This is sent, so the dialog has dealt with the command before the step
                          // returns.
                          SendMessage(dlg, WM_SYSCOMMAND, SC_CLOSE, 0);
                          return true;
                      }});
    return *this;
}

DialogScript& DialogScript::expectText(int id, const std::string& text) {
    steps_.push_back({"expectText", [id, text, this](HWND dlg) {
                          HWND h = control(dlg, id, "expectText", name_);
                          if (!h) return false;
                          const std::string actual = detail::windowText(h);
                          // A difference is reported but the step still counts as done, so a
                          // following press(IDOK) can close the dialog. Only a missing control
                          // stops the script here.
                          if (actual != text) {
                              reportFailure("dialog " + name_ + ": control " + std::to_string(id) + " shows \"" +
                                            actual + "\", expected \"" + text + "\"");
                          }
                          return true;
                      }});
    return *this;
}

DialogScript& DialogScript::call(std::function<void(HWND)> fn) {
    // The function returns nothing, so this step counts as done whenever it returns. `fn` must not
    // be empty, since calling an empty std::function throws.
    steps_.push_back({"call", [fn = std::move(fn)](HWND dlg) {
                          fn(dlg);
                          return true;
                      }});
    return *this;
}

// ---- ScriptedResponder ------------------------------------------------------------------------------

ScriptedResponder::ScriptedResponder() : previous_(&backend()) { setBackend(this); }

ScriptedResponder::~ScriptedResponder() {
    // Responders can be nested, and each keeps a bare pointer to the backend before it, so destroy
    // them in reverse order of creation. If another backend is installed by now, it is left in
    // place. The inner test keeps this object from installing itself again while it is being
    // destroyed.
    if (&backend() == this) setBackend(previous_ == this ? nullptr : previous_);
}

DialogScript& ScriptedResponder::onDialog(const std::string& name) {
    // The script is allocated separately so that the returned reference and the pointers held by
    // its steps stay valid when dialogs_ grows.
    dialogs_.push_back(std::make_unique<DialogScript>());
    dialogs_.back()->name_ = name;
    return *dialogs_.back();
}

void ScriptedResponder::onMessageBox(int answer, const std::string& textContains) {
    boxAnswers_.push_back(Box{answer, textContains, false});
}

// The answer takes untyped pointers so that one list can hold every kind. `kind` therefore decides
// what the function may cast to: a "file" entry is handed a FileDialogRequest and a
// FileDialogAnswer, and the two must be kept in step.
void ScriptedResponder::addCommon(const std::string& kind, std::string what,
                                  std::function<bool(const void*, void*)> answer) {
    common_.push_back(Common{kind, std::move(what), std::move(answer), false});
}

ScriptedResponder::Common* ScriptedResponder::takeCommon(const std::string& kind) {
    for (Common& c : common_) {
        if (!c.used && c.kind == kind) {
            // Marked before the answer runs, so a dialog of the same kind opened meanwhile takes
            // the next entry. The returned pointer leads into common_ and holds only until an
            // entry is added.
            c.used = true;
            return &c;
        }
    }
    return nullptr;
}

void ScriptedResponder::onFileDialog(const std::string& path) {
    addCommon("file", "file " + path, [path](const void*, void* a) {
        static_cast<FileDialogAnswer*>(a)->path = path;
        return true;
    });
}

void ScriptedResponder::onFileDialog(std::function<bool(const FileDialogRequest&, FileDialogAnswer&)> answer) {
    addCommon("file", "file (function)", [answer = std::move(answer)](const void* r, void* a) {
        return answer(*static_cast<const FileDialogRequest*>(r), *static_cast<FileDialogAnswer*>(a));
    });
}

void ScriptedResponder::onColorDialog(COLORREF color) {
    addCommon("color", "color", [color](const void*, void* a) {
        static_cast<ColorDialogAnswer*>(a)->color = color;
        return true;
    });
}

void ScriptedResponder::onFontDialog(const LOGFONT& font, int pointSizeTenths, COLORREF color) {
    // The face name goes into the description so that unused() can tell several font entries
    // apart.
    addCommon("font", std::string("font ") + font.lfFaceName, [font, pointSizeTenths, color](const void*, void* a) {
        auto* ans = static_cast<FontDialogAnswer*>(a);
        ans->font = font;
        ans->pointSize = pointSizeTenths;
        ans->color = color;
        return true;
    });
}

void ScriptedResponder::onPrintDialog(std::function<bool(const PrintDialogRequest&, PrintDialogAnswer&)> answer) {
    addCommon("print", "print", [answer = std::move(answer)](const void* r, void* a) {
        return answer(*static_cast<const PrintDialogRequest*>(r), *static_cast<PrintDialogAnswer*>(a));
    });
}

void ScriptedResponder::onPageSetupDialog(std::function<bool(const PageSetupRequest&, PageSetupAnswer&)> answer) {
    addCommon("page", "page setup", [answer = std::move(answer)](const void* r, void* a) {
        return answer(*static_cast<const PageSetupRequest*>(r), *static_cast<PageSetupAnswer*>(a));
    });
}

void ScriptedResponder::onFolderDialog(const std::string& folder) {
    // The cast to std::string fits folderDialog, which passes its `folder` string itself as the
    // answer.
    addCommon("folder", "folder " + folder, [folder](const void*, void* a) {
        *static_cast<std::string*>(a) = folder;
        return true;
    });
}

void ScriptedResponder::cancelNext(const std::string& kind) {
    // Cancels share the list with real answers, so order counts: onFileDialog("a") and then
    // cancelNext("file") answer the first file dialog with "a" and cancel the second. A kind that
    // no dialog override passes is never taken and shows up in unused().
    addCommon(kind, kind + " (cancel)", [](const void*, void*) { return false; });
}

void ScriptedResponder::onPopupMenu(UINT id) { popupAnswers_.emplace_back(id, false); }

UINT ScriptedResponder::trackPopupMenu(HWND owner, HMENU menu, int x, int y) {
    // Menus are answered purely in queue order, without looking at the owner or the items. A
    // queued 0 is used up like any other id.
    for (auto& [id, used] : popupAnswers_) {
        if (used) continue;
        used = true;
        events_.push_back("popup " + std::to_string(id));
        return id;
    }
    // Without a queued answer, this override adds nothing to events_.
    return HeadlessBackend::trackPopupMenu(owner, menu, x, y);
}

// The result is grouped by kind, popups first and then dialogs, boxes and common dialogs, not by
// the order of the calls. A dialog script counts as used once its dialog has opened, even if steps
// remain.
std::vector<std::string> ScriptedResponder::unused() const {
    std::vector<std::string> out;
    for (const auto& [id, used] : popupAnswers_) {
        if (!used) out.push_back("popup " + std::to_string(id));
    }
    for (const auto& d : dialogs_) {
        if (!d->used_) out.push_back("dialog " + d->name_);
    }
    for (const Box& b : boxAnswers_) {
        if (!b.used) out.push_back("box '" + b.textContains + "'");
    }
    for (const Common& c : common_) {
        if (!c.used) out.push_back(c.what);
    }
    return out;
}

void ScriptedResponder::modalStarted(HWND dialog, const std::string& name) {
    events_.push_back("dialog " + name);
    Running run;
    run.dialog = dialog;
    for (auto& d : dialogs_) {
        // Claiming the script at the start lets the same name be queued twice: the first opening
        // takes the first script, the second opening the second.
        if (!d->used_ && plat::equalNoCase(d->name_, name)) {
            d->used_ = true;
            run.script = d.get();
            break;
        }
    }
    // The dialog is entered even without a script; modalIdle then finds the null pointer and
    // reports the dialog as unexpected.
    running_.push_back(run);
}

void ScriptedResponder::modalEnded(HWND dialog, const std::string&, INT_PTR) {
    // The entry is found by window, not taken from the end, so dialogs may end in any order.
    running_.erase(
        std::remove_if(running_.begin(), running_.end(), [&](const Running& r) { return r.dialog == dialog; }),
        running_.end());
}

bool ScriptedResponder::modalIdle(HWND dialog, const std::string& name) {
    // Several dialogs can be running when one opens another, and the window picks the right
    // script, each with its own position.
    auto it = std::find_if(running_.begin(), running_.end(), [&](const Running& r) { return r.dialog == dialog; });
    DialogScript* script = it == running_.end() ? nullptr : it->script;
    if (!script) {
        reportFailure("unexpected dialog " + (name.empty() ? std::string("(no template name)") : name));
        return false;
    }
    // With two steps, the first two calls run steps 0 and 1, and a third call means the dialog is
    // still open and is reported here.
    if (script->next_ >= script->steps_.size()) {
        reportFailure("dialog " + name + " still open after its script");
        return false;
    }
    // The position moves on before the step runs, so a step that leads back into modalIdle for
    // this dialog does not run twice. `step` refers into steps_, so a running step must not append
    // to its own script.
    DialogScript::Step& step = script->steps_[script->next_++];
    if (!step.run(dialog)) {
        // The step could not be done (reported); nothing further of the script makes sense.
        script->next_ = script->steps_.size();
        return false;
    }
    return true;
}

int ScriptedResponder::messageBox(const MessageBoxRequest& request) {
    ShownBox shown{request.owner, request.text, request.caption, request.type, 0};
    Box* match = nullptr;
    for (Box& b : boxAnswers_) {
        // The first unused entry that fits wins, so queue narrow texts before wide ones: with
        // "Save" ahead of "Save changes", a box asking "Save changes?" uses up "Save".
        if (!b.used && request.text.find(b.textContains) != std::string::npos) {
            match = &b;
            break;
        }
    }
    if (match) {
        match->used = true;
        shown.answer = match->answer;
    } else {
        shown.answer = HeadlessBackend::messageBox(request);
    }
    // The box is recorded whether the answer was queued or came from HeadlessBackend, and only now
    // because both records include the answer.
    boxes_.push_back(shown);
    events_.push_back("box " + request.caption + ": " + request.text + " -> " + std::to_string(shown.answer));
    return shown.answer;
}

bool ScriptedResponder::answerCommon(const std::string& kind, const std::string& event, const void* request,
                                     void* answer, const std::function<bool()>& fallback) {
    // Recorded before answering, so a cancelled dialog is listed too, and anything an answer
    // function causes comes after it.
    events_.push_back(event);
    Common* c = takeCommon(kind);
    // A queued answer replaces the fallback entirely: when its function returns false, that is the
    // result and HeadlessBackend is not asked.
    return c ? c->answer(request, answer) : fallback();
}

bool ScriptedResponder::fileDialog(const FileDialogRequest& request, FileDialogAnswer& answer) {
    // The request is stored on every call, also when the dialog is then cancelled, so
    // fileRequests() matches the file events one for one.
    fileRequests_.push_back(request);
    // Open and save dialogs differ in the event text but share the kind "file", so one queue
    // serves both.
    return answerCommon("file", request.save ? "file save" : "file open", &request, &answer,
                        [&] { return HeadlessBackend::fileDialog(request, answer); });
}

bool ScriptedResponder::colorDialog(const ColorDialogRequest& request, ColorDialogAnswer& answer) {
    return answerCommon("color", "color", &request, &answer,
                        [&] { return HeadlessBackend::colorDialog(request, answer); });
}

bool ScriptedResponder::fontDialog(const FontDialogRequest& request, FontDialogAnswer& answer) {
    return answerCommon("font", "font", &request, &answer,
                        [&] { return HeadlessBackend::fontDialog(request, answer); });
}

bool ScriptedResponder::printDialog(const PrintDialogRequest& request, PrintDialogAnswer& answer) {
    return answerCommon("print", "print", &request, &answer,
                        [&] { return HeadlessBackend::printDialog(request, answer); });
}

bool ScriptedResponder::pageSetupDialog(const PageSetupRequest& request, PageSetupAnswer& answer) {
    return answerCommon("page", "page", &request, &answer,
                        [&] { return HeadlessBackend::pageSetupDialog(request, answer); });
}

bool ScriptedResponder::folderDialog(const FolderDialogRequest& request, std::string& folder) {
    return answerCommon("folder", "folder", &request, &folder,
                        [&] { return HeadlessBackend::folderDialog(request, folder); });
}

}  // namespace ui
