// An action manager that only shows a page (the tests', the on-screen program's and the
// benchmark's): it paints through a page view, records the events it gets, and on keys zooms
// (+ and -), scrolls (arrows) and goes back to the previous view (Backspace).
#pragma once

#include <memory>
#include <vector>

#include "editor/model/pageview.h"
#include "editor/window/actionmgr.h"
#include "editor/window/edstate.h"

class schWnd;

class browseAct : public actionMgr {
public:
    struct received {
        int code;
        point at;
        bool hasPoint;
        int keys;
    };
    browseAct(schWnd* window, page* pg);
    int event(int code, point* at) override;
    int keyDown(int vk) override;
    int paint(box* area) override;
    state* editState() override { return &st; }

    schWnd* window;
    schState st;
    std::unique_ptr<pageView> view;
    std::vector<received> events;
    std::vector<int> keys;
    int paints = 0;
};
