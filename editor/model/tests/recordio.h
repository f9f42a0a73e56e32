// Writing records into a sandbox file and reading them back, for the record tests of the model.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "editor/foundation/zfile.h"
#include "testsupport/sandbox.h"

namespace modeltest {

// Runs `write` on a new file of the sandbox and answers the file's text; *status gets the
// writer's answer.
inline std::string writtenText(const testsupport::Sandbox& box, const std::function<int(zfile*)>& write,
                               int* status = nullptr) {
    const std::string path = box / "written.txt";
    {
        zfile out(pathName(path), "wt");
        const int rc = write(&out);
        if (status) *status = rc;
        out.close();
    }
    return box.read("written.txt");
}

// A sandbox file with the given text, open for reading, with its first line in `line`.
class recordReader {
public:
    recordReader(const testsupport::Sandbox& box, const std::string& content, const char* name = "in.txt")
        : file_(std::make_unique<zfile>(pathName(box.file(name, content)), "rt")) {
        line[0] = 0;
        if (!file_->readLine(line, sizeof line, &error)) line[0] = 0;
    }
    zfile* file() { return file_.get(); }

    char line[4096];
    int error = 0;

private:
    std::unique_ptr<zfile> file_;
};

}  // namespace modeltest
