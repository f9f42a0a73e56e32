/*
 * Supplies the fixed list of modules and their catalogue files. The manager's constructor copies
 * the rows into its map, keyed by module name, and ensureLoaded later takes a module's files from
 * that map in the order they stand here. To add a file, put its bare name in the module's row at
 * the place where it should be registered.
 */
#include "messages/catalogmanager.h"

// The catalogue modules of the suite and the files of each, in registration order. QOCOMMN holds the
// suite's common messages; the other modules are the catalogues of the simulator family's products,
// installed with the suite so that a message of any of them finds its module.
const std::vector<catalogueRow>& catalogueTable() {
    // Built on the first call and kept for the rest of the process, so the returned reference
    // stays valid for callers. Give each module a single row: the manager fills its map with
    // emplace, which keeps the first row of a name and drops a second one. Files go to the library
    // from left to right; ensureLoaded("QOPLD"), for example, registers qopld01.xml and then
    // qopld02.xml.
    static const std::vector<catalogueRow> rows = {
        {"QOCOMMN", {"qocommn_general.xml",    "qocommn_startup.xml",  "qocommn_bridge.xml",    "qocommn_ipc.xml",
                     "qocommn_files.xml",      "qocommn_dialogs.xml",  "qocommn_print.xml",     "qocommn_servers.xml",
                     "qocommn_colors.xml",     "qocommn_settings.xml", "qocommn_registry.xml",  "qocommn_paths.xml",
                     "qocommn_libraries.xml",  "qocommn_netlist.xml",  "qocommn_tools.xml",     "qocommn_archive.xml",
                     "qocommn_checkpoint.xml", "qocommn_viewer.xml",   "qocommn_workspace.xml", "qocommn_help.xml",
                     "qocommn_install.xml"}},
        {"QOSIMUL",
         {"qosimul01.xml", "qosimul02.xml", "qosimul03.xml", "qosimul04.xml", "qosimul05.xml", "qosimul06.xml",
          "qosimul07.xml", "qosimul08.xml", "qosimul09.xml", "qosimul10.xml", "qosimul11.xml", "qosimul12.xml",
          "qosimul13.xml", "qosimul14.xml", "qosimul15.xml", "qosimul16.xml", "qosimul17.xml", "qosimul18.xml",
          "qosimul19.xml", "qosimul20.xml", "qosimul21.xml", "qosimul22.xml", "qosimul23.xml", "qosimul24.xml",
          "qosimul25.xml", "qosimul26.xml", "qosimul27.xml", "qosimul28.xml", "qosimul29.xml", "qosimul30.xml",
          "qosimul31.xml", "qosimul32.xml", "qosimul33.xml", "qosimul34.xml", "qosimul35.xml"}},
        {"QOWAVE", {"qowave01.xml", "qowave02.xml", "qowave03.xml", "qowave04.xml", "qowave05.xml", "qowave06.xml"}},
        {"QOSTIM", {"qostim01.xml", "qostim02.xml", "qostim03.xml", "qostim04.xml"}},
        {"QOMODEL", {"qomodel01.xml", "qomodel02.xml", "qomodel03.xml", "qomodel04.xml"}},
        {"QOOPTIM", {"qooptim01.xml", "qooptim02.xml", "qooptim03.xml"}},
        {"QOLAYOT", {"qolayot01.xml", "qolayot02.xml", "qolayot03.xml", "qolayot04.xml"}},
        {"QOPLD", {"qopld01.xml", "qopld02.xml"}},
        {"QOFPGA", {"qofpga01.xml", "qofpga02.xml", "qofpga03.xml"}},
        {"QONETL", {"qonetl01.xml", "qonetl02.xml", "qonetl03.xml"}},
        {"QOPARTS", {"qoparts01.xml", "qoparts02.xml"}},
        {"QOSIGIN", {"qosigin01.xml", "qosigin02.xml"}},
        {"QOMAGNT", {"qomagnt01.xml"}},
        {"QOCHECK", {"qocheck01.xml", "qocheck02.xml"}},
        {"QODIGI", {"qodigi01.xml", "qodigi02.xml", "qodigi03.xml"}},
    };
    return rows;
}
