// Message boxes and the common dialogs as the desktop's own (GTK) dialogs. Each takes the ui
// layer's normalised request and fills its answer; the ui layer checks the answer and writes it
// back into the caller's records. Texts are converted at this edge; file and folder paths are the
// file system's bytes and pass unconverted.
#include "platform/wx/wx_internal.h"
#include "platform/wx/presentation.h"
#include "platform/wx/text_internal.h"

#include "platform/gfx/device.h"

#include <wx/colordlg.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/fontdlg.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/printdlg.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <cstring>

namespace wxui::detail {

namespace {

wxString pathToWx(const std::string& path) { return wxString::FromUTF8(displayPath(path)); }

std::string pathFromWx(const wxString& s) {
    const wxScopedCharBuffer b = s.fn_str();
    return std::string(b.data(), b.length());
}

void copyText(char* dest, std::size_t size, const std::string& text) {
    if (size == 0) return;
    const std::size_t n = std::min(text.size(), size - 1);
    std::memcpy(dest, text.data(), n);
    dest[n] = '\0';
}

// "&Retry" style labels for the toolkit's buttons.
wxString buttonLabel(int id) {
    switch (id) {
    case IDOK: return "&OK";
    case IDCANCEL: return "&Cancel";
    case IDABORT: return "&Abort";
    case IDRETRY: return "&Retry";
    case IDIGNORE: return "&Ignore";
    case IDYES: return "&Yes";
    case IDNO: return "&No";
    case IDTRYAGAIN: return "&Try Again";
    case IDCONTINUE: return "&Continue";
    default: return "OK";
    }
}

struct PaperPair {
    short ours;
    wxPaperSize theirs;
};
constexpr PaperPair kPapers[] = {{DMPAPER_A4, wxPAPER_A4},
                                 {DMPAPER_A3, wxPAPER_A3},
                                 {DMPAPER_LETTER, wxPAPER_LETTER},
                                 {DMPAPER_LEGAL, wxPAPER_LEGAL}};

void devModeToPrintData(const DEVMODE& dm, const DEVNAMES& dn, wxPrintData& pd) {
    pd.SetPrinterName(toWx(dn.device));
    pd.SetOrientation(dm.dmOrientation == DMORIENT_LANDSCAPE ? wxLANDSCAPE : wxPORTRAIT);
    for (const auto& p : kPapers) {
        if (p.ours == dm.dmPaperSize) pd.SetPaperId(p.theirs);
    }
    pd.SetColour(dm.dmColor != DMCOLOR_MONOCHROME);
    pd.SetNoCopies(std::max<short>(dm.dmCopies, 1));
}

void printDataToDevMode(const wxPrintData& pd, DEVMODE& dm, DEVNAMES& dn) {
    const std::string printer = fromWx(pd.GetPrinterName());
    if (!printer.empty()) {
        copyText(dn.device, sizeof dn.device, printer);
        copyText(dm.dmDeviceName, sizeof dm.dmDeviceName, printer);
    }
    dm.dmOrientation = pd.GetOrientation() == wxLANDSCAPE ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    for (const auto& p : kPapers) {
        if (p.theirs == pd.GetPaperId()) dm.dmPaperSize = p.ours;
    }
    dm.dmColor = pd.GetColour() ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
    dm.dmFields |= DM_ORIENTATION | DM_PAPERSIZE | DM_COLOR;
}

int screenDpi() {
    HDC dc = plat::gfx::createScreenDC();
    const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc) DeleteDC(dc);
    return dpi > 0 ? dpi : 96;
}

// A message's text as the screen can show it: no line longer than kBoxColumns characters (a longer
// one is broken after a separator near its end, or at the limit), a line of more than
// kLongestLine characters (a path of thousands) shortened in its middle, and at most kBoxLines
// lines (the middle ones left out). The box then fits any screen, whatever the text holds.
constexpr std::size_t kBoxColumns = 100;
constexpr std::size_t kLongestLine = 400;
constexpr std::size_t kBoxLines = 30;
const std::string kLeftOut = "\xE2\x80\xA6";  // the ellipsis

std::size_t utf8Start(const std::string& s, std::size_t at) {
    while (at > 0 && at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) --at;
    return at;
}

std::vector<std::string> fittedLines(std::string line) {
    if (line.size() > kLongestLine) {
        const std::size_t head = utf8Start(line, kLongestLine / 2);
        const std::size_t tail = utf8Start(line, line.size() - kLongestLine / 2 + kLeftOut.size());
        line = line.substr(0, head) + kLeftOut + line.substr(tail);
    }
    std::vector<std::string> out;
    while (line.size() > kBoxColumns) {
        std::size_t cut = line.find_last_of(" /\\", kBoxColumns - 1);
        cut = cut == std::string::npos || cut < kBoxColumns * 2 / 3 ? utf8Start(line, kBoxColumns) : cut + 1;
        if (cut == 0) cut = kBoxColumns;
        out.push_back(line.substr(0, cut));
        line.erase(0, cut);
    }
    out.push_back(line);
    return out;
}

// A message box's text is there to be read. wxWidgets makes the box's text selectable, and so able
// to take the keyboard (Tab, Shift+Tab or a click puts a caret in it), and the toolkit's caret keys
// there are not safe: Ctrl+Right after the last word of a text that ends in a full stop or a
// question mark, as nearly every message does, puts the caret past the text's end, and the caret's
// next drawing or arrow key meets a toolkit critical (which ends the program where criticals are
// fatal). As plain text it never has the keyboard: Tab and the arrows move between the buttons,
// and the buttons' letters, Return and Escape answer as before.
gboolean plainMessageText(GSignalInvocationHint*, guint, const GValue* values, gpointer) {
    auto* object = static_cast<GObject*>(g_value_get_object(&values[0]));
    if (!GTK_IS_MESSAGE_DIALOG(object)) return TRUE;
    GtkWidget* area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(object));
    gtk_container_forall(
        GTK_CONTAINER(area),
        [](GtkWidget* child, gpointer) {
            if (GTK_IS_LABEL(child)) gtk_label_set_selectable(GTK_LABEL(child), FALSE);
        },
        nullptr);
    return TRUE;  // stays for every box
}

}  // namespace

std::string fitMessageText(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t from = 0;;) {
        const std::size_t end = text.find('\n', from);
        for (std::string& l : fittedLines(text.substr(from, end == std::string::npos ? std::string::npos : end - from)))
            lines.push_back(std::move(l));
        if (end == std::string::npos) break;
        from = end + 1;
    }
    if (lines.size() > kBoxLines) {
        const std::size_t keepHead = kBoxLines / 2, keepTail = kBoxLines - keepHead - 1;
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(keepHead),
                    lines.end() - static_cast<std::ptrdiff_t>(keepTail));
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(keepHead), kLeftOut);
    }
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
    return out;
}

int messageBox(const ui::MessageBoxRequest& request) {
    const std::vector<int> buttons = ui::messageBoxButtons(request.type);
    const int def = ui::messageBoxDefault(request.type);
    long style = wxCENTRE;
    switch (request.type & MB_ICONMASK) {
    case MB_ICONHAND: style |= wxICON_ERROR; break;
    case MB_ICONQUESTION: style |= wxICON_QUESTION; break;
    case MB_ICONEXCLAMATION: style |= wxICON_WARNING; break;
    case MB_ICONASTERISK: style |= wxICON_INFORMATION; break;
    default: style |= wxICON_NONE; break;
    }
    // One, two or three buttons: OK; OK and Cancel; Yes, No and Cancel, relabelled as the type asks.
    if (buttons.size() <= 1) {
        style |= wxOK;
    } else if (buttons.size() == 2) {
        style |= wxOK | wxCANCEL;
        if (def == buttons[1]) style |= wxCANCEL_DEFAULT;
    } else {
        style |= wxYES_NO | wxCANCEL;
        if (def == buttons[1]) style |= wxNO_DEFAULT;
        if (def == buttons[2]) style |= wxCANCEL_DEFAULT;
    }
    const std::string caption = request.caption.empty() ? std::string("Error") : request.caption;
    // The box's text is made plain as the box is mapped, before any key can reach it.
    static const gulong plainText =
        g_signal_add_emission_hook(g_signal_lookup("map", GTK_TYPE_WIDGET), 0, plainMessageText, nullptr, nullptr);
    (void)plainText;
    wxMessageDialog box(nativeOwner(request.owner), toWx(fitMessageText(request.text)), toWx(caption), style);
    if (buttons.size() == 1) {
        box.SetOKLabel(buttonLabel(buttons[0]));
    } else if (buttons.size() == 2) {
        box.SetOKCancelLabels(buttonLabel(buttons[0]), buttonLabel(buttons[1]));
    } else if (buttons.size() >= 3) {
        box.SetYesNoCancelLabels(buttonLabel(buttons[0]), buttonLabel(buttons[1]), buttonLabel(buttons[2]));
    }
    const int r = box.ShowModal();
    if (buttons.empty()) return IDOK;
    switch (r) {
    case wxID_OK:
    case wxID_YES: return buttons[0];
    case wxID_NO: return buttons.size() > 1 ? buttons[1] : buttons[0];
    default:
        // Cancel, or the box closed: the last button (Cancel where there is one).
        return buttons.back();
    }
}

namespace {

// A file or folder chooser is ended only once the toolkit has run the work it still has queued for
// it. The chooser sets a short timer of its own as the user types a name, and a question it puts
// to the file system (started by Return, or by a folder change) keeps the chooser itself alive
// past the dialog's end; the dialog's end takes its file list and fields away but not that timer,
// which then runs on the list gone (a toolkit critical, which ends the program where criticals are
// fatal). So an ended chooser is kept, hidden and no longer answering the program, and ended
// from the loop once that work has run. An answer of the file system still on its way (a folder's
// listing finishing) is not queued on any of the chooser's widgets and would reach a file list
// gone as well: the chooser is kept a second at least, far longer than a local answer takes.
bool hasQueuedWork(GtkWidget* widget) {
    if (g_main_context_find_source_by_user_data(nullptr, widget)) return true;
    bool queued = false;
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(
            GTK_CONTAINER(widget),
            [](GtkWidget* child, gpointer data) {
                if (hasQueuedWork(child)) *static_cast<bool*>(data) = true;
            },
            &queued);
    return queued;
}

struct EndingChooser {
    wxWeakRef<wxDialog> dialog;
    int checks = 0;
};

gboolean endChooserWhenIdle(gpointer data) {
    auto* ending = static_cast<EndingChooser*>(data);
    wxDialog* dialog = ending->dialog.get();
    // Gone already (its owner window closed and took it along); or its work has run; or work that
    // never ends (a hidden chooser should have none): the dialog goes after about ten seconds.
    if (dialog) {
        auto* native = static_cast<GtkWidget*>(dialog->GetHandle());
        const int checks = ++ending->checks;
        const bool waiting = checks < 20 || (native && hasQueuedWork(native));
        if (waiting && checks < 200) return G_SOURCE_CONTINUE;
        delete dialog;
    }
    delete ending;
    return G_SOURCE_REMOVE;
}

void endChooser(wxDialog* dialog) {
    auto* native = static_cast<GtkWidget*>(dialog->GetHandle());
    if (!native) {
        delete dialog;
        return;
    }
    dialog->Hide();
    // The window the dialog was shown over may close before the kept dialog ends: the dialog is no
    // longer its child, so neither takes the other along.
    if (wxWindow* owner = dialog->GetParent()) owner->RemoveChild(dialog);
    gtk_window_set_transient_for(GTK_WINDOW(native), nullptr);
    // The program has its answer: a late answer of the chooser (a question to the file system
    // finishing) no longer reaches it.
    g_signal_handlers_disconnect_by_data(native, dialog);
    auto* ending = new EndingChooser;
    ending->dialog = dialog;
    g_timeout_add(50, endChooserWhenIdle, ending);
}

// The chooser's path bar (the buttons of the folders above the one shown) looks up the icons of
// its home and desktop buttons on the file system in the background, and forgets them and looks
// them up again each time its look or its screen changes: as the chooser's window loses the
// keyboard, as the dialog ends and its widgets are taken apart. A button that goes before its
// icon comes back (the bar showing another folder, the dialog ended) leaves the answer to an image
// gone (a toolkit critical, which ends the program where criticals are fatal). The icons are
// looked up once for each bar, on its first change of look or screen, and again only when the
// desktop's icon theme changes: the bar's other changes of look and screen leave the icons it has.
using StyleUpdated = void (*)(GtkWidget*);
using ScreenChanged = void (*)(GtkWidget*, GdkScreen*);
StyleUpdated pathBarStyleUpdated = nullptr;
ScreenChanged pathBarScreenChanged = nullptr;
GtkWidgetClass* pathBarParent = nullptr;

// True the first time for a bar: its icons are to be looked up.
bool firstLookOfBar(GtkWidget* bar) {
    if (g_object_get_data(G_OBJECT(bar), "kelbor-bar-icons")) return false;
    g_object_set_data(G_OBJECT(bar), "kelbor-bar-icons", bar);
    return true;
}

void barStyleUpdated(GtkWidget* bar) {
    if (firstLookOfBar(bar)) return pathBarStyleUpdated(bar);
    if (pathBarParent->style_updated) pathBarParent->style_updated(bar);
}

void barScreenChanged(GtkWidget* bar, GdkScreen* previous) {
    if (firstLookOfBar(bar)) return pathBarScreenChanged(bar, previous);
    if (pathBarParent->screen_changed) pathBarParent->screen_changed(bar, previous);
}

// Once the toolkit has made a chooser (and with it the path bar's kind).
void keepPathBarIcons() {
    static bool kept = false;
    const GType bar = kept ? 0 : g_type_from_name("GtkPathBar");
    if (!bar) return;
    kept = true;
    auto* barClass = GTK_WIDGET_CLASS(g_type_class_ref(bar));  // kept for the program's life
    pathBarParent = GTK_WIDGET_CLASS(g_type_class_peek_parent(barClass));
    if (barClass->style_updated && barClass->style_updated != barStyleUpdated) {
        pathBarStyleUpdated = barClass->style_updated;
        barClass->style_updated = barStyleUpdated;
    }
    if (barClass->screen_changed && barClass->screen_changed != barScreenChanged) {
        pathBarScreenChanged = barClass->screen_changed;
        barClass->screen_changed = barScreenChanged;
    }
}

// The file dialog's answer to the chooser, in place of wxWidgets' own. The desktop's dialog answers
// a press of Open from the keyboard a moment after the press (and Return on a name typed once the
// file system has said the file is there), and by then the user may have gone to its search, where
// nothing is selected: an Open that names no file on the disk. wxWidgets tested the file's name it
// was given, none, for being there (a toolkit critical, which ends the program where criticals are
// fatal). Such an Open is refused and the dialog stays, as it does for an Open the desktop itself
// finds no file for. Otherwise the answer is wxWidgets' own: a file that must be there and is not
// is named in its box and the dialog stays; the dialog ends with OK, or Cancel for any other answer.
void onFileResponse(GtkDialog* native, gint response, gpointer data) {
    auto* dialog = static_cast<wxFileDialog*>(data);
    if (response == GTK_RESPONSE_ACCEPT) {
        gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(native));
        if (!name) return;
        const bool mustExist = (dialog->GetWindowStyle() & wxFD_FILE_MUST_EXIST) != 0;
        const bool there = !mustExist || g_file_test(name, G_FILE_TEST_EXISTS);
        g_free(name);
        if (!there) {
            wxMessageDialog box(dialog, _("Please choose an existing file."), _("Error"), wxOK | wxICON_ERROR);
            box.ShowModal();
            return;
        }
    }
    wxCommandEvent event(wxEVT_BUTTON, response == GTK_RESPONSE_ACCEPT ? wxID_OK : wxID_CANCEL);
    event.SetEventObject(dialog);
    dialog->HandleWindowEvent(event);
}

// Puts onFileResponse in the place of wxWidgets' answer, both connected with the dialog as their
// data (so that the dialog's end disconnects it); wxWidgets' stays when it is not found.
void answerFileDialog(wxFileDialog& dlg) {
    auto* native = static_cast<GtkWidget*>(dlg.GetHandle());
    if (!native || !GTK_IS_FILE_CHOOSER(native)) return;
    const guint response = g_signal_lookup("response", GTK_TYPE_DIALOG);
    const GSignalMatchType match = static_cast<GSignalMatchType>(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_DATA);
    if (g_signal_handlers_disconnect_matched(native, match, response, 0, nullptr, nullptr, &dlg) == 0) return;
    g_signal_connect(native, "response", G_CALLBACK(onFileResponse), &dlg);
}

}  // namespace

bool fileDialog(const ui::FileDialogRequest& request, ui::FileDialogAnswer& answer) {
    wxString wildcard;
    for (const auto& [description, patterns] : request.filters) {
        if (!wildcard.empty()) wildcard += "|";
        wildcard += toWx(description) + "|" + toWx(patterns);
    }
    if (wildcard.empty()) wildcard = "*";
    long style = request.save ? wxFD_SAVE : wxFD_OPEN;
    if (request.save && (request.flags & OFN_OVERWRITEPROMPT)) style |= wxFD_OVERWRITE_PROMPT;
    if (!request.save && (request.flags & OFN_FILEMUSTEXIST)) style |= wxFD_FILE_MUST_EXIST;
    if (request.flags & OFN_FORCESHOWHIDDEN) style |= wxFD_SHOW_HIDDEN;
    auto* dlg = new wxFileDialog(nativeOwner(request.owner), toWx(request.title), pathToWx(request.initialFolder),
                                 pathToWx(request.fileName), wildcard, style);
    if (!request.filters.empty())
        dlg->SetFilterIndex(std::clamp<int>(request.filterIndex - 1, 0, static_cast<int>(request.filters.size()) - 1));
    answerFileDialog(*dlg);
    keepPathBarIcons();
    const bool chosen = dlg->ShowModal() == wxID_OK;
    if (chosen) {
        answer.path = pathFromWx(dlg->GetPath());
        answer.filterIndex = request.filters.empty() ? 0 : dlg->GetFilterIndex() + 1;
        answer.readOnly = false;
    }
    endChooser(dlg);
    return chosen && !answer.path.empty();
}

bool colorDialog(const ui::ColorDialogRequest& request, ui::ColorDialogAnswer& answer) {
    wxColourData data;
    data.SetChooseFull((request.flags & CC_FULLOPEN) != 0);
    data.SetColour(wxColour(GetRValue(request.initial), GetGValue(request.initial), GetBValue(request.initial)));
    for (int i = 0; i < 16; ++i) {
        const COLORREF c = request.custom[static_cast<std::size_t>(i)];
        data.SetCustomColour(i, wxColour(GetRValue(c), GetGValue(c), GetBValue(c)));
    }
    wxColourDialog dlg(nativeOwner(request.owner), &data);
    if (dlg.ShowModal() != wxID_OK) return false;
    const wxColourData& out = dlg.GetColourData();
    const wxColour c = out.GetColour();
    answer.color = RGB(c.Red(), c.Green(), c.Blue());
    for (int i = 0; i < 16; ++i) {
        const wxColour k = out.GetCustomColour(i);
        answer.custom[static_cast<std::size_t>(i)] =
            k.IsOk() ? RGB(k.Red(), k.Green(), k.Blue()) : request.custom[static_cast<std::size_t>(i)];
    }
    return true;
}

bool fontDialog(const ui::FontDialogRequest& request, ui::FontDialogAnswer& answer) {
    const int dpi = screenDpi();
    const LOGFONT& lf = request.font;
    int points = 10;
    if (lf.lfHeight < 0) points = std::max(1, static_cast<int>((-lf.lfHeight * 72 + dpi / 2) / dpi));
    else if (lf.lfHeight > 0) points = std::max(1, static_cast<int>((lf.lfHeight * 72 * 9 / 10 + dpi / 2) / dpi));
    wxFontInfo info(points);
    if (lf.lfFaceName[0]) info.FaceName(toWx(lf.lfFaceName));
    info.Bold(lf.lfWeight >= FW_BOLD)
        .Italic(lf.lfItalic != 0)
        .Underlined(lf.lfUnderline != 0)
        .Strikethrough(lf.lfStrikeOut != 0);
    wxFontData data;
    data.SetInitialFont(wxFont(info));
    data.EnableEffects((request.flags & CF_EFFECTS) != 0);
    data.SetColour(wxColour(GetRValue(request.color), GetGValue(request.color), GetBValue(request.color)));
    if ((request.flags & CF_LIMITSIZE) && request.sizeMax >= request.sizeMin)
        data.SetRange(request.sizeMin, request.sizeMax);
    wxFontDialog dlg(nativeOwner(request.owner), data);
    if (dlg.ShowModal() != wxID_OK) return false;
    const wxFontData& out = dlg.GetFontData();
    const wxFont f = out.GetChosenFont();
    if (!f.IsOk()) return false;
    LOGFONT chosen = lf;
    const double pt = f.GetFractionalPointSize();
    chosen.lfHeight = -static_cast<LONG>(pt * dpi / 72.0 + 0.5);
    chosen.lfWidth = 0;
    chosen.lfWeight = f.GetNumericWeight() > 0 ? f.GetNumericWeight() : FW_NORMAL;
    chosen.lfItalic = f.GetStyle() != wxFONTSTYLE_NORMAL ? 1 : 0;
    chosen.lfUnderline = f.GetUnderlined() ? 1 : 0;
    chosen.lfStrikeOut = f.GetStrikethrough() ? 1 : 0;
    copyText(chosen.lfFaceName, sizeof chosen.lfFaceName, fromWx(f.GetFaceName()));
    answer.font = chosen;
    answer.pointSize = static_cast<int>(pt * 10.0 + 0.5);
    const wxColour c = out.GetColour();
    answer.color = c.IsOk() ? RGB(c.Red(), c.Green(), c.Blue()) : request.color;
    return true;
}

bool pageSetupDialog(const ui::PageSetupRequest& request, ui::PageSetupAnswer& answer) {
    auto mm = [](LONG thou) { return static_cast<int>((thou * 254 + 5000) / 10000); };
    auto thou = [](int millimetres) { return static_cast<LONG>((millimetres * 10000 + 127) / 254); };
    wxPageSetupDialogData data;
    devModeToPrintData(request.devMode, request.devNames, data.GetPrintData());
    data.SetMarginTopLeft(wxPoint(mm(request.margins.left), mm(request.margins.top)));
    data.SetMarginBottomRight(wxPoint(mm(request.margins.right), mm(request.margins.bottom)));
    data.SetMinMarginTopLeft(wxPoint(mm(request.minMargins.left), mm(request.minMargins.top)));
    data.SetMinMarginBottomRight(wxPoint(mm(request.minMargins.right), mm(request.minMargins.bottom)));
    data.EnableMargins(!(request.flags & PSD_DISABLEMARGINS));
    data.EnableOrientation(!(request.flags & PSD_DISABLEORIENTATION));
    data.EnablePaper(!(request.flags & PSD_DISABLEPAPER));
    data.EnablePrinter(!(request.flags & PSD_DISABLEPRINTER));
    wxPageSetupDialog dlg(nativeOwner(request.owner), &data);
    if (dlg.ShowModal() != wxID_OK) return false;
    wxPageSetupDialogData out = dlg.GetPageSetupDialogData();
    answer.devMode = request.devMode;
    answer.devNames = request.devNames;
    printDataToDevMode(out.GetPrintData(), answer.devMode, answer.devNames);
    const wxPoint tl = out.GetMarginTopLeft(), br = out.GetMarginBottomRight();
    answer.margins = RECT{thou(tl.x), thou(tl.y), thou(br.x), thou(br.y)};
    return true;
}

namespace {

// The folder dialog's answer, taken in place of wxWidgets' own. The desktop's dialog answers a
// press of Open from the keyboard a moment after the press, and by then the user may have gone to
// its search with nothing selected: an Open that names no folder. wxWidgets
// reads the first of the folders named regardless and the program ended there. Such an Open is
// refused (the dialog stays, as it does for an Open the desktop itself finds no folder for).
struct FolderAnswer {
    wxDirDialog* dialog = nullptr;
    std::string folder;
};

void onFolderResponse(GtkDialog* native, gint response, gpointer data) {
    auto* answer = static_cast<FolderAnswer*>(data);
    if (response != GTK_RESPONSE_ACCEPT) {
        answer->dialog->EndModal(wxID_CANCEL);
        return;
    }
    gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(native));
    if (!name) return;
    answer->folder = name;
    g_free(name);
    answer->dialog->EndModal(wxID_OK);
}

// Puts onFolderResponse in the place of wxWidgets' answer (connected with the dialog as its data);
// false when that answer is not found, and wxWidgets' stays.
bool answerFolderDialog(wxDirDialog& dlg, FolderAnswer& answer) {
    auto* native = static_cast<GtkWidget*>(dlg.GetHandle());
    if (!native || !GTK_IS_DIALOG(native)) return false;
    const guint response = g_signal_lookup("response", GTK_TYPE_DIALOG);
    const GSignalMatchType match = static_cast<GSignalMatchType>(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_DATA);
    if (g_signal_handlers_disconnect_matched(native, match, response, 0, nullptr, nullptr, &dlg) == 0) return false;
    answer.dialog = &dlg;
    g_signal_connect(native, "response", G_CALLBACK(onFolderResponse), &answer);
    return true;
}

}  // namespace

bool folderDialog(const ui::FolderDialogRequest& request, std::string& folder) {
    long style = wxDD_DEFAULT_STYLE;
    if (!(request.flags & BIF_EDITBOX)) style |= wxDD_DIR_MUST_EXIST;
    const std::string start = request.initialFolder.empty() ? request.root : request.initialFolder;
    auto* dlg = new wxDirDialog(nativeOwner(request.owner),
                                toWx(request.title.empty() ? std::string("Choose a folder") : request.title),
                                pathToWx(start), style);
    FolderAnswer answer;
    const bool ours = answerFolderDialog(*dlg, answer);
    keepPathBarIcons();
    const bool chosen = dlg->ShowModal() == wxID_OK;
    if (chosen) folder = ours ? answer.folder : pathFromWx(dlg->GetPath());
    // The answer connected to the dialog is this function's: disconnected before the dialog may
    // outlive it.
    if (auto* native = static_cast<GtkWidget*>(dlg->GetHandle())) g_signal_handlers_disconnect_by_data(native, &answer);
    endChooser(dlg);
    if (!chosen) return false;
    if (!request.root.empty() && request.root != "/") {
        // The user cannot leave the root the program gave.
        const std::string& root = request.root;
        const bool inside = folder.compare(0, root.size(), root) == 0 &&
                            (folder.size() == root.size() || root.back() == '/' || folder[root.size()] == '/');
        if (!inside) return false;
    }
    return !folder.empty();
}

}  // namespace wxui::detail

namespace wxui {

namespace {

GtkWidget* chooserIn(GtkWidget* widget) {
    if (GTK_IS_FILE_CHOOSER_WIDGET(widget)) return widget;
    GtkWidget* found = nullptr;
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(
            GTK_CONTAINER(widget),
            [](GtkWidget* child, gpointer data) {
                auto** out = static_cast<GtkWidget**>(data);
                if (!*out) *out = chooserIn(child);
            },
            &found);
    return found;
}

struct HeldChooser {
    GtkWidget* chooser = nullptr;
    bool ended = false;
};
int choosersLetGo = 0;

gboolean letChooserGo(gpointer data) {
    auto* held = static_cast<HeldChooser*>(data);
    if (!held->ended || detail::hasQueuedWork(held->chooser)) return G_SOURCE_CONTINUE;
    g_object_unref(held->chooser);
    delete held;
    ++choosersLetGo;
    return G_SOURCE_REMOVE;
}

// Takes the chooser of a file dialog as the dialog is mapped, before the user can reach it.
gboolean holdOnMap(GSignalInvocationHint*, guint, const GValue* values, gpointer) {
    auto* object = static_cast<GObject*>(g_value_get_object(&values[0]));
    if (!GTK_IS_FILE_CHOOSER_DIALOG(object)) return TRUE;
    GtkWidget* chooser = chooserIn(GTK_WIDGET(object));
    if (!chooser || g_object_get_data(G_OBJECT(chooser), "kelbor-held")) return TRUE;
    g_object_set_data(G_OBJECT(chooser), "kelbor-held", chooser);
    auto* held = new HeldChooser;
    held->chooser = GTK_WIDGET(g_object_ref(chooser));
    g_signal_connect(chooser, "destroy",
                     G_CALLBACK(+[](GtkWidget*, gpointer data) { static_cast<HeldChooser*>(data)->ended = true; }),
                     held);
    g_timeout_add(50, letChooserGo, held);
    return TRUE;
}

}  // namespace

void holdFileChoosers() {
    static bool holding = false;
    if (holding || !wxui::started()) return;
    holding = true;
    g_signal_add_emission_hook(g_signal_lookup("map", GTK_TYPE_WIDGET), 0, holdOnMap, nullptr, nullptr);
}

int fileChoosersLetGo() { return choosersLetGo; }

}  // namespace wxui
