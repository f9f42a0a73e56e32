/*
 * Sorts the arguments one at a time into the symbol-editor switch, the settings path and the files
 * to open, remembering between arguments only that a lone "i" still waits for its path.
 */
#include "editor/app/cmdline.h"

#include <strings.h>

void CDraftwellCmdLineInfo::parseParam(const std::string& param, bool isFlag, bool isLast) {
    (void)isLast;
    if (isFlag) {
        if (strcasecmp(param.c_str(), "sym") == 0) {
            sym = 1;
        } else if (!param.empty() && (param[0] == 'i' || param[0] == 'I')) {
            // "-ia.ini" arrives here as "ia.ini" and gives the path "a.ini".
            if (param.size() == 1) settingsPathNext_ = true;
            else settingsFile = param.substr(1);
        }
        return;  // any other flag is dropped
    }
    if (settingsPathNext_) {
        settingsFile = param;
        settingsPathNext_ = false;
        return;
    }
    files.push_back(param);
}

void CDraftwellCmdLineInfo::parse(const std::vector<std::string>& arguments) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        const bool last = i + 1 == arguments.size();
        // After a lone "i" the next argument is the path, whatever it begins with ("-i /x.ini").
        bool flag =
            !settingsPathNext_ && a.size() > 1 && (a[0] == '-' || (a[0] == '/' && a.find('/', 1) == std::string::npos));
        // A lone "-" or "/" is too short to be a flag and is passed on as a plain argument.
        if (flag) parseParam(a.substr(1), true, last);
        else parseParam(a, false, last);
    }
}
