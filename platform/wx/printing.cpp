// Printing through the desktop's print system: the print dialog is the desktop's own (GTK's Unix
// print dialog), which lists the printers of the print system (CUPS) and always offers "Print to
// File". A file chosen there becomes the printer's output (PD_PRINTTOFILE, PDF or PostScript by
// the format chosen), which the printing device writes itself; for a printer, the printing device
// writes a PDF spool file and sendToPrinter hands it to the print system as a print job.
#include "platform/wx/wx_internal.h"
#include "platform/wx/text_internal.h"

#include <wx/window.h>

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace wxui::detail {

namespace {

// Cuts the text to the array and ends it with a zero: with size 32, a 40-byte name keeps its first
// 31 bytes. A size of 0 writes nothing, as size - 1 would wrap round.
void copyName(char* dest, std::size_t size, const std::string& text) {
    if (size == 0) return;
    const std::size_t n = std::min(text.size(), size - 1);
    std::memcpy(dest, text.data(), n);
    dest[n] = '\0';
}

// What the last print dialog chose, kept for the job that follows it.
struct Chosen {
    // Each non-null pointer is a reference this struct owns and clear() gives back.
    GtkPrinter* printer = nullptr;
    GtkPrintSettings* settings = nullptr;
    GtkPageSetup* pageSetup = nullptr;

    // Takes a reference of its own to each object, so the caller still releases what it holds. The
    // old references go first: an object already stored here must be held by the caller too.
    void set(GtkPrinter* p, GtkPrintSettings* s, GtkPageSetup* ps) {
        clear();
        printer = p ? GTK_PRINTER(g_object_ref(p)) : nullptr;
        settings = s ? GTK_PRINT_SETTINGS(g_object_ref(s)) : nullptr;
        pageSetup = ps ? GTK_PAGE_SETUP(g_object_ref(ps)) : nullptr;
    }
    void clear() {
        if (printer) g_object_unref(printer);
        if (settings) g_object_unref(settings);
        if (pageSetup) g_object_unref(pageSetup);
        printer = nullptr;
        settings = nullptr;
        pageSetup = nullptr;
    }
};

// One choice for the whole process: printDialog writes it, sendToPrinter reads it, and a later
// accepted dialog replaces it.
Chosen& chosen() {
    static Chosen c;
    return c;
}

// The owner's widget may sit inside a window, so the climb goes to the top. GTK returns the
// topmost widget even when it is no window, hence the check; null gives a dialog without a parent.
GtkWindow* parentWindow(HWND owner) {
    wxWindow* w = nativeOwner(owner);
    GtkWidget* widget = w ? static_cast<GtkWidget*>(w->GetHandle()) : nullptr;
    if (!widget) return nullptr;
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    return GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
}

// The file a "Print to File" printer writes, as the file system's bytes; "" for none.
std::string outputFile(GtkPrintSettings* settings) {
    const gchar* uri = gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_URI);
    if (!uri || !*uri) return {};
    gchar* path = g_filename_from_uri(uri, nullptr, nullptr);
    std::string out = path ? path : "";
    g_free(path);
    return out;
}

// Lives on the heap because jobSent needs the path after sendToPrinter has returned; freeSendState
// deletes it when the job lets go of it.
struct SendState {
    std::string file;
};

// Runs when the sending has ended, well or badly, and removes the spool file in both cases. Until
// then the file must stay on disk.
void jobSent(GtkPrintJob*, gpointer data, const GError* error) {
    auto* state = static_cast<SendState*>(data);
    if (error) std::fprintf(stderr, "printing: the print system refused the job: %s\n", error->message);
    ::unlink(state->file.c_str());
}

void freeSendState(gpointer data) { delete static_cast<SendState*>(data); }

struct FindState {
    std::string name;
    GtkPrinter* found = nullptr;
};

// The enumeration only lends the printer, so a match takes a reference, which sendToPrinter
// releases.
gboolean findPrinter(GtkPrinter* printer, gpointer data) {
    auto* state = static_cast<FindState*>(data);
    if (state->name == gtk_printer_get_name(printer)) {
        state->found = GTK_PRINTER(g_object_ref(printer));
        return TRUE;  // stop
    }
    return FALSE;
}

}  // namespace

// Turns the request into GTK settings, runs the dialog modally and turns its settings back into
// the answer. Cancelling returns false and leaves both the answer and the stored choice as they
// were.
bool printDialog(const ui::PrintDialogRequest& request, ui::PrintDialogAnswer& answer) {
    GtkWidget* dialog = gtk_print_unix_dialog_new("Print", parentWindow(request.owner));
    auto* unix = GTK_PRINT_UNIX_DIALOG(dialog);
    int caps = GTK_PRINT_CAPABILITY_GENERATE_PDF | GTK_PRINT_CAPABILITY_GENERATE_PS | GTK_PRINT_CAPABILITY_COPIES |
               GTK_PRINT_CAPABILITY_COLLATE;
    if (!(request.flags & PD_NOPAGENUMS)) caps |= GTK_PRINT_CAPABILITY_PAGE_SET;
    gtk_print_unix_dialog_set_manual_capabilities(unix, static_cast<GtkPrintCapabilities>(caps));
    // -1 tells GTK there is no current page, so that choice cannot be picked.
    gtk_print_unix_dialog_set_current_page(unix, -1);

    GtkPrintSettings* start = gtk_print_settings_new();
    if (request.devNames.device[0]) gtk_print_settings_set_printer(start, request.devNames.device);
    gtk_print_settings_set_n_copies(start, std::max(request.copies, 1));
    gtk_print_settings_set_collate(start, (request.flags & PD_COLLATE) != 0);
    if ((request.flags & PD_PAGENUMS) && !(request.flags & PD_NOPAGENUMS)) {
        // GTK counts pages from 0 and the request from 1: pages 3 to 5 become {2, 4}. An end
        // before the start is raised to it, so 5 to 3 becomes {4, 4}.
        GtkPageRange range{std::max(request.fromPage, 1) - 1, std::max(request.toPage, request.fromPage) - 1};
        gtk_print_settings_set_print_pages(start, GTK_PRINT_PAGES_RANGES);
        gtk_print_settings_set_page_ranges(start, &range, 1);
    }
    const std::string previous = request.devNames.output;
    // g_filename_to_uri takes absolute paths only, so any other output name is left out.
    if (!previous.empty() && previous[0] == '/') {
        if (gchar* uri = g_filename_to_uri(previous.c_str(), nullptr, nullptr)) {
            gtk_print_settings_set(start, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
            g_free(uri);
        }
    }
    gtk_print_unix_dialog_set_settings(unix, start);
    g_object_unref(start);

    const gint response = gtk_dialog_run(GTK_DIALOG(dialog));
    // Only hidden for now: the getters below still read the dialog, which is destroyed once
    // everything is taken from it.
    gtk_widget_hide(dialog);
    if (response != GTK_RESPONSE_OK) {
        gtk_widget_destroy(dialog);
        return false;
    }
    // The printer and the page setup stay the dialog's own, while the settings come as a new
    // reference that is released below.
    GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(unix);
    GtkPrintSettings* settings = gtk_print_unix_dialog_get_settings(unix);
    GtkPageSetup* pageSetup = gtk_print_unix_dialog_get_page_setup(unix);

    answer.flags = 0;
    if (gtk_print_settings_get_print_pages(settings) == GTK_PRINT_PAGES_RANGES) {
        gint count = 0;
        GtkPageRange* ranges = gtk_print_settings_get_page_ranges(settings, &count);
        // The answer has room for one range, so "1-3, 7" comes back as pages 1 to 3.
        if (count > 0) {
            answer.flags |= PD_PAGENUMS;
            answer.fromPage = ranges[0].start + 1;
            answer.toPage = ranges[0].end + 1;
        }
        g_free(ranges);
    }
    if (gtk_print_settings_get_collate(settings)) answer.flags |= PD_COLLATE;
    answer.copies = std::max(gtk_print_settings_get_n_copies(settings), 1);
    // Copying the request first keeps the fields the dialog does not set. The old output name is
    // cleared, or it would pass for a file chosen this time.
    answer.devMode = request.devMode;
    answer.devNames = request.devNames;
    answer.devNames.output[0] = '\0';
    const std::string name = printer ? gtk_printer_get_name(printer) : "";
    copyName(answer.devNames.device, sizeof answer.devNames.device, name);
    copyName(answer.devMode.dmDeviceName, sizeof answer.devMode.dmDeviceName, name);
    if (pageSetup) {
        answer.devMode.dmOrientation = gtk_page_setup_get_orientation(pageSetup) == GTK_PAGE_ORIENTATION_LANDSCAPE
                                           ? DMORIENT_LANDSCAPE
                                           : DMORIENT_PORTRAIT;
        // Paper sizes are in tenths of a millimetre, rounded by the added half: 104.78 mm gives
        // 1048.
        answer.devMode.dmPaperWidth =
            static_cast<short>(gtk_page_setup_get_paper_width(pageSetup, GTK_UNIT_MM) * 10 + 0.5);
        answer.devMode.dmPaperLength =
            static_cast<short>(gtk_page_setup_get_paper_height(pageSetup, GTK_UNIT_MM) * 10 + 0.5);
        answer.devMode.dmFields |= DM_ORIENTATION | DM_PAPERWIDTH | DM_PAPERLENGTH;
    }
    // "Print to File" (a printer of the print system's own that writes a file): the file named
    // there, with the format's extension, is the output.
    const std::string file = printer && gtk_printer_is_virtual(printer) ? outputFile(settings) : std::string();
    if (!file.empty()) {
        answer.flags |= PD_PRINTTOFILE;
        copyName(answer.devNames.output, sizeof answer.devNames.output, file);
        chosen().clear();
    } else {
        chosen().set(printer, settings, pageSetup);
    }
    g_object_unref(settings);
    gtk_widget_destroy(dialog);
    return true;
}

// True means the job was handed over, not printed; a later refusal reaches only jobSent. On false
// the spool file is still there, for the caller to deal with.
bool sendToPrinter(const std::string& printerName, const std::string& file, const std::string& title) {
    Chosen& c = chosen();
    GtkPrinter* printer = nullptr;
    if (c.printer && printerName == gtk_printer_get_name(c.printer)) {
        printer = GTK_PRINTER(g_object_ref(c.printer));
    } else {
        FindState state{printerName, nullptr};
        // The TRUE makes the call wait until the search is over, which it must, as the state it
        // fills is on this stack.
        gtk_enumerate_printers(findPrinter, &state, nullptr, TRUE);
        printer = state.found;
    }
    if (!printer) return false;
    GtkPrintSettings* settings = c.settings ? gtk_print_settings_copy(c.settings) : gtk_print_settings_new();
    GtkPageSetup* pageSetup = c.pageSetup ? gtk_page_setup_copy(c.pageSetup) : gtk_page_setup_new();
    // The spool file holds every copy and page already.
    gtk_print_settings_set_n_copies(settings, 1);
    // A range kept from the dialog would be applied a second time: pages 3 to 5 make a three-page
    // file, of which only the last page would then print.
    gtk_print_settings_set_print_pages(settings, GTK_PRINT_PAGES_ALL);
    const std::string jobTitle = plat::utf8ForScreen(title.empty() ? std::string("Kelbor") : title);
    GtkPrintJob* job = gtk_print_job_new(jobTitle.c_str(), printer, settings, pageSetup);
    g_object_unref(settings);
    g_object_unref(pageSetup);
    g_object_unref(printer);
    GError* error = nullptr;
    if (!gtk_print_job_set_source_file(job, file.c_str(), &error)) {
        if (error) g_error_free(error);
        g_object_unref(job);
        return false;
    }
    gtk_print_job_send(job, jobSent, new SendState{file}, freeSendState);
    g_object_unref(job);  // the print system holds the job while it sends it
    return true;
}

}  // namespace wxui::detail
