// The command bodies' fixture (editor/designview/tests/commandfixture.h) with the design opened in
// the program started headless, for the tests of what the program adds (its main frame's status
// line and bars, its loops).
#pragma once

#include "editor/app/tests/apprun.h"
#include "editor/designview/tests/commandfixture.h"

class ProgramCommandFixture : public commandFixtureOf<AppRunTest> {
protected:
    schState* open() {
        copyFixtureDesign();
        if (!start({"-i", fixtureSettings()})) return nullptr;
        if (!app->openDocumentFile(designPath)) return nullptr;
        return showing(dynamic_cast<editDesignView*>(app->frame()->activeView()));
    }
};
