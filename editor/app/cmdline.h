// The editor's command line: "sym" starts in the symbol editor, "i" names the settings file (the
// path follows as the next argument, or is joined to the letter), every other flag is dropped, and
// plain arguments are the files to open.
//
// A flag begins with '-', or with '/' when no further '/' follows ("/sym", "/I x.ini"), so that a
// path of this system ("/home/u/a.sch") is never read as a flag.
#pragma once

#include <string>
#include <vector>

class CDraftwellCmdLineInfo {
public:
    int sym = 0;
    std::string settingsFile;
    std::vector<std::string> files;  // in the order given

    // One parameter, the flag character already taken off a flag.
    void parseParam(const std::string& param, bool isFlag, bool isLast);
    // Every argument after the program's name.
    void parse(const std::vector<std::string>& arguments);

    // The shell command: open the files, or a new document when none was named.
    bool newFile() const { return files.empty(); }

private:
    // A lone "i" was seen: the next argument is the settings file.
    bool settingsPathNext_ = false;
};
