#include "editor/designview/analysis/waveformwindow.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

#include "editor/dialogs/setupdlg.h"
#include "editor/document/schematic.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/report/markertraces.h"
#include "editor/tools/ngspiceraw.h"
#include "editor/tools/tooldesc.h"
#include "editor/foundation/gui/appshell.h"
#include "platform/gfx/gdi.h"
#include "platform/ui/dialog.h"
#include "platform/ui/paint.h"

namespace {

constexpr const char* kClass = "DraftwellWaveforms";
const COLORREF kColours[] = {RGB(0, 90, 200),  RGB(200, 40, 40), RGB(0, 140, 60),  RGB(150, 60, 180),
                             RGB(210, 120, 0), RGB(0, 150, 160), RGB(120, 120, 0), RGB(90, 90, 90)};

std::string lower(std::string t) {
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
}

// The windows open, by data file: a new view of the same file replaces the old one.
std::map<HWND, std::unique_ptr<waveformView>>& views() {
    static std::map<HWND, std::unique_ptr<waveformView>> open;
    return open;
}

// Each window carries its view's address as a property, so that an entry is known for its own
// window's: a window layer started anew (a test host does that between programs) drops its
// windows without a message, and the handle of one may then name another program's window.
constexpr const char* kViewProperty = "waveformView";

bool ownsView(HWND hwnd, const waveformView* view) {
    return view && IsWindow(hwnd) && GetProp(hwnd, kViewProperty) == reinterpret_cast<HANDLE>(view);
}

// The entries whose window went without its last message are let go.
void forgetDroppedWindows() {
    for (auto it = views().begin(); it != views().end();)
        it = ownsView(it->first, it->second.get()) ? std::next(it) : views().erase(it);
}

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", v);
    return text;
}

void paint(HWND hwnd, const waveformView& view) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) return;
    RECT r;
    GetClientRect(hwnd, &r);
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &r, white);
    DeleteObject(white);
    SetBkMode(dc, TRANSPARENT);
    const int left = 70, top = 30, right = r.right - 20, bottom = r.bottom - 80;
    SetTextColor(dc, RGB(0, 0, 0));
    TextOut(dc, left, 8, view.title.c_str(), static_cast<int>(view.title.size()));
    if (right <= left + 10 || bottom <= top + 10) {
        EndPaint(hwnd, &ps);
        return;
    }
    // The ranges of the sweep and of every trace.
    auto xOf = [&](double v) { return view.logX ? std::log10(std::max(v, 1e-300)) : v; };
    double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
    if (!view.x.empty()) {
        x0 = xOf(view.x.front());
        x1 = xOf(view.x.back());
    }
    bool first = true;
    for (const waveformTrace& t : view.traces)
        for (double v : t.values) {
            if (!std::isfinite(v)) continue;
            y0 = first ? v : std::min(y0, v);
            y1 = first ? v : std::max(y1, v);
            first = false;
        }
    if (x1 == x0) x1 = x0 + 1;
    if (y1 - y0 < 1e-12 * std::max(1.0, std::fabs(y1))) {
        y0 -= 0.5;
        y1 += 0.5;
    }
    const double margin = (y1 - y0) * 0.05;
    y0 -= margin;
    y1 += margin;
    auto px = [&](double v) { return left + static_cast<int>((xOf(v) - x0) / (x1 - x0) * (right - left)); };
    auto py = [&](double v) { return bottom - static_cast<int>((v - y0) / (y1 - y0) * (bottom - top)); };

    // Grid and axes with the values at the grid lines.
    HPEN grid = CreatePen(PS_SOLID, 1, RGB(220, 220, 220));
    HPEN axis = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(dc, grid);
    for (int i = 0; i <= 5; ++i) {
        const int gx = left + (right - left) * i / 5, gy = top + (bottom - top) * i / 5;
        SelectObject(dc, grid);
        MoveToEx(dc, gx, top, nullptr);
        LineTo(dc, gx, bottom);
        MoveToEx(dc, left, gy, nullptr);
        LineTo(dc, right, gy);
        const double xv = x0 + (x1 - x0) * i / 5;
        const std::string xs = number(view.logX ? std::pow(10.0, xv) : xv);
        TextOut(dc, i == 5 ? gx - 40 : gx - 15, bottom + 4, xs.c_str(), static_cast<int>(xs.size()));
        const std::string ys = number(y1 - (y1 - y0) * i / 5);
        TextOut(dc, 4, gy - 7, ys.c_str(), static_cast<int>(ys.size()));
    }
    SelectObject(dc, axis);
    Rectangle(dc, left, top, right + 1, bottom + 1);
    const std::string xLabel = view.xName + (view.logX ? " (log)" : "");
    TextOut(dc, (left + right) / 2 - 20, bottom + 20, xLabel.c_str(), static_cast<int>(xLabel.size()));

    // The traces and their legend.
    int legendX = left;
    for (std::size_t i = 0; i < view.traces.size(); ++i) {
        const waveformTrace& t = view.traces[i];
        const COLORREF colour = kColours[i % (sizeof kColours / sizeof kColours[0])];
        HPEN pen = CreatePen(PS_SOLID, 2, colour);
        SelectObject(dc, pen);
        std::vector<POINT> points;
        for (std::size_t k = 0; k < t.values.size() && k < view.x.size(); ++k)
            if (std::isfinite(t.values[k])) points.push_back({px(view.x[k]), py(t.values[k])});
        if (points.size() > 1) Polyline(dc, points.data(), static_cast<int>(points.size()));
        MoveToEx(dc, legendX, bottom + 48, nullptr);
        LineTo(dc, legendX + 20, bottom + 48);
        SelectObject(dc, axis);
        DeleteObject(pen);
        SetTextColor(dc, colour);
        TextOut(dc, legendX + 24, bottom + 41, t.name.c_str(), static_cast<int>(t.name.size()));
        SIZE size{};
        GetTextExtentPoint32(dc, t.name.c_str(), static_cast<int>(t.name.size()), &size);
        legendX += 24 + size.cx + 20;
    }
    if (view.traces.empty()) {
        const char* none = "No traces: the data file holds none of the nets asked for.";
        TextOut(dc, left + 10, top + 10, none, static_cast<int>(std::string(none).size()));
    }
    SelectObject(dc, old);
    DeleteObject(grid);
    DeleteObject(axis);
    EndPaint(hwnd, &ps);
}

LRESULT waveformProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto it = views().find(hwnd);
    if (it != views().end() && !ownsView(hwnd, it->second.get())) it = views().end();
    if (msg == WM_PAINT && it != views().end() && it->second) {
        paint(hwnd, *it->second);
        return 0;
    }
    if (msg == WM_SIZE) InvalidateRect(hwnd, nullptr, TRUE);
    if (msg == WM_NCDESTROY && it != views().end()) views().erase(it);
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

waveformView waveformsOf(const std::vector<ngspicePlot>& plots, const std::vector<std::string>& wanted,
                         const std::string& dataFile) {
    waveformView view;
    const ngspicePlot* chosen = nullptr;
    for (const char* kind : {"Transient Analysis", "AC Analysis", "DC transfer characteristic"}) {
        for (const ngspicePlot& p : plots)
            if (p.name == kind && !p.variables.empty()) {
                chosen = &p;
                break;
            }
        if (chosen) break;
    }
    view.title = "Waveforms: " + dataFile;
    if (!chosen) {
        view.title += " (no transient, AC or DC results)";
        return view;
    }
    view.title = chosen->name + " - " + dataFile;
    const bool ac = chosen->complex;
    view.xName = chosen->variables[0];
    view.logX = ac;
    view.x = chosen->values[0];
    std::vector<std::string> names;
    for (const std::string& w : wanted) {
        std::string n = lower(w);
        if (n.rfind("v(", 0) != 0) n = "v(" + n + ")";
        names.push_back(n);
    }
    for (std::size_t v = 1; v < chosen->variables.size(); ++v) {
        std::string name = lower(chosen->variables[v]);
        if (name.rfind("v(", 0) != 0) {
            // A batch run names its node voltages bare, its currents "...#branch".
            if (name.find('#') != std::string::npos || name.rfind("i(", 0) == 0) continue;
            name = "v(" + name + ")";
        }
        if (names.empty()) {
            if (name.find('.') != std::string::npos || view.traces.size() >= 8) continue;
        } else if (std::find(names.begin(), names.end(), name) == names.end()) {
            continue;
        }
        waveformTrace t;
        t.name = ac ? name + " dB" : name;
        for (std::size_t k = 0; k < chosen->values[v].size(); ++k) {
            const double re = chosen->values[v][k], im = ac ? chosen->imaginary[v][k] : 0;
            t.values.push_back(ac ? 20 * std::log10(std::max(std::hypot(re, im), 1e-300)) : re);
        }
        view.traces.push_back(std::move(t));
    }
    if (ac) view.xName = "frequency";
    return view;
}

namespace {

// The data file of a design path (with or without its extension) in the window, or a box. With
// `sayWhenNoSweep`, data that holds no transient, AC or DC run (a run of the bias point only) is
// said in a box instead of an empty window.
int showDataOf(const std::string& designPath, HWND owner, const std::vector<std::string>& nets,
               bool sayWhenNoSweep = false) {
    std::string data;
    for (const char* ext : {".dat", ".csd"}) {
        std::error_code error;
        const std::string candidate = std::filesystem::path(designPath).replace_extension(ext).string();
        if (!designPath.empty() && std::filesystem::exists(candidate, error)) {
            data = candidate;
            break;
        }
    }
    if (data.empty()) {
        errorBox(("No simulation results to show: simulate the design first (F11). " +
                  std::filesystem::path(designPath).replace_extension(".dat").string())
                     .c_str(),
                 owner);
        return 1;
    }
    const waveformView view = waveformsOf(readNgspiceRaw(data), nets, data);
    if (sayWhenNoSweep && view.x.empty()) {
        errorBox(("No waveforms to show: the last simulation computed the bias point only (" + data +
                  "). Enable a transient, AC or DC sweep analysis in Analysis > Setup and simulate again.")
                     .c_str(),
                 owner);
        return 1;
    }
    return openWaveformWindow(view, owner) ? 0 : 1;
}

class programTraceLink : public markerTraceLink {
public:
    void beginTraceBatch() override {
        nets_.clear();
        dataSet_.clear();
    }
    void addTrace(const std::string& name, const std::string& dataSet, const std::string&, const std::string&, unsigned,
                  int) override {
        // A node voltage: "V(net)", or the bare net name a voltage marker gives (a path or
        // brackets around the net dropped); other traces (currents, expressions) have no column
        // of their own in the raw data.
        const std::string n = lower(name);
        if (n.empty() || n.find(',') != std::string::npos) return;
        const bool bare = n.find_first_of("()") == std::string::npos;
        if (!bare && (n.rfind("v(", 0) != 0 || n.back() != ')')) return;
        std::string net;
        for (char c : bare ? n : n.substr(2, n.size() - 3))
            if (c != '[' && c != ']' && c != ' ') net += c;
        if (!net.empty()) nets_.push_back(net);
        dataSet_ = dataSet;
    }
    void sendTraceAdds() override {
        if (!dataSet_.empty() && !nets_.empty()) showDataOf(dataSet_ + ".sch", appMainWindow(), nets_);
        beginTraceBatch();
    }
    void sendTraceDeletes() override {}
    void replaceTrace(const std::string&, const std::string&, const std::string&, const std::string&,
                      const std::string&, const std::string&, unsigned, int) override {}
    void selectDeleteTrace(const std::string&, const std::string&, const std::string&, unsigned, int) override {}

private:
    std::vector<std::string> nets_;
    std::string dataSet_;
};

}  // namespace

markerTraceLink& waveformTraceLink() {
    static programTraceLink link;
    return link;
}

namespace {

// The data of the signal-integrity description's run (Simulate w/ Parasitics) beside the design;
// "" when it has none.
std::string parasiticDataOf(const std::string& designPath) {
    const toolDesc* signal = theToolDescArray() ? theToolDescArray()->findByName("TESSARY") : nullptr;
    // Its binary and text data, as the description names them (the built-in names without it).
    const std::string binary = signal && signal->outputExt[3] ? signal->outputExt[3] : ".pdt";
    const std::string text = signal && signal->outputExt[4] ? signal->outputExt[4] : ".ptt";
    for (const std::string& ext : {binary, text}) {
        std::error_code error;
        const std::string candidate = std::filesystem::path(designPath).replace_extension(ext).string();
        if (!ext.empty() && std::filesystem::exists(candidate, error)) return candidate;
    }
    return {};
}

}  // namespace

int showDesignWaveforms(schematic& design, HWND owner, const std::vector<std::string>& nets) {
    schematic* root = design.root() ? design.root() : &design;
    const std::string path = root->filePath();
    const std::string parasitic = path.empty() ? std::string() : parasiticDataOf(path);
    std::error_code error;
    const bool simulated =
        !path.empty() && (std::filesystem::exists(std::filesystem::path(path).replace_extension(".dat"), error) ||
                          std::filesystem::exists(std::filesystem::path(path).replace_extension(".csd"), error));
    if (parasitic.empty() || !simulated) {
        if (!parasitic.empty())
            return openWaveformWindow(waveformsOf(readNgspiceRaw(parasitic), nets, parasitic), owner) ? 0 : 1;
        return showDataOf(path, owner, nets, true);
    }
    // Both runs have results: the user chooses the run with parasitics, the one without, or both.
    if (!ui::findDialog(0, "DLGOSTLECH")) registerSetupDialogs(0);
    mgrOslCh choose;
    if (choose.runModalHwnd(owner) != 1) return 1;
    int rc = 0;
    if (choose.choice() != mgrOslCh::withoutParasitics)
        rc |= openWaveformWindow(waveformsOf(readNgspiceRaw(parasitic), nets, parasitic), owner) ? 0 : 1;
    if (choose.choice() != mgrOslCh::withParasitics) rc |= showDataOf(path, owner, nets);
    return rc;
}

HWND openWaveformWindow(const waveformView& view, HWND owner) {
    // Asked of the window system each time rather than remembered: the class goes when the
    // window system is started anew (a test host does that between programs).
    WNDCLASS known;
    if (!GetClassInfo(0, kClass, &known)) {
        WNDCLASS wc;
        wc.lpfnWndProc = waveformProc;
        wc.lpszClassName = kClass;
        if (!RegisterClass(&wc)) return 0;
    }
    // The window of the same data file shows the new view.
    forgetDroppedWindows();
    for (auto& [hwnd, shown] : views())
        if (shown && shown->title == view.title) {
            *shown = view;
            InvalidateRect(hwnd, nullptr, TRUE);
            return hwnd;
        }
    HWND hwnd = CreateWindow(kClass, view.title.c_str(), WS_OVERLAPPEDWINDOW, 60, 60, 760, 520, owner, 0, 0, nullptr);
    if (!hwnd) return 0;
    auto& shown = views()[hwnd] = std::make_unique<waveformView>(view);
    SetProp(hwnd, kViewProperty, reinterpret_cast<HANDLE>(shown.get()));
    ShowWindow(hwnd, SW_SHOWNORMAL);
    InvalidateRect(hwnd, nullptr, TRUE);
    return hwnd;
}

const waveformView* waveformViewOf(HWND window) {
    auto it = views().find(window);
    return it == views().end() || !ownsView(window, it->second.get()) ? nullptr : it->second.get();
}
