// The screen as the ui layer should see it: its size and text scale in the toolkit's own (logical)
// pixels, the font the toolkit draws dialog text with, and the program's icon.
//
// The toolkit applies a HiDPI scale (GDK_SCALE) itself: one logical pixel is drawn as that many
// device pixels. So the ui layer works in logical pixels throughout and is told the scale of the
// text only (GDK_DPI_SCALE, the desktop's font size), never the device scale, or it would be applied
// twice. The text scale reaches the ui layer as the dialog font: the toolkit's font, measured the
// way its labels draw it, matched by a drawing-layer font of the same width, so that dialog units
// (and with them every control of a dialog) grow with the text the native controls show.
#include "platform/wx/presentation.h"
#include "platform/wx/wx_internal.h"

#include "platform/gfx/device.h"
#include "platform/ui/paint.h"

#include <wx/display.h>
#include <wx/frame.h>
#include <wx/iconbndl.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/settings.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace wxui::detail {

namespace {

constexpr const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Width of the alphabet in the drawing layer's font of `face` at an em of `em` pixels.
int drawnWidth(const std::string& face, int em) {
    HFONT f = CreateFont(-em, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, DEFAULT_PITCH | FF_DONTCARE,
                         face.c_str());
    if (!f) return 0;
    HDC dc = plat::gfx::createScreenDC();
    HGDIOBJ old = SelectObject(dc, f);
    SIZE size{};
    GetTextExtentPoint32(dc, kAlphabet, static_cast<int>(sizeof kAlphabet - 1), &size);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(f);
    return size.cx;
}

// The em (pixels) at which the drawing layer's `face` is as wide as `width`, the toolkit's line
// being `height` pixels tall. The desktop's faces are some 1.16 ems from top to bottom: the em that
// height suggests, rounded down, is measured first, as one at the answer or just below it spares a
// measuring.
int matchingEm(const std::string& face, int width, int height) {
    const int first = height > 0 ? static_cast<int>(std::floor(height / 1.16)) : 16;
    return emMatchingWidth(
        width, [&face](int em) { return drawnWidth(face, em); }, first);
}

std::vector<wxImage>& iconImages() {
    static std::vector<wxImage> images;
    return images;
}

}  // namespace

int emMatchingWidth(int width, const std::function<int(int)>& widthAt, int first) {
    constexpr int least = 4, most = 400;
    const int probe = std::clamp(first, least, most);
    std::map<int, int> known;
    const auto at = [&](int em) {
        const auto [it, added] = known.try_emplace(em, 0);
        if (added) it->second = widthAt(em);
        return it->second;
    };
    // The answer lies in [lo, hi]: the first em as wide as `width`, else the largest. Widths nearly
    // in proportion to the em put it within a step of the guess; an em on either side that holds
    // the bound narrows the range to the guess, and the halving ends where one over the whole
    // range would.
    int lo = least, hi = most;
    if (const int w = at(probe); w > 0) {
        const long long scaled = (static_cast<long long>(width) * probe + w / 2) / w;
        const int guess = static_cast<int>(std::clamp<long long>(scaled, least, most));
        if (at(guess) >= width) {
            hi = guess;
            if (guess - 2 >= least && at(guess - 2) < width) lo = guess - 1;
        } else {
            lo = guess + 1;
            if (guess + 2 <= most && at(guess + 2) >= width) hi = guess + 2;
        }
        lo = std::min(lo, hi);
    }
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (at(mid) < width) lo = mid + 1;
        else hi = mid;
    }
    if (lo > least && width - at(lo - 1) < at(lo) - width) --lo;
    return lo;
}

void takeScreenMetrics() {
    const wxSize screen = wxGetDisplaySize();  // logical pixels
    const wxFont gui = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    // Measured through a window that is never shown, so with the toolkit's own text scale.
    auto* probe = new wxFrame(nullptr, wxID_ANY, wxString());
    probe->SetFont(gui);
    int width = 0, height = 0;
    probe->GetTextExtent(wxString(kAlphabet), &width, &height);
    probe->Destroy();

    std::string face = std::string(gui.GetFaceName().utf8_str());
    if (face.empty()) face = "Sans";
    int dpi = 96;
    if (width > 0) {
        const int em = matchingEm(face, width, height);
        ui::setScreenDialogFont(face, em);
        // The text scale as a dpi, for fonts programs make in points: the toolkit's size in points
        // at the em it is drawn with.
        const double points = gui.GetFractionalPointSize();
        if (points > 0) dpi = static_cast<int>(std::lround(em * 72.0 / points));
        if (std::abs(dpi - 96) <= 4) dpi = 96;
    }
    ui::setScreenMetrics(screen.GetWidth(), screen.GetHeight(), std::clamp(dpi, 48, 480));
}

namespace {

bool addIcon(const wxImage& image) {
    if (!image.IsOk() || image.GetWidth() <= 0 || image.GetHeight() <= 0) return false;
    auto& images = iconImages();
    images.erase(
        std::remove_if(images.begin(), images.end(), [&](const wxImage& i) { return i.GetSize() == image.GetSize(); }),
        images.end());
    images.push_back(image);
    if (wxui::started()) applyProgramIcon();
    return true;
}

}  // namespace

void applyProgramIcon(wxTopLevelWindow* window) {
    if (!window || iconImages().empty()) return;
    wxIconBundle bundle;
    for (const wxImage& image : iconImages()) {
        wxIcon icon;
        icon.CopyFromBitmap(wxBitmap(image));
        if (icon.IsOk()) bundle.AddIcon(icon);
    }
    window->SetIcons(bundle);
}

void applyProgramIcon() {
    for (wxWindow* w : wxTopLevelWindows) applyProgramIcon(dynamic_cast<wxTopLevelWindow*>(w));
}

}  // namespace wxui::detail

namespace wxui {

bool setProgramIcon(const std::string& imagePath) {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    wxLogNull quiet;  // a file that is not a picture is answered with false, not a toolkit message
    wxImage image;
    if (!image.LoadFile(wxString(imagePath.c_str(), *wxConvFileName), wxBITMAP_TYPE_ANY)) return false;
    return detail::addIcon(image);
}

bool setProgramIcon(int width, int height, const std::uint32_t* argb) {
    if (!argb || width <= 0 || height <= 0 || width > 1024 || height > 1024) return false;
    wxImage image(width, height, false);
    image.InitAlpha();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x];
            image.SetRGB(x, y, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
            image.SetAlpha(x, y, static_cast<unsigned char>(p >> 24));
        }
    }
    return detail::addIcon(image);
}

}  // namespace wxui
