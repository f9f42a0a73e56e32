// Stand-ins for the dialogs parts reach through the model's hooks: the reference designator
// dialog and the optimizer parameter dialog. Each installs itself while it lives and answers as
// told.
#pragma once

#include <map>
#include <string>

#include "editor/model/modelhooks.h"

namespace modeltest {

// Answers `answer`; on OK hands back `reply`'s PKGREF, GATE and PKGTYPE. `shown` keeps what the
// dialog was shown.
class scriptedRefdesDialog : public refdesDialogHook {
public:
    int answer = 1;
    texts reply;
    texts shown;
    int runs = 0;

    scriptedRefdesDialog();
    ~scriptedRefdesDialog() override;
    int run(part* item, texts* values) override;

private:
    refdesDialogHook* previous_;
};

// Answers `answer`; on OK sets the working attributes named in `values` and reports a change
// when one differed.
class scriptedOptimizerDialog : public optimizerDialogHook {
public:
    int answer = 1;
    std::map<std::string, std::string> values;
    int runs = 0;

    scriptedOptimizerDialog();
    ~scriptedOptimizerDialog() override;
    int run(part* item, attrList* working, int* changed) override;

private:
    optimizerDialogHook* previous_;
};

}  // namespace modeltest
