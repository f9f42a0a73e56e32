// Captures what the page model reports while it lives: the check trace ("<level> <text>") and the
// messages ("<number> <extra>"). The receivers in place before are put back at the end.
#pragma once

#include <string>
#include <vector>

#include "editor/model/modelhooks.h"

namespace modeltest {

class reportCapture {
public:
    reportCapture();
    ~reportCapture();
    reportCapture(const reportCapture&) = delete;
    reportCapture& operator=(const reportCapture&) = delete;

    std::vector<std::string> trace;
    std::vector<std::string> messages;

    bool traced(const std::string& text) const;  // some trace line contains the text
    void clear() {
        trace.clear();
        messages.clear();
    }

private:
    checkTraceFn previousTrace_;
    messageReportFn previousReporter_;
};

// An attribute-dialog stand-in: answers OK or Cancel as told, and on OK gives the one-line editor
// a copy of the attribute with the value set in `newValue`.
class scriptedAttributeDialogs : public attributeDialogs {
public:
    int answer = 1;
    std::string newValue;
    int listRuns = 0;
    int oneRuns = 0;

    scriptedAttributeDialogs();
    ~scriptedAttributeDialogs() override;
    int editList(attrList* working, schitem* item, page* pg, const char* description) override;
    int editOne(attribute** a) override;

private:
    attributeDialogs* previous_;
};

}  // namespace modeltest
