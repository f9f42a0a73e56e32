#include "platform/base/profile.h"
#include "runtime/tests/settingstest.h"
#include "runtime/usersettings.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class UserSettings : public settingsTest {
protected:
    // An installation: <root>/share/kelbor with its defaults, and, when asked, <root>/bin/draftwell.
    std::string installation(const std::string& root, bool withEditor, const std::string& defaults = "[KELBOR]\n") {
        sandbox.file(root + "/share/kelbor/Kelbor.ini", defaults);
        sandbox.folder(root + "/share/kelbor/lib");
        if (withEditor) {
            const std::string editor = sandbox.file(root + "/bin/draftwell", "#!/bin/sh\n");
            fs::permissions(editor, fs::perms::owner_all);
        }
        return sandbox.path() + "/" + root + "/share/kelbor";
    }
    std::string editorOf(const std::string& file) {
        return plat::profileGet(file, "KELBOR", "DRAFTWORKSCMD", "<none>");
    }
};

}  // namespace

// A new user's settings file names the editor beside the shipped files, so the workspace manager
// and the message viewer open designs with it from the build folder as from an installed prefix;
// an installation without the editor, or whose defaults name one, is left as it is.
TEST_F(UserSettings, TheFirstStartNamesTheEditorOfTheInstallation) {
    struct Case {
        const char* root;
        bool withEditor;
        const char* defaults;
        std::string expected;  // "" : the editor of the installation
    };
    const Case cases[] = {
        {"build", true, "[KELBOR]\n", ""},
        {"prefix with blanks", true, "[KELBOR]\n", ""},
        {"noeditor", false, "[KELBOR]\n", "<none>"},
        {"chosen", true, "[KELBOR]\nDRAFTWORKSCMD=/opt/editor\n", "/opt/editor"},
    };
    for (const Case& c : cases) {
        const std::string shipped = installation(c.root, c.withEditor, c.defaults);
        const std::string target = sandbox.path() + "/config-" + c.root + "/Kelbor.ini";
        const userSettingsOutcome made = makeUserSettingsFile(target, shipped);
        ASSERT_EQ(made.path, target) << c.root << ": " << made.error;
        const std::string editor = sandbox.path() + "/" + c.root + "/bin/draftwell";
        const std::string expected =
            !c.expected.empty() ? c.expected : (editor.find(' ') == std::string::npos ? editor : "\"" + editor + "\"");
        EXPECT_EQ(editorOf(target), expected) << c.root;
    }
}
