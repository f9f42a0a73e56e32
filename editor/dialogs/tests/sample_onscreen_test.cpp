// The sample dialog, the do-not-show question and the library and symbol editor dialogs on a real
// screen (the test script runs this under Xvfb) at text scale 1 and 1.5: each shows, every native control shows its
// whole text, no control leaves the dialog or covers another, and a picture of it is kept in
// <build>/screen-tests/dialogs. Skipped without a display.
#include "editor/dialogs/tests/onscreencheck.h"

namespace {

using dialogcheck::Shown;

// The sandbox base supplies the working area handed to the check, and the parameter is one pair of
// scale and dialog. Each pair is a test of its own, so a dialog that fails at one scale does not
// hide the result of the others.
class DialogsOnScreen : public testsupport::SandboxTest, public ::testing::WithParamInterface<Shown> {};

// The body only puts paths together; the work is done by expectShownWholeAndClear, which gets the
// sandbox, the sample program to run, the folder for the pictures and the pair to show.
TEST_P(DialogsOnScreen, ShowsWholeAndClear) {
    // Both paths are built from SUITE_TESTS_DIR, so they do not depend on the directory the test
    // is started from. The wrap in std::string is needed because two character pointers cannot be
    // joined with +.
    dialogcheck::expectShownWholeAndClear(sandbox, std::string(SUITE_TESTS_DIR) + "/dialogs/editor_dialogs_sample",
                                          std::string(SUITE_TESTS_DIR) + "/../screen-tests/dialogs", GetParam());
}

// Every dialog kind at text scale 1 and 1.5.
std::vector<Shown> allShown() {
    // Each dialog is added twice in a row, at scale 1 and then at 1.5, with the scale as the first
    // member of the pair. The scales are kept as text, so "1.5" is passed on exactly as written
    // here.
    std::vector<Shown> all;
    // The names are the keys by which the sample program picks what to show, so they must be
    // spelled as it knows them: "text-properties", "line-combos" and "display-lines-page", for
    // instance, are compared letter by letter in showPropertyDialogs, which answers false for any
    // other spelling. A new dialog is not checked on screen until its name is added here, and a
    // name should be entered once only, because a repeat would produce the same pair of scale and
    // dialog twice.
    for (const char* dialog : {"sample-pin",
                               "check-4-line",
                               "get-part",
                               "copy-part",
                               "remove",
                               "merge",
                               "export",
                               "import",
                               "browser",
                               "definition",
                               "add-text",
                               "print",
                               "symbols-export",
                               "attributes",
                               "pin-list",
                               "find",
                               "replace",
                               "setup",
                               "digital-setup",
                               "ostle",
                               "tools",
                               "package",
                               "class-priorities",
                               "text-properties",
                               "graphic-properties",
                               "line-combos",
                               "display-text-page",
                               "display-lines-page",
                               "display-general-page",
                               "item-attributes",
                               "edit-views",
                               "show-views",
                               "select-view",
                               "set-value",
                               "pin-erc",
                               "reconcile",
                               "global-edit",
                               "change-attribute",
                               "change-text",
                               "change-pin",
                               "ac-noise",
                               "transient",
                               "dc-sweep",
                               "dc-nested",
                               "parametric",
                               "monte-carlo",
                               "save-bias",
                               "load-bias",
                               "options",
                               "digital-options",
                               "global-parametric",
                               "temperature",
                               "transfer-function",
                               "bias-detail",
                               "ostle-setup",
                               "sensitivity",
                               "impl-advanced",
                               "advanced-setup",
                               "page-size",
                               "page-settings",
                               "display-options",
                               "symbol-display",
                               "auto-repeat",
                               "pan-zoom",
                               "auto-naming",
                               "restricted-ops",
                               "pin-type",
                               "pin-port-mismatch",
                               "page-info",
                               "where",
                               "create-page",
                               "select-page",
                               "copy-page",
                               "print-pages",
                               "page-setup",
                               "export-pages",
                               "editor-config",
                               "library-settings",
                               "app-settings",
                               "block-setup",
                               "block-setup-fpga",
                               "fpga-settings",
                               "translators",
                               "select-xilinx",
                               "find-xilinx-net",
                               "include-files",
                               "model-text",
                               "edit-model",
                               "edit-symbol-model",
                               "edit-refdes",
                               "optimizer-params",
                               "package-definition",
                               "package-viewer",
                               "package-types",
                               "gate-types",
                               "pin-assignments",
                               "shared-pins",
                               "pin-swaps",
                               "configure-package-types",
                               "package-classes",
                               "tessary-panel"})
        for (const char* scale : {"1", "1.5"}) all.push_back({scale, dialog});
    return all;
}

// GoogleTest calls allShown() while it registers the tests, before any of them runs, so the list
// must not depend on what a test sets up. The name function is needed because test names may hold
// only letters, digits and underscores and must be unique within the suite: a pair such as "1.5"
// and "ac-noise" contains a dot and a hyphen and cannot be used as it stands. Readable names also
// let one dialog at one scale be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Scales, DialogsOnScreen, ::testing::ValuesIn(allShown()), dialogcheck::shownName);

}  // namespace
