// A design whose symbol library is missing, or is no library at all, opens in its window: the box
// names the library and says the design is not damaged; nothing calls a record of the design
// damaged.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editor/designview/editdesignview.h"
#include "editor/designview/testing/designhost.h"
#include "editor/designview/testing/windowtest.h"
#include "platform/ui/dialog.h"
#include "platform/ui/frame.h"

namespace {

class OpenWithoutLibrary : public WindowTest {
protected:
    void TearDown() override {
        host.reset();
        WindowTest::TearDown();
    }
    std::unique_ptr<designHost> host;
};

TEST_F(OpenWithoutLibrary, TheDesignOpensAndTheBoxNamesTheLibrary) {
    struct libraryCase {
        const char* what;
        bool present;
        std::string bytes;
    };
    std::string noise;
    for (unsigned i = 0, x = 12345; i < 4096; ++i)
        noise.push_back(static_cast<char>((x = x * 1103515245u + 12345u) >> 16));
    const libraryCase cases[] = {
        {"the library is missing", false, ""},
        {"the library holds random bytes", true, noise},
    };
    for (const libraryCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = fixture("designs/a.sch");
        std::remove((sandbox / "parts.slb").c_str());
        if (c.present) sandbox.file("parts.slb", c.bytes);
        const std::size_t shown = responder->boxes().size();
        // The library's box, then the page's: its parts' symbols are not there.
        responder->onMessageBox(IDOK, "parts");
        responder->onMessageBox(IDOK, "page 1");
        host = std::make_unique<designHost>(sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n"));
        editDesignView* view = host->open(path);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(path, view->document()->path()) << "the design itself is open, not an untitled one";
        bool named = false;
        for (std::size_t i = shown; i < responder->boxes().size(); ++i) {
            const std::string& text = responder->boxes()[i].text;
            named = named || (text.find("parts") != std::string::npos && text.find("not damaged") != std::string::npos);
            EXPECT_EQ(std::string::npos, text.find("is damaged")) << text;
        }
        EXPECT_TRUE(named) << "a box names the library";
        host.reset();
    }
}

}  // namespace
