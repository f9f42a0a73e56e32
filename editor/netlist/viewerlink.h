// The message-viewer link of a design as netlisting and the tool runs reach it. The editor's link
// to the viewer program implements it; tests give a fake that keeps what it receives.
#pragma once

#include "runtime/viewermessage.h"

class viewerLink {
public:
    virtual ~viewerLink() = default;
    // Hands one message to the viewer; 1 when it was taken, 0 when not.
    virtual int sendMessage(const viewerMessage& message) = 0;
};
