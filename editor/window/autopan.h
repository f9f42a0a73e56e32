// Edge scrolling: while the mouse rests in a band along an edge of the current editing window
// (or is dragged out of it) the view scrolls one page step per timer tick towards that edge. One
// controller serves the program; the windows call track on every mouse move and left release
// when their state's edge-scroll switch is on, and forward every timer to onTimer.
//
// Zones: 0 none, 1 top, 2 top right, 3 right, 4 bottom right, 5 bottom, 6 bottom left, 7 left,
// 8 top left; each shows its arrow cursor. The first step comes after the full delay, the next
// ones every half delay. A drag beyond the window's border scrolls one step on each move, with
// no timer.
#pragma once

class schWnd;

class autoPan {
public:
    // step 0..5 (band = step x the larger screen side / 200 pixels), delay 0..5000 ms.
    autoPan(int step, int delay, int timerId, int mode);
    ~autoPan();
    autoPan(const autoPan&) = delete;
    autoPan& operator=(const autoPan&) = delete;

    void setStep(int step);
    void setDelay(int ms);
    // A mouse move (pressed: a button is counted as pressed) or left release at client pixels
    // before clamping; the zone.
    int track(schWnd* window, int x, int y, int pressed, int unused);
    // -1 when the timer is not this controller's, else 0.
    int onTimer(unsigned timerHandle);
    void stop();
    int zoneAt(int x, int y, int* scrollNow);
    void showZoneCursor();
    // 0, or 419 when no timer is available.
    int startTimer(int ms);
    void killTimer();

    int step = 0;
    int band = 0;
    int delay = 0;
    int enabled = 1;
    int zone = 0;
    schWnd* window = nullptr;
    int pressed = 0;
    int active = 0;
    int inTick = 0;
    int mode = 0;
    unsigned timerHandle = 0;
    int timerId = 2;
    int savedCursor = -1;
};

// The program's controller (made by the start-up, null until then and after the teardown).
autoPan* edgeScroller();
void setEdgeScroller(autoPan* controller);

// The cursor kind of a zone (the arrow towards its edge); -1 for zone 0.
int zoneCursorKind(int zone);
