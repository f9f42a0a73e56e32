// The wait cursor for the length of a scope, the earlier cursor put back at its end.
#pragma once

#include "platform/ui/cursor.h"

namespace markstone {

class WaitCursor {
public:
    WaitCursor() : previous(SetCursor(LoadCursor(0, IDC_WAIT))) {}
    ~WaitCursor() { SetCursor(previous); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    HCURSOR previous;
};

}  // namespace markstone
