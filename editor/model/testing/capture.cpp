#include "editor/model/testing/capture.h"

#include "editor/model/attribute.h"

namespace modeltest {

namespace {
// Holds the capture constructed last; destroying any capture clears it.
reportCapture* active = nullptr;

void onTrace(int level, const char* text) {
    if (active) active->trace.push_back(std::to_string(level) + " " + text);
}

void onMessage(unsigned message, const char* extra) {
    if (active) active->messages.push_back(std::to_string(message) + " " + extra);
}
}  // namespace

reportCapture::reportCapture()
    : previousTrace_(setCheckTrace(onTrace)), previousReporter_(setMessageReporter(onMessage)) {
    active = this;
}

reportCapture::~reportCapture() {
    setCheckTrace(previousTrace_);
    setMessageReporter(previousReporter_);
    active = nullptr;
}

bool reportCapture::traced(const std::string& text) const {
    for (const std::string& line : trace) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

scriptedAttributeDialogs::scriptedAttributeDialogs() : previous_(setAttributeDialogs(this)) {}
scriptedAttributeDialogs::~scriptedAttributeDialogs() { setAttributeDialogs(previous_); }

int scriptedAttributeDialogs::editList(attrList*, schitem*, page*, const char*) {
    ++listRuns;
    return answer;
}

int scriptedAttributeDialogs::editOne(attribute** a) {
    ++oneRuns;
    // Cancel leaves the caller's pointer alone. On OK it is replaced by an edited clone, and the
    // original is not deleted here.
    if (!answer || !a || !*a) return 0;
    attribute* edited = (*a)->cloneAttribute();
    edited->setValue(newValue.c_str());
    *a = edited;
    return 1;
}

}  // namespace modeltest
