// Printing devices: pages drawn with Cairo's vector surfaces into a PDF or PostScript file.
// The file is written through the suite's file replacement (platform/base/atomicfile.h): under a
// temporary name in the target folder, renamed when the document ends, so a failed or aborted job
// never leaves a half-written file in its place. The printed file is a file the user keeps like any
// other: a new one follows the umask, a link stays a link, a read-only file is not overwritten.

#include "platform/base/atomicfile.h"
#include "platform/base/system.h"
#include "platform/gfx/gfx_internal.h"

#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace plat::gfx::detail {

// Runs a print job from a device context through Cairo to a file. createPrinterDC works out the
// page geometry in printer dots and hangs a PrintJob on the context; StartDoc opens the output and
// a PDF or PostScript surface, and EndDoc finishes and commits them. In between, vectorShape and
// vectorImage draw through the job's Cairo context, and Cairo hands the finished bytes to
// writeOut, which buffers them in the job. Failures and aborts meet in discard, which drops the
// output and leaves the job ready for another StartDoc.
struct PrintJob {
    PrintSetup setup;
    double paperWmm = 0, paperHmm = 0;  // as printed (orientation applied)
    // All in printer dots: the whole sheet, the top left margin, and the area between the margins.
    int physW = 0, physH = 0, offX = 0, offY = 0, horzRes = 0, vertRes = 0;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    plat::ReplaceFile out;
    std::string pending;  // output not yet written (cairo hands it over in small pieces)
    bool inDoc = false;
    bool inPage = false;
    // Stays set until the next StartDoc, so a failure in the middle of a page is still seen by
    // EndPage or EndDoc.
    bool writeFailed = false;
    std::string target, title;  // the document's file and name
    ABORTPROC abortProc = nullptr;
    HDC owner = 0;

    ~PrintJob() { discard(); }

    // Can be called in any state and more than once, since each pointer is nulled after its
    // release. The surface is finished while out and pending still exist, because finishing makes
    // Cairo call writeOut once more; only then is the output abandoned and the buffer emptied.
    void discard() {
        if (cr) cairo_destroy(cr);
        cr = nullptr;
        if (surface) {
            cairo_surface_finish(surface);
            cairo_surface_destroy(surface);
        }
        surface = nullptr;
        out.abandon();
        pending.clear();
        inDoc = inPage = false;
    }
};

namespace {

// Collects Cairo's pieces and writes them in blocks: with 60000 bytes pending, a piece of 6000
// makes 66000, which passes 65536, so all of it is written and the buffer emptied. After one
// failure nothing more is kept, and the error status tells Cairo to stop.
cairo_status_t writeOut(void* closure, const unsigned char* data, unsigned int length) {
    auto* job = static_cast<PrintJob*>(closure);
    constexpr std::size_t kWriteChunk = 64 * 1024;
    if (!job->out.isOpen()) job->writeFailed = true;
    if (!job->writeFailed) {
        job->pending.append(reinterpret_cast<const char*>(data), length);
        if (job->pending.size() >= kWriteChunk) {
            if (job->out.write(job->pending) != 0) job->writeFailed = true;
            job->pending.clear();
        }
    }
    return job->writeFailed ? CAIRO_STATUS_WRITE_ERROR : CAIRO_STATUS_SUCCESS;
}

// The pointer is borrowed from the context's shared one. Null for an unknown handle or a context
// that is no printer, which the callers turn into their error result.
PrintJob* jobOf(HDC hdc) {
    Dc* dc = findDc(hdc);
    return (dc && dc->isPrinter()) ? dc->job.get() : nullptr;
}

bool continueJob(PrintJob& job) { return !job.abortProc || job.abortProc(job.owner, 0) != FALSE; }

void setColor(cairo_t* cr, COLORREF c) {
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// What a binary raster operation leaves of a colour on paper, where nothing lies underneath:
// false when nothing is drawn.
bool paperColor(int rop, COLORREF& c) {
    switch (rop) {
    case R2_NOP: return false;
    case R2_BLACK: c = 0; return true;
    case R2_WHITE: c = RGB(255, 255, 255); return true;
    // The mask keeps the unused top byte of a COLORREF zero: red 0x0000FF becomes 0xFFFF00, cyan.
    case R2_NOTCOPYPEN: c = ~c & 0xFFFFFF; return true;
    // The remaining operations, XOR among them, print the colour as it was passed in.
    default: return true;
    }
}

// Cairo can only narrow a clip, so callers wrap this in cairo_save and cairo_restore. The current
// path must be empty on entry, or it would become part of the clip.
void clipToDrawable(Dc& dc, cairo_t* cr) {
    RECT box = drawableBox(dc);
    cairo_rectangle(cr, box.left, box.top, box.right - box.left, box.bottom - box.top);
    cairo_clip(cr);
}

}  // namespace

// The origin is the corner of the printable area, not of the sheet; StartDoc moves Cairo's origin
// by the margins to match.
RECT printableBox(const PrintJob& job) { return RECT{0, 0, job.horzRes, job.vertRes}; }

int printerCaps(const PrintJob& job, int index) {
    const int dpi = job.setup.dpi;
    switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return DT_RASPRINTER;
    // Millimetres from dots: 4725 dots at 600 dpi give 200.03, reported as 200.
    case HORZSIZE: return static_cast<int>(std::lround(job.horzRes * 25.4 / dpi));
    case VERTSIZE: return static_cast<int>(std::lround(job.vertRes * 25.4 / dpi));
    case HORZRES: return job.horzRes;
    case VERTRES: return job.vertRes;
    case BITSPIXEL: return job.setup.monochrome ? 1 : 24;
    case PLANES: return 1;
    case NUMBRUSHES:
    case NUMPENS: return -1;
    case NUMCOLORS: return job.setup.monochrome ? 2 : -1;
    case ASPECTX:
    case ASPECTY: return dpi;
    // Dots along the diagonal of a square inch: 600 dpi gives 849.
    case ASPECTXY: return static_cast<int>(std::lround(dpi * 1.41421356));
    case LOGPIXELSX:
    case LOGPIXELSY: return dpi;
    case COLORRES: return job.setup.monochrome ? 1 : 24;
    case PHYSICALWIDTH: return job.physW;
    case PHYSICALHEIGHT: return job.physH;
    case PHYSICALOFFSETX: return job.offX;
    case PHYSICALOFFSETY: return job.offY;
    case RASTERCAPS: return RC_BITBLT | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    default: return 0;
    }
}

// Null outside a document, which makes the drawing functions below do nothing.
_cairo* printContext(Dc& dc) {
    if (!dc.job || !dc.job->inDoc) return nullptr;
    return dc.job->cr;
}

// The fill is drawn first so that the outline lies on top of it. Each part passes its colours
// through paperColor, as nothing can be read back from the page to combine with.
void vectorShape(Dc& dc, const Path* fill, const FillStyle& fs, const Path* stroke, const StrokeStyle& ss) {
    cairo_t* cr = printContext(dc);
    if (!cr) return;
    const int rop = dc.st.rop2;
    // At 600 dpi this is 6.25; hatches and dashes are scaled by it so that they look the same size
    // as on screen.
    const double unit = dc.job->setup.dpi / 96.0;  // screen pixel in printer dots
    cairo_save(cr);
    clipToDrawable(dc, cr);
    // Fills close every subpath, while strokes close only those marked closed, so open lines stay
    // open.
    auto addPath = [&](const Path& p, double shift, bool closeAll) {
        cairo_new_path(cr);
        for (const Path::Sub& sub : p.subs) {
            if (sub.count == 0) continue;
            const PtD* q = p.pts.data() + sub.first;
            cairo_move_to(cr, q[0].x + shift, q[0].y + shift);
            for (std::size_t i = 1; i < sub.count; ++i) cairo_line_to(cr, q[i].x + shift, q[i].y + shift);
            if (sub.closed || closeAll) cairo_close_path(cr);
        }
    };
    if (fill && !fill->empty() && !fs.none) {
        addPath(*fill, 0, true);
        cairo_set_fill_rule(cr, fs.rule == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        COLORREF c = fs.color;
        if (fs.hatch < 0) {
            if (paperColor(rop, c)) {
                setColor(cr, c);
                cairo_fill(cr);
            }
        } else {
            COLORREF bk = fs.bkColor;
            if (fs.opaqueBk && paperColor(rop, bk)) {
                setColor(cr, bk);
                // Keeps the path, which the hatch lines are then filled over.
                cairo_fill_preserve(cr);
            }
            if (paperColor(rop, c)) {
                // An 8 by 8 tile holds one period of the hatch; its unset pixels are transparent,
                // so the background colour or the paper shows through.
                cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
                auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(tile));
                int stride = cairo_image_surface_get_stride(tile) / 4;
                for (int y = 0; y < 8; ++y)
                    for (int x = 0; x < 8; ++x) data[y * stride + x] = hatchBit(fs.hatch, x, y) ? pixelOf(c) : 0u;
                // Cairo must be told that the pixels were changed behind its back.
                cairo_surface_mark_dirty(tile);
                cairo_pattern_t* pat = cairo_pattern_create_for_surface(tile);
                cairo_pattern_set_extend(pat, CAIRO_EXTEND_REPEAT);
                cairo_pattern_set_filter(pat, CAIRO_FILTER_NEAREST);
                cairo_matrix_t m;
                // A pattern matrix maps from the page to the tile, hence the inverse: at 600 dpi
                // one tile pixel covers 6.25 dots and the hatch repeats every 50.
                cairo_matrix_init_scale(&m, 1.0 / unit, 1.0 / unit);
                cairo_pattern_set_matrix(pat, &m);
                cairo_set_source(cr, pat);
                cairo_fill(cr);
                cairo_pattern_destroy(pat);
                cairo_surface_destroy(tile);
            }
        }
        // Cairo does not restore the path with the rest of the state. One left over when
        // paperColor refuses the colour would otherwise end up in the next clip.
        cairo_new_path(cr);
    }
    if (stroke && !stroke->empty() && !ss.none) {
        // The half dot puts the line through the middle of its dots: a vertical one-dot line at x
        // = 10 covers 10 to 11.
        addPath(*stroke, 0.5, false);
        cairo_set_line_width(cr, ss.thin ? 1.0 : ss.width);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        COLORREF c = ss.color;
        if (ss.dashes) {
            // Round caps would lengthen each dash at both ends and eat into the gaps.
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
            COLORREF gap = ss.gapColor;
            // Opaque gaps are made by a solid line in the gap colour, with the dashes then drawn
            // over it.
            if (ss.opaqueGaps && paperColor(rop, gap)) {
                setColor(cr, gap);
                cairo_stroke_preserve(cr);
            }
            double d[6];
            // Dash lengths are in screen pixels: 18 becomes 112.5 dots at 600 dpi.
            for (int i = 0; i < ss.dashCount && i < 6; ++i) d[i] = ss.dashes[i] * unit;
            cairo_set_dash(cr, d, ss.dashCount, 0);
        }
        if (paperColor(rop, c)) {
            setColor(cr, c);
            cairo_stroke(cr);
        }
        cairo_new_path(cr);
    }
    cairo_restore(cr);
}

// Copies the source into a Cairo image and paints it through a transform that lays the source
// rectangle on the destination. Negative sizes give a negative scale and so a mirrored picture. dw
// and dh must not be zero, as Cairo rejects a scale of 0; blit returns before calling for those.
void vectorImage(Dc& dc, const Image& src, int sx, int sy, int sw, int sh, int dx, int dy, int dw, int dh) {
    cairo_t* cr = printContext(dc);
    if (!cr || src.width <= 0 || src.height <= 0 || sw == 0 || sh == 0) return;
    cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, src.width, src.height);
    if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(img);
        return;
    }
    unsigned char* data = cairo_image_surface_get_data(img);
    int stride = cairo_image_surface_get_stride(img);
    // Rows are copied one at a time because Cairo chooses its own stride. The RGB24 format ignores
    // the top byte of each pixel.
    for (int y = 0; y < src.height; ++y)
        std::memcpy(data + static_cast<std::size_t>(y) * stride,
                    src.px.data() + static_cast<std::size_t>(y) * src.width, static_cast<std::size_t>(src.width) * 4);
    cairo_surface_mark_dirty(img);
    cairo_save(cr);
    clipToDrawable(dc, cr);
    // Limits painting to the destination; without it the parts of the image outside the source
    // rectangle would be painted as well.
    cairo_rectangle(cr, std::min(dx, dx + dw), std::min(dy, dy + dh), std::abs(dw), std::abs(dh));
    cairo_clip(cr);
    // Read from the last step back: with sx 10, sw 20, dx 100 and dw 200, source column 10 lands
    // on 100 and column 30 on 300.
    cairo_translate(cr, dx, dy);
    cairo_scale(cr, static_cast<double>(dw) / sw, static_cast<double>(dh) / sh);
    cairo_translate(cr, -sx, -sy);
    cairo_set_source_surface(cr, img, 0, 0);
    // Set after the source, since the filter belongs to the pattern that cairo_set_source_surface
    // has just made. Pixels are repeated or dropped, not blended, as blit does on screen.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(img);
}

}  // namespace plat::gfx::detail

namespace plat::gfx {

// Returns 0 for a setup that cannot give a page. At the limits, 5000 mm and 2400 dpi, a side is
// about 472441 dots, well within an int.
HDC createPrinterDC(const PrintSetup& setup) {
    using namespace detail;
    if (!(setup.paperWidthMm > 0 && setup.paperHeightMm > 0) || setup.dpi < 72 || setup.dpi > 2400 ||
        setup.paperWidthMm > 5000 || setup.paperHeightMm > 5000)
        return 0;
    if (setup.marginLeftMm < 0 || setup.marginTopMm < 0 || setup.marginRightMm < 0 || setup.marginBottomMm < 0)
        return 0;
    auto job = std::make_shared<PrintJob>();
    job->setup = setup;
    // Landscape swaps the paper's sides only; the margins apply to the sheet as it is printed.
    job->paperWmm = setup.landscape ? setup.paperHeightMm : setup.paperWidthMm;
    job->paperHmm = setup.landscape ? setup.paperWidthMm : setup.paperHeightMm;
    const double dots = setup.dpi / 25.4;
    job->physW = static_cast<int>(std::lround(job->paperWmm * dots));
    job->physH = static_cast<int>(std::lround(job->paperHmm * dots));
    job->offX = static_cast<int>(std::lround(setup.marginLeftMm * dots));
    job->offY = static_cast<int>(std::lround(setup.marginTopMm * dots));
    // For A4 at 600 dpi with 5 mm margins: 4961 - 118 - 118 = 4725 dots.
    job->horzRes = job->physW - job->offX - static_cast<int>(std::lround(setup.marginRightMm * dots));
    job->vertRes = job->physH - job->offY - static_cast<int>(std::lround(setup.marginBottomMm * dots));
    // Margins that use up the sheet are refused before a context is made.
    if (job->horzRes <= 0 || job->vertRes <= 0) return 0;
    HDC h = newDc(DcKind::printer, nullptr);
    Dc* dc = findDc(h);
    if (!dc) return 0;
    job->owner = h;
    dc->job = job;
    return h;
}

}  // namespace plat::gfx

using namespace plat::gfx::detail;

// Returns a positive job number, or SP_ERROR when a document is already open, no file is named or
// the output cannot be set up.
int StartDoc(HDC hdc, const DOCINFO* info) {
    PrintJob* job = jobOf(hdc);
    if (!job || job->inDoc) return SP_ERROR;
    // A file named in the call wins over the one from the setup.
    std::string target = (info && info->lpszOutput && *info->lpszOutput) ? info->lpszOutput : job->setup.outputPath;
    if (target.empty()) return SP_ERROR;
    // A file printed to a name the user typed: a link there stays a link.
    if (job->out.open(target, plat::NewFile::followUmask, plat::Flush::toDisk, plat::Links::followed) != 0)
        return SP_ERROR;
    job->target = target;
    job->title = (info && info->lpszDocName) ? info->lpszDocName : "";
    job->pending.clear();
    job->writeFailed = false;
    // Cairo measures these surfaces in points, 72 to the inch: 210 mm is 595.28. The surface is
    // the whole sheet, margins included.
    const double ptW = job->paperWmm / 25.4 * 72.0, ptH = job->paperHmm / 25.4 * 72.0;
    if (job->setup.format == plat::gfx::PrintFormat::postscript) {
        // Cairo keeps the bare job pointer for writeOut, so the surface must be finished before
        // the job goes; the destructor sees to that.
        job->surface = cairo_ps_surface_create_for_stream(writeOut, job, ptW, ptH);
    } else {
        job->surface = cairo_pdf_surface_create_for_stream(writeOut, job, ptW, ptH);
        if (info && info->lpszDocName)
            cairo_pdf_surface_set_metadata(job->surface, CAIRO_PDF_METADATA_TITLE,
                                           toUtf8(info->lpszDocName, std::strlen(info->lpszDocName)).c_str());
    }
    if (cairo_surface_status(job->surface) != CAIRO_STATUS_SUCCESS) {
        job->discard();
        return SP_ERROR;
    }
    job->cr = cairo_create(job->surface);
    // Scale before translate, so that the offset counts in dots: at 600 dpi a dot is 0.12 points
    // and an offset of 118 dots moves the origin by 14.16 points.
    cairo_scale(job->cr, 72.0 / job->setup.dpi, 72.0 / job->setup.dpi);
    cairo_translate(job->cr, job->offX, job->offY);
    job->inDoc = true;
    job->inPage = false;
    static int nextJob = 0;
    return ++nextJob;
}

int StartPage(HDC hdc) {
    PrintJob* job = jobOf(hdc);
    if (!job || !job->inDoc) return SP_ERROR;
    // The abort procedure is asked before and after each page; a FALSE answer drops the whole
    // document, not just the page.
    if (!continueJob(*job)) {
        job->discard();
        return SP_APPABORT;
    }
    job->inPage = true;
    return 1;
}

int EndPage(HDC hdc) {
    PrintJob* job = jobOf(hdc);
    if (!job || !job->inDoc || !job->inPage) return SP_ERROR;
    // Emits the page and clears it, while the scale and origin set in StartDoc carry over to the
    // next one.
    cairo_show_page(job->cr);
    job->inPage = false;
    // Up to 64 KB may still be waiting in the buffer, so a full disk can also come to light only
    // in EndDoc.
    if (job->writeFailed) {
        job->discard();
        return SP_OUTOFDISK;
    }
    if (!continueJob(*job)) {
        job->discard();
        return SP_APPABORT;
    }
    return 1;
}

int EndDoc(HDC hdc) {
    PrintJob* job = jobOf(hdc);
    if (!job || !job->inDoc) return SP_ERROR;
    // A page left open is still printed.
    if (job->inPage) {
        cairo_show_page(job->cr);
        job->inPage = false;
    }
    cairo_destroy(job->cr);
    job->cr = nullptr;
    // Finishing writes the end of the file through writeOut, so the status is read after this and
    // the rest of the buffer is written later still.
    cairo_surface_finish(job->surface);
    bool ok = cairo_surface_status(job->surface) == CAIRO_STATUS_SUCCESS && !job->writeFailed;
    cairo_surface_destroy(job->surface);
    job->surface = nullptr;
    ok = ok && job->out.write(job->pending) == 0;
    job->pending.clear();
    // Reached only if every step before succeeded; otherwise commit is skipped and discard
    // abandons the output.
    ok = ok && job->out.commit() == 0;
    job->discard();
    // Called after discard, when the job is closed; target and title survive it.
    if (ok && job->setup.written) job->setup.written(job->target, job->title);
    return ok ? 1 : SP_ERROR;
}

// Also succeeds when no document is open. The setup and the abort procedure stay for the next
// document.
int AbortDoc(HDC hdc) {
    PrintJob* job = jobOf(hdc);
    if (!job) return SP_ERROR;
    job->discard();
    return 1;
}

// A null procedure turns the check off.
int SetAbortProc(HDC hdc, ABORTPROC proc) {
    PrintJob* job = jobOf(hdc);
    if (!job) return SP_ERROR;
    job->abortProc = proc;
    return 1;
}

int Escape(HDC hdc, int escape, int inSize, const void* in, void* out) {
    PrintJob* job = jobOf(hdc);
    if (!job) return 0;
    switch (escape) {
    case QUERYESCSUPPORT: {
        if (!in || inSize < static_cast<int>(sizeof(int))) return 0;
        int asked;
        // Copied rather than cast, because the caller's buffer need not be aligned for an int.
        std::memcpy(&asked, in, sizeof asked);
        return (asked == QUERYESCSUPPORT || asked == GETPHYSPAGESIZE || asked == GETPRINTINGOFFSET) ? 1 : 0;
    }
    case GETPHYSPAGESIZE:
    case GETPRINTINGOFFSET: {
        // No output size is passed, so the caller must provide room for a whole POINT.
        if (!out) return 0;
        POINT p = escape == GETPHYSPAGESIZE ? POINT{job->physW, job->physH} : POINT{job->offX, job->offY};
        std::memcpy(out, &p, sizeof p);
        return 1;
    }
    default: return 0;
    }
}
