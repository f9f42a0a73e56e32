// The RC design's setups for the end-to-end simulation of ngspice_test.cpp: a transient run only.
// A file of its own: the netlister's headers and the file layer's both name a message "cannot
// open file".
#include "editor/foundation/zfile.h"
#include "editor/tools/analysisset.h"
#include "editor/tools/analysissetup.h"
#include "testsupport/sandbox.h"

#include <string>

int rcTransientCommands(aliasClient& aliases, const std::string& scratch, std::string& out) {
    analysisSetupSet setups;
    setups.setEnabled(analysisSetupSet::indexOP, 0);
    setups.setTranTimes("1ms", nullptr);
    setups.recordAs<analysisSetupTRAN>(analysisSetupSet::indexTRAN)->texts[0] = "10us";
    setups.setEnabled(analysisSetupSet::indexTRAN, 1);
    analysisReportContext context{nullptr, "rc.sch"};
    int rc = 0;
    {
        zfile file(pathName(scratch), "w");
        rc = setups.writeCommands(file, &aliases, context);
        file.close();
    }
    out = testsupport::readFile(scratch);
    return rc;
}
