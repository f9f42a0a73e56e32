// Navigate > Top: from a window down in the design hierarchy back to the level above all the
// schematic levels it was entered through, closing the windows of the levels in between. The
// levels are the document's hierarchy records; what Top needs of the windows (closing a view, the
// symbol editor's save questions, the question, bringing a frame forward) comes through
// `levelNavigator`, which the editing windows implement.
#pragma once

#include "editor/window/windowhost.h"

class levelWindow;

constexpr int msgCloseIntermediateLevels = 29144;

class levelNavigator {
public:
    virtual ~levelNavigator() = default;
    // The window's view closed: 0, or non-zero when it stays open.
    virtual int closeView(levelWindow* window) = 0;
    // A symbol window's part and library saved or declined: 0 to go on, non-zero cancelled.
    virtual int askSaveSymbol(levelWindow* window) = 0;
    // The question 29144 (Yes/No, caption 29055): IDYES or IDNO.
    virtual int askCloseIntermediate() = 0;
    virtual void activateFrame(levelWindow* window) = 0;
};

// The records from the window's upward are collected while they are schematic levels, up to the
// first level that is not one or the top, whose window is brought to the front at the end. With
// one level only this window closes (a symbol window after its save questions); with more, 29144
// asks whether every collected level closes (stopping at the first that stays open) or this one
// alone. A window already at the top closes nothing and comes forward. 0, 2602 without a record,
// or the first close's failure.
int popToTop(levelWindow* window, levelNavigator& navigator);
