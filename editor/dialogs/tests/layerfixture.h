// The fixture of the display property dialogs' tests: the dialog fixture with the common controls
// and the layer table at its built-in defaults before and after each test.
#pragma once

#include "editor/dialogs/tests/dlgfixture.h"
#include "editor/draw/layers.h"
#include "platform/ui/comctl.h"

class LayerDialogsTest : public DialogsTest {
protected:
    void SetUp() override {
        DialogsTest::SetUp();
        InitCommonControls();
        theLayers().load("");
    }
    void TearDown() override {
        theLayers().load("");
        DialogsTest::TearDown();
    }
};
