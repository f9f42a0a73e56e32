// The texts of every shipped symbol as a part placed upright and turned a quarter show it: no text
// runs into another text of the part or into its drawing (the body's lines, arcs and circles and
// the pins). The texts are measured as the program's design window measures them: the program is
// started headless and its window's device measures.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "editor/app/tests/apprun.h"
#include "editor/draw/drawenv.h"
#include "editor/draw/layers.h"
#include "editor/draw/recdev.h"
#include "editor/libraries/genericlib.h"
#include "editor/libraries/symlib.h"
#include "editor/model/attribute.h"
#include "editor/model/pindef.h"
#include "editor/model/text.h"

namespace {

struct segment {
    double x1, y1, x2, y2;
};

// Keeps what is drawn on it as line pieces (arcs and circles as short chords).
class shapeRecorder : public nullDevice {
public:
    std::vector<segment> pieces;
    int drawLine(int x1, int y1, int x2, int y2) override {
        pieces.push_back({double(x1), double(y1), double(x2), double(y2)});
        at_ = {x2, y2};
        return 0;
    }
    int lineTo(int x, int y) override { return drawLine(at_.x, at_.y, x, y); }
    int drawGappedLine(int x1, int y1, int x2, int y2) override { return drawLine(x1, y1, x2, y2); }
    int drawPolyline(point* pts, int n) override {
        for (int i = 1; i < n; ++i) drawLine(pts[i - 1].x, pts[i - 1].y, pts[i].x, pts[i].y);
        return 0;
    }
    int fillPolygon(point* pts, int n, const COLORREF*) override {
        drawPolyline(pts, n);
        if (n > 2) drawLine(pts[n - 1].x, pts[n - 1].y, pts[0].x, pts[0].y);
        return 0;
    }
    int drawRect(box* r) override {
        point corners[5] = {{r->x1, r->y1}, {r->x2, r->y1}, {r->x2, r->y2}, {r->x1, r->y2}, {r->x1, r->y1}};
        return drawPolyline(corners, 5);
    }
    int fillRect(box* r, const COLORREF*) override { return drawRect(r); }
    int drawRoundRect(box* r, int, int) override { return drawRect(r); }
    int fillRoundRect(box* r, int, const COLORREF*) override { return drawRect(r); }
    int drawCircle(point* c, int radius) override {
        arcPieces(c->x, c->y, radius, 0, 2 * M_PI);
        return 0;
    }
    int fillCircle(point* c, int radius, const COLORREF*) override { return drawCircle(c, radius); }
    int fillTriangle(point* a, point* b, point* c, const COLORREF*) override {
        point pts[3] = {*a, *b, *c};
        return fillPolygon(pts, 3, nullptr);
    }
    int drawArc(point* s, point* m, point* e) override {
        int cx = 0, cy = 0, r = 0;
        circleThrough3Points(s, m, e, &cx, &cy, &r);
        if (r <= 0) {
            drawLine(s->x, s->y, m->x, m->y);
            return drawLine(m->x, m->y, e->x, e->y);
        }
        // From the start through the middle to the end: the sweep that holds the middle point.
        auto angleOf = [&](const point* p) { return std::atan2(double(p->y - cy), double(p->x - cx)); };
        const double a0 = angleOf(s), am = angleOf(m), a1 = angleOf(e);
        auto ccw = [](double from, double to) { return std::fmod(to - from + 4 * M_PI, 2 * M_PI); };
        const double sweep = ccw(a0, am) <= ccw(a0, a1) ? ccw(a0, a1) : ccw(a0, a1) - 2 * M_PI;
        arcPieces(cx, cy, r, a0, sweep);
        return 0;
    }

private:
    void arcPieces(double cx, double cy, double r, double from, double sweep) {
        const int n = 48;
        for (int i = 0; i < n; ++i) {
            const double t0 = from + sweep * i / n, t1 = from + sweep * (i + 1) / n;
            pieces.push_back(
                {cx + r * std::cos(t0), cy + r * std::sin(t0), cx + r * std::cos(t1), cy + r * std::sin(t1)});
        }
    }
    point at_{};
};

// Room kept round each text while places are proposed, so that a proposed place is not a near miss.
int room = 0;

struct placedText {
    std::string what;
    box b;  // normalized
    text* t = nullptr;
};

// Whether the piece enters the box's inside (a piece along its edge does not).
bool crosses(const segment& s, box b) {
    const double x1 = b.x1 + 0.5, y1 = b.y1 + 0.5, x2 = b.x2 - 0.5, y2 = b.y2 - 0.5;
    if (x1 >= x2 || y1 >= y2) return false;
    // Liang-Barsky clipping of the piece against the inner box.
    double t0 = 0, t1 = 1;
    const double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
    const double p[4] = {-dx, dx, -dy, dy}, q[4] = {s.x1 - x1, x2 - s.x1, s.y1 - y1, y2 - s.y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
        } else {
            const double t = q[i] / p[i];
            if (p[i] < 0) t0 = std::max(t0, t);
            else t1 = std::min(t1, t);
        }
    }
    return t0 < t1;
}

bool overlaps(const box& a, const box& b) {
    return std::min(a.x2, b.x2) > std::max(a.x1, b.x1) && std::min(a.y2, b.y2) > std::max(a.y1, b.y1);
}

std::string shown(const box& b) {
    std::ostringstream s;
    s << "(" << b.x1 << "," << b.y1 << ")-(" << b.x2 << "," << b.y2 << ")";
    return s.str();
}

// What a part of the symbol placed at (0, 0) turned by `angle` shows: its texts (the shown
// attributes, the pin names and attributes, the drawing's own texts) and its drawing's pieces.
void placedPart(libsymdef& s, int angle, std::vector<placedText>& texts, std::vector<segment>& drawing) {
    point o = s.origin();
    point anchor{0, 0};
    point offset{-o.x, -o.y};
    auto keep = [&](const std::string& what, box b, text* t) {
        b.normalize();
        if (b.x2 > b.x1 && b.y2 > b.y1) {
            b.inflate(room);
            texts.push_back({what, b, t});
        }
    };
    for (list2pNode* n = s.attributes.head; n; n = n->next) {
        attribute* a = s.attributes.at(n);
        if (!a || !a->isDisplayed()) continue;
        box b;
        a->layout(&anchor, &o, angle, 0, &b);
        keep(std::string(a->name()) + "=" + a->value, b, a);
    }
    shapeRecorder recorder;
    if (const pindefArray* pins = s.pinArray()) {
        for (int i = 0; i < pins->count(); ++i) {
            pindef* p = pins->pinAt(i);
            if (theLayers().isVisible(p->name.layer) && p->name.str && *p->name.str) {
                box b;
                p->name.layoutBox(&b, &offset, &o, angle, 0);
                keep(std::string("pin name ") + p->name.str, b, &p->name);
            }
            if (p->attributes)
                for (list2pNode* n = p->attributes->head; n; n = n->next) {
                    attribute* a = p->attributes->at(n);
                    if (!a || !a->isDisplayed()) continue;
                    box b;
                    a->layout(&anchor, &o, angle, 0, &b);
                    keep(std::string("pin ") + p->getName() + " " + a->name() + "=" + a->value, b, a);
                }
            p->draw(&recorder, offset, o, angle, 0, 0, LAYER_PIN, 1, nullptr, nullptr);
        }
    }
    if (s.body)
        for (const auto& g : s.body->graphics) {
            if (auto* t = dynamic_cast<text*>(g.get())) {
                if (!t->str || !*t->str) continue;
                box b;
                t->layoutBox(&b, &offset, &o, angle, 0);
                keep(std::string("text ") + t->str, b, t);
            } else {
                g->draw(&recorder, &offset, &o, angle, 0, 1, 0, 1, nullptr);
            }
        }
    drawing = std::move(recorder.pieces);
}

// The texts of the symbol's part that run into another text or into its drawing, upright and
// turned a quarter; `of` (when given) counts only those of that text.
std::vector<std::string> findingsOf(libsymdef& s, const std::string& name, const text* of = nullptr) {
    std::vector<std::string> findings;
    for (int angle : {0, 900}) {
        std::vector<placedText> texts;
        std::vector<segment> drawing;
        placedPart(s, angle, texts, drawing);
        const std::string where = name + " at " + std::to_string(angle / 10) + " degrees: ";
        for (std::size_t i = 0; i < texts.size(); ++i) {
            for (std::size_t j = i + 1; j < texts.size(); ++j)
                if (overlaps(texts[i].b, texts[j].b) && (!of || texts[i].t == of || texts[j].t == of))
                    findings.push_back(where + texts[i].what + " " + shown(texts[i].b) + " over " + texts[j].what +
                                       " " + shown(texts[j].b));
            if (of && texts[i].t != of) continue;
            for (const segment& piece : drawing)
                if (crosses(piece, texts[i].b)) {
                    findings.push_back(where + texts[i].what + " " + shown(texts[i].b) + " over the drawing");
                    break;
                }
        }
    }
    return findings;
}

// With KELBOR_PROPOSE_TEXT_PLACES set, the places nearest the present ones where no text runs into
// anything (what re-laying a symbol starts from): one line a moved text.
void proposePlaces(libsymdef& s, const std::string& name) {
    room = 1;
    std::vector<placedText> texts;
    std::vector<segment> drawing;
    placedPart(s, 0, texts, drawing);
    for (int round = 0; round < 4 && !findingsOf(s, name).empty(); ++round)
        for (const placedText& t : texts) {
            if (!t.t || findingsOf(s, name, t.t).empty()) continue;
            const point was = t.t->anchor;
            const std::size_t before = findingsOf(s, name).size();
            bool placed = false;
            for (int r = 1; r <= 40 && !placed; ++r)
                for (int dx = -r; dx <= r && !placed; ++dx)
                    for (int dy = -r; dy <= r && !placed; ++dy) {
                        if (std::max(std::abs(dx), std::abs(dy)) != r) continue;
                        t.t->anchor = point{was.x + dx, was.y + dy};
                        placed = findingsOf(s, name, t.t).empty() && findingsOf(s, name).size() < before;
                    }
            if (!placed) t.t->anchor = was;
            else
                std::printf("MOVE %s|%s|%d %d|%d %d\n", name.c_str(), t.what.c_str(), was.x, was.y, t.t->anchor.x,
                            t.t->anchor.y);
        }
    room = 0;
}

class ShippedSymbolTexts : public AppRunTest {};

TEST_F(ShippedSymbolTexts, NoTextOfAPartRunsIntoAnotherTextOrItsDrawingUprightOrTurned) {
    ASSERT_TRUE(start({"-i", sandbox.file("texts.ini", "[Draftworks]\nAUTOSAVE=0\n")}));
    ASSERT_NE(nullptr, measuringDevice()) << "the design window measures texts";
    const std::filesystem::path folder = std::filesystem::path(SUITE_TESTS_DIR).parent_path() / "share/kelbor/lib";
    std::vector<std::string> libraries;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().extension() == ".slb") libraries.push_back(e.path().string());
    std::sort(libraries.begin(), libraries.end());
    ASSERT_GE(libraries.size(), 7u) << folder;
    std::vector<std::string> findings;
    int symbols = 0;
    for (const std::string& file : libraries) {
        symlib lib;
        ASSERT_EQ(0, lib.load(file)) << file;
        int cursor = 0;
        for (indexlib* e = lib.index().first(cursor); e; e = lib.index().next(cursor)) {
            int err = -1;
            libsymdef* s = lib.loadEntry(e, &err);
            ASSERT_NE(nullptr, s) << file << ": " << e->name;
            ++symbols;
            const std::string name = std::filesystem::path(file).stem().string() + " " + e->name;
            if (std::getenv("KELBOR_PROPOSE_TEXT_PLACES")) proposePlaces(*s, name);
            for (const std::string& f : findingsOf(*s, name)) findings.push_back(f);
        }
    }
    EXPECT_GT(symbols, 50);
    std::string all;
    for (const std::string& f : findings) all += f + "\n";
    EXPECT_TRUE(findings.empty()) << findings.size() << " texts run into others or into the drawing:\n" << all;
}

}  // namespace
