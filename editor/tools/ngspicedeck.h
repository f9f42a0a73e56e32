// The circuit file in the form the simulator of this system (ngspice, in its default mode) reads:
// its library lines and its analysis commands. The design keeps its setups and the settings keep
// their library lines in the suite's own form; they are written in this form only when the circuit
// file is made for ngspice.
//
// - A library without a section (".lib file") is an include file for ngspice (".include"); a
//   sectioned library keeps ".lib file section". Files are looked up beside the design and along
//   LIBPATH and named by their full path, so the simulator finds them from any folder. A stimulus
//   library is not ngspice's: it is written as a comment and named in the refusals.
// - Analyses are written in ngspice's syntax (node voltages "v(node)", no "LIN" sweep word, the
//   noise analysis with its frequency sweep). What ngspice cannot run (Monte Carlo, worst case,
//   parametric sweeps, saved and loaded bias points, sweeps other than linear ones of sources and
//   the temperature) is refused by `ngspiceRefusals`, which Setup shows, and never written.
// - A list of temperatures, and a Fourier analysis (which ngspice ignores in a batch run that
//   writes a raw file), make a control block: every analysis is run once per temperature and each
//   result written into the raw file.
#pragma once

#include <string>
#include <vector>

class aliasClient;
class analysisSetupSet;
class zfile;
struct analysisReportContext;

// A library, include or stimulus-library line in ngspice's form; other lines as they stand.
// `folder` is the design's folder, searched before LIBPATH. `refused` (when given) gets the reason
// a line could not be kept (a stimulus library).
std::string ngspiceLibraryLine(const std::string& line, const std::string& folder, std::string* refused = nullptr);
// Every line of a list in ngspice's form, up to the first empty one (the settings' LINE1, LINE2...).
std::vector<std::string> ngspiceLibraryLines(const std::vector<std::string>& lines, const std::string& folder,
                                             std::vector<std::string>* refused = nullptr);

// The reasons ngspice cannot run the enabled analyses of the set as they stand, one text each;
// empty when it runs them all.
std::vector<std::string> ngspiceRefusals(const analysisSetupSet& set);

// An output variable of the suite's translated form ("V([N_0001])", "V([A],[B])", "I(V_V1)") in
// ngspice's; empty when ngspice has no such output (a current of a part other than a voltage
// source, a decibel or phase form).
std::string ngspiceOutputVariable(const std::string& translated);

// The analysis commands, options and file lists of the set for ngspice. Refused analyses are
// written as comments only (their reasons reported through the context as whole sentences, the
// result 2920). 0, a file error, or the first failure reported.
int writeNgspiceCommands(analysisSetupSet& set, zfile& circuit, const aliasClient* aliases,
                         const analysisReportContext& context, const std::string& folder);
