// The user's settings file made on the first start of any program of the suite (the editor, the
// workspace manager, the message viewer): when the suite finds no settings file
// (runtime/settingsfile.h), the program makes ~/.config/kelbor/Kelbor.ini from the defaults the
// installation ships (<install root>/share/kelbor/Kelbor.ini) and adds what depends on where the
// installation and the user's folders are:
//   [KELBOR] LIBPATH         the shipped libraries' folder (<root>/share/kelbor/lib)
//   [KELBOR] BACKUP          <configuration folder>/backup, made (the library index caches)
//   [KELBOR NETLIST] LINE1   .inc of the starter parts' simulation models (lib/starter.lib)
//   [KELBOR] DRAFTWORKSCMD   the editor beside the shipped files (<root>/bin/draftwell), so that
//                            the workspace manager opens designs with it and the message viewer
//                            finds it
// Without shipped defaults the file is made all the same (empty but for BACKUP), so that what the
// user sets is kept from the first session on.
#pragma once

#include <string>

struct userSettingsOutcome {
    std::string path;   // the file made, "" when none could be made
    std::string error;  // why not
};

// Makes the user's settings file at `target` from the folder of shipped files `shippedFolder`
// (empty or missing: no defaults). An existing file is never touched (its path is answered).
userSettingsOutcome makeUserSettingsFile(const std::string& target, const std::string& shippedFolder);

// The installation's folder of shipped files: <install root>/share/kelbor ("" without a root).
std::string shippedFilesFolder();
