/*
 * Holds the constant tables behind the engine's enumeration classes and the methods that read
 * them. A number picks its row through rowOf, and a getter returns one column of that row. Text
 * lookups run the other way, stepping through the members until a keyword or display text fits.
 * Callback answers differ, since their numbers are bits: they keep a separate row index that has
 * to stay in step with the number. A callback action's row carries a severity and a mask of those
 * answers, which callers walk one bit at a time. The installed icon loader is the one piece of
 * changeable shared state.
 */
#include "workspace/engine/enums.h"

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "platform/base/nocase.h"
#include "workspace/engine/enginestrings.h"

// ---------------------------------------------------------------------------------------------
// Framework
// ---------------------------------------------------------------------------------------------
void enumBaseClass::setByFileString(const char* text) {
    // end() is also the number of the invalid member, so a walk without a match stops there and
    // leaves the object invalid. A null text skips every comparison and ends the same way.
    const int stop = end();
    // Stepping goes through the virtual setFirst() and setNext(), so callback answers are walked
    // by row (1, 2, 4, 8, 16, then 0) and still meet the stop value.
    setFirst();
    while (number != stop) {
        // Where keywords repeat, the lowest row wins: "Reports" gives category 16 and not 26 or
        // 31, so such a keyword does not survive a round trip for the later members.
        if (text && plat::equalNoCase(text, getFileString())) return;
        setNext();
    }
}

int designManagerDLLenum::getMessageString(char* buffer, int size) const {
    // getMessageID() is virtual, so this one body serves every derived table; an out-of-range
    // number loads the text of id 1.
    return engineLoadString(getMessageID(), buffer, size);
}

void designManagerDLLenum::setByMessageString(const char* text) {
    // A null text is searched as the empty string, which can match only a member whose display
    // text is empty or absent.
    const std::string wanted = text ? text : "";
    // The limit of the text's length plus 2 makes a longer display text compare unequal.
    std::vector<char> buffer(wanted.size() + 4, '\0');
    // The object itself is the loop variable, so its former value is lost even when nothing
    // matches.
    setFirst();
    while (isValid()) {
        // For a wanted text of 5 characters the size passed is 7, so up to 6 characters are
        // copied. A display text of 9 characters arrives cut to 6 and still differs in length,
        // while one of exactly 5 arrives whole.
        getMessageString(buffer.data(), static_cast<int>(wanted.size()) + 2);
        if (plat::equalNoCase(wanted, buffer.data())) return;
        setNext();
    }
}

namespace {

// N is deduced from the array, so a table can be passed only after its definition in this file;
// the header declares the tables without a bound.
template <typename Row, size_t N>
const Row& rowOf(const Row (&table)[N], int number) {
    // The last row has to be the invalid one and the others have to stand in number order from 0.
    // With the 9 status rows, 0 to 7 read their own row, while 8, 200 and -1 all read row 8. The
    // sign is tested first, because a negative number would turn into a huge size_t.
    return number >= 0 && static_cast<size_t>(number) < N - 1 ? table[number] : table[N - 1];
}

// One loader for the whole process, without any locking; it stays null until a program installs
// one.
engineIconLoader iconLoader = nullptr;

// Passes the handle straight through without caching, so two requests for the same icon call the
// loader twice.
engineIcon loadIcon(int id, int size) { return iconLoader ? iconLoader(id, size) : nullptr; }

}  // namespace

// Replaces the former loader for all later requests; passing null returns to the state in which
// every icon request answers null.
void setEngineIconLoader(engineIconLoader loader) { iconLoader = loader; }

// ---------------------------------------------------------------------------------------------
// The five small enumerations
// ---------------------------------------------------------------------------------------------
const DME_Status::infoStruct DME_Status::infoArray[] = {
    {0, 10, "NoError"},
    {1, 11, "DirectoryNotFound"},
    {2, 12, "DesignFileAlreadyExists"},
    {3, 13, "DesignFileDoesNotExist"},
    {4, 14, "CouldNotCreateDirectory"},
    {5, 15, "InvalidArgument"},
    {6, 16, "ErrorReadingDirectory"},
    {7, 17, "NoPathGiven"},
    {8, 1, "invalid"},
};
// Row position equals the number in the first column, because the getters index by position and do
// not search for the value. Id 1 in the last row is the shared "Invalid" text.
const DME_Locality::infoStruct DME_Locality::infoArray[] = {
    {0, 20, "Local"}, {1, 21, "Local_subdir"}, {2, 22, "External"}, {3, 23, "System"}, {4, 1, "invalid"},
};
// These rows have the same numbers as the severity rows below, 0 to 3 and then 4 for invalid,
// which the assignment from this type to a severity depends on.
const DME_localizeEnum::infoStruct DME_localizeEnum::infoArray[] = {
    {0, 30, "IncludeNone"}, {1, 31, "IncludeLocal"}, {2, 32, "IncludeGlobal"},
    {3, 33, "LocalizeAll"}, {4, 1, "invalid"},
};
const DME_severityLevel::infoStruct DME_severityLevel::infoArray[] = {
    {0, 40, "Informational"}, {1, 41, "Warning"}, {2, 42, "Error"}, {3, 43, "CriticalError"}, {4, 1, "invalid"},
};
// Row r holds the bit 1 << r, and the invalid member with number 0 comes last at row 5.
// determineIndex() counts doublings to find the row, so a new answer has to be the next power of
// two, placed before the last row.
const DME_callBackStatus::infoStruct DME_callBackStatus::infoArray[] = {
    {1, 50, "Okay"}, {2, 51, "Cancel"}, {4, 52, "Keep"}, {8, 53, "Overwrite"}, {16, 54, "Rename"}, {0, 1, "invalid"},
};
// The columns are number, display text id, keyword, parent category and icon id. Parent 38 marks a
// top-level category; row 27, "Gerber Output", hangs under 3, "Larkspan". Each parent named here
// is itself top level, so the tree is two levels deep. The invalid row also has parent 38, which
// topLevel() has to allow for.
const DME_fileCategoryEnum::infoStruct DME_fileCategoryEnum::infoArray[] = {
    {0, 201, "Draftworks", 38, 126},
    {1, 202, "File Based Simulation", 38, 125},
    {2, 203, "Simulation Stimuli", 38, 128},
    {3, 204, "Larkspan", 38, 115},
    {4, 205, "Morik", 38, 119},
    {5, 206, "Model Libraries", 38, 114},
    {6, 207, "Symbol Libraries", 38, 130},
    {7, 208, "Footprint Libraries", 38, 137},
    {8, 209, "Padstack Libraries", 38, 143},
    {9, 210, "Tessary", 38, 118},
    {10, 211, "Miscellaneous Files", 38, 125},
    {11, 212, "User Files", 38, 144},
    {12, 213, "User Files", 38, 134},
    {13, 214, "Checkpoints", 0, 134},
    {14, 215, "Dependency Files", 0, 134},
    {15, 216, "System Library Files", 0, 134},
    {16, 217, "Reports", 0, 134},
    {17, 218, "Simulation Output", 0, 134},
    {18, 219, "Netlists", 0, 134},
    {19, 220, "Checkpoints", 0, 134},
    {20, 221, "Local Dependencies", 0, 134},
    {21, 222, "External Dependencies", 0, 134},
    {22, 223, "System Dependencies", 0, 134},
    {23, 224, "System Files", 0, 134},
    {24, 225, "Output", 1, 134},
    {25, 226, "System Files", 1, 134},
    {26, 227, "Reports", 3, 134},
    {27, 228, "Gerber Output", 3, 134},
    {28, 229, "Drill Output", 3, 134},
    {29, 230, "Autorouter Control", 3, 134},
    {30, 231, "System Files", 3, 134},
    {31, 232, "Reports", 4, 134},
    {32, 233, "Device Programming Output", 4, 134},
    {33, 234, "Physical Implementation", 4, 134},
    {34, 235, "Dependencies", 4, 134},
    {35, 236, "System Files", 4, 134},
    {36, 237, "System Files", 5, 134},
    {37, 238, "System Files", 6, 134},
    {38, 1, "invalid", 38, 134},
};
// The columns are number, display text id, keyword, category, flag bits, icon id and the settings
// key of the opening command. Flags add up: CIR has 5, dependencies (1) and subcategories (4); FLB
// has 2, a library; LIB has 7, all three. Category 38 means that the type belongs to none, and
// icon 0 selects the default.
const DME_fileTypeEnum::infoStruct DME_fileTypeEnum::infoArray[] = {
    {0, 1001, "1OP", 38, 0, 0, "TEXTEDITCMD"},
    {1, 1002, "ADF", 38, 0, 0, "TEXTEDITCMD"},
    {2, 1003, "AFB", 38, 0, 0, nullptr},
    {3, 1004, "ALS", 38, 0, 0, "TEXTEDITCMD"},
    {4, 1005, "ALT", 38, 0, 0, "TEXTEDITCMD"},
    {5, 1006, "APR", 38, 0, 0, "TEXTEDITCMD"},
    {6, 1007, "ASC", 3, 0, 0, nullptr},
    {7, 1008, "ATR", 38, 0, 0, "TEXTEDITCMD"},
    {8, 1009, "AVL", 38, 0, 0, "TEXTEDITCMD"},
    {9, 1010, "BCO", 38, 0, 0, "TEXTEDITCMD"},
    {10, 1011, "BLG", 38, 0, 0, "TEXTEDITCMD"},
    {11, 1012, "BNL", 38, 0, 0, "TEXTEDITCMD"},
    {12, 1013, "BOM", 38, 0, 0, "TEXTEDITCMD"},
    {13, 1014, "BST", 9, 0, 142, "TEXTEDITCMD"},
    {14, 1015, "CAT", 9, 0, 122, "OSTLECMD"},
    {15, 1016, "CCO", 38, 0, 0, "TEXTEDITCMD"},
    {16, 1017, "CCT", 38, 0, 0, "TEXTEDITCMD"},
    {17, 1018, "CDF", 38, 0, 0, "TEXTEDITCMD"},
    {18, 1019, "CDI", 38, 0, 0, "TEXTEDITCMD"},
    {19, 1020, "CIR", 1, 5, 125, "TEXTEDITCMD"},
    {20, 1021, "CMD", 38, 0, 0, "TEXTEDITCMD"},
    {21, 1022, "CNL", 38, 0, 0, "TEXTEDITCMD"},
    {22, 1023, "CHKPT", 38, 0, 145, nullptr},
    {23, 1024, "CSD", 38, 0, 122, "OSTLECMD"},
    {24, 1025, "CST", 38, 0, 0, "TEXTEDITCMD"},
    {25, 1026, "CUR", 38, 0, 0, "TEXTEDITCMD"},
    {26, 1027, "DAT", 38, 0, 122, "OSTLECMD"},
    {27, 1028, "DBF", 38, 0, 0, nullptr},
    {28, 1029, "DBX", 9, 0, 142, nullptr},
    {29, 1030, "DID", 38, 0, 0, "TEXTEDITCMD"},
    {30, 1031, "DLG", 38, 0, 0, "TEXTEDITCMD"},
    {31, 1032, "DMP", 9, 0, 142, nullptr},
    {32, 1033, "DO", 38, 5, 138, "TEXTEDITCMD"},
    {33, 1034, "DOC", 38, 0, 0, nullptr},
    {34, 1035, "DRC", 38, 0, 0, "TEXTEDITCMD"},
    {35, 1036, "DRILL", 38, 0, 0, nullptr},
    {36, 1037, "DSC", 38, 0, 135, nullptr},
    {37, 1038, "DSL", 4, 5, 132, "TEXTEDITCMD"},
    {38, 1039, "DXF", 38, 0, 0, nullptr},
    {39, 1040, "EDF", 38, 0, 0, "TEXTEDITCMD"},
    {40, 1041, "ERR", 9, 0, 135, "TEXTEDITCMD"},
    {41, 1042, "FB", 38, 0, 0, "TEXTEDITCMD"},
    {42, 1043, "FLB", 7, 2, 137, "LARKSPANCMD"},
    {43, 1044, "FLG", 38, 0, 0, "TEXTEDITCMD"},
    {44, 1045, "FLV", 38, 0, 0, "TEXTEDITCMD"},
    {45, 1046, "FPD", 7, 0, 137, "LARKSPANCMD"},
    {46, 1047, "FPR", 38, 0, 0, "TEXTEDITCMD"},
    {47, 1048, "GERBER", 38, 0, 0, nullptr},
    {48, 1049, "GLG", 38, 0, 0, "TEXTEDITCMD"},
    {49, 1050, "HDR", 38, 0, 0, "TEXTEDITCMD"},
    {50, 1051, "INC", 38, 0, 0, "TEXTEDITCMD"},
    {51, 1052, "IND", 38, 0, 0, "TEXTEDITCMD"},
    {52, 1053, "INF", 38, 0, 0, "TEXTEDITCMD"},
    {53, 1054, "INI", 38, 0, 0, "TEXTEDITCMD"},
    {54, 1055, "JEDEC", 38, 0, 0, nullptr},
    {55, 1056, "JOB", 38, 0, 0, "TEXTEDITCMD"},
    {56, 1057, "JRN", 9, 0, 142, nullptr},
    {57, 1058, "LIB", 5, 7, 114, "PARTSCMD"},
    {58, 1059, "LOC", 38, 0, 0, "TEXTEDITCMD"},
    {59, 1060, "LOG", 38, 0, 0, "TEXTEDITCMD"},
    {60, 1061, "MA", 38, 0, 135, nullptr},
    {61, 1062, "MDF", 38, 0, 0, nullptr},
    {62, 1063, "MIF", 38, 5, 135, "TEXTEDITCMD"},
    {63, 1064, "MOD", 5, 0, 0, nullptr},
    {64, 1065, "MSG", 38, 0, 0, "TEXTEDITCMD"},
    {65, 1066, "MVL", 38, 0, 109, "HERALDOCMD"},
    {66, 1067, "NCD", 38, 0, 0, nullptr},
    {67, 1068, "NET", 38, 0, 0, "TEXTEDITCMD"},
    {68, 1069, "NLF", 38, 5, 138, "TEXTEDITCMD"},
    {69, 1070, "NPI", 38, 0, 0, nullptr},
    {70, 1071, "NPR", 38, 0, 0, "TEXTEDITCMD"},
    {71, 1072, "OLG", 38, 0, 0, "TEXTEDITCMD"},
    {72, 1073, "OOT", 38, 0, 0, "TEXTEDITCMD"},
    {73, 1074, "OPT", 38, 0, 111, "OPTIMIZERCMD"},
    {74, 1075, "ORC", 38, 0, 0, "TEXTEDITCMD"},
    {75, 1076, "OUT", 38, 0, 0, "TEXTEDITCMD"},
    {76, 1077, "PAD", 38, 0, 0, "TEXTEDITCMD"},
    {77, 1078, "PAR", 38, 0, 0, "TEXTEDITCMD"},
    {78, 1079, "PBA", 38, 0, 0, "TEXTEDITCMD"},
    {79, 1080, "PCA", 3, 5, 116, "LARKSPANCMD"},
    {80, 1081, "PCR", 9, 0, 135, nullptr},
    {81, 1082, "PCV", 3, 5, 116, "LARKSPANCMD"},
    {82, 1083, "PDF", 38, 0, 0, nullptr},
    {83, 1084, "PDT", 9, 0, 122, "OSTLECMD"},
    {84, 1085, "PDX", 9, 0, 142, "TESSARYCMD"},
    {85, 1086, "PI", 38, 0, 0, nullptr},
    {86, 1087, "PKG", 38, 0, 0, "TEXTEDITCMD"},
    {87, 1088, "PLB", 38, 2, 135, nullptr},
    {88, 1089, "PLN", 38, 0, 0, "TEXTEDITCMD"},
    {89, 1090, "PMD", 9, 0, 135, "TEXTEDITCMD"},
    {90, 1091, "PMP", 9, 0, 135, "TEXTEDITCMD"},
    {91, 1092, "PNT", 9, 0, 135, "TEXTEDITCMD"},
    {92, 1093, "POT", 9, 0, 125, "TEXTEDITCMD"},
    {93, 1094, "PRB", 38, 0, 0, "TEXTEDITCMD"},
    {94, 1095, "PRO", 38, 0, 0, "TEXTEDITCMD"},
    {95, 1096, "PSL", 8, 0, 135, nullptr},
    {96, 1097, "RAMROM", 38, 0, 0, nullptr},
    {97, 1098, "RDC", 9, 0, 135, "TEXTEDITCMD"},
    {98, 1099, "RDM", 38, 0, 0, "TEXTEDITCMD"},
    {99, 1100, "RDN", 9, 0, 135, "TEXTEDITCMD"},
    {100, 1101, "RDP", 9, 0, 135, "TEXTEDITCMD"},
    {101, 1102, "RDS", 9, 0, 135, "TEXTEDITCMD"},
    {102, 1103, "RIN", 38, 0, 0, "TEXTEDITCMD"},
    {103, 1104, "RPT", 38, 0, 0, "TEXTEDITCMD"},
    {104, 1105, "RTE", 38, 0, 0, "TEXTEDITCMD"},
    {105, 1106, "RUL", 38, 0, 0, "TEXTEDITCMD"},
    {106, 1107, "SCH", 0, 5, 127, "DRAFTWORKSCMD"},
    {107, 1108, "SCV", 0, 5, 127, "DRAFTWORKSCMD"},
    {108, 1109, "SI", 38, 0, 0, "TEXTEDITCMD"},
    {109, 1110, "SIF", 38, 0, 0, "TEXTEDITCMD"},
    {110, 1111, "SLB", 6, 7, 130, "DRAFTWORKSCMD"},
    {111, 1112, "SNF", 9, 0, 135, "TEXTEDITCMD"},
    {112, 1113, "STA", 38, 0, 0, "TEXTEDITCMD"},
    {113, 1114, "STL", 2, 0, 129, "WAVORCMD"},
    {114, 1115, "STS", 38, 0, 0, "TEXTEDITCMD"},
    {115, 1116, "SUB", 38, 0, 0, "TEXTEDITCMD"},
    {116, 1117, "SUBCAT", 38, 0, 134, nullptr},
    {117, 1118, "SYM", 6, 0, 130, "DRAFTWORKSCMD"},
    {118, 1119, "TAN", 38, 0, 0, "TEXTEDITCMD"},
    {119, 1120, "TDF", 38, 0, 0, "TEXTEDITCMD"},
    {120, 1121, "TPT", 38, 0, 0, "TEXTEDITCMD"},
    {121, 1122, "TV", 38, 0, 0, "TEXTEDITCMD"},
    {122, 1123, "TXT", 38, 0, 0, "TEXTEDITCMD"},
    {123, 1124, "UCR", 38, 0, 0, "TEXTEDITCMD"},
    {124, 1125, "UPL", 38, 0, 0, "TEXTEDITCMD"},
    {125, 1126, "USER", 11, 0, 102, nullptr},
    {126, 1127, "WRE", 38, 0, 0, "TEXTEDITCMD"},
    {127, 1128, "XMP", 38, 0, 0, "TEXTEDITCMD"},
    {128, 1129, "XNF", 38, 0, 0, "TEXTEDITCMD"},
    {129, 1130, "XNT", 38, 0, 0, "TEXTEDITCMD"},
    {130, 1131, "XPK", 38, 0, 0, "TEXTEDITCMD"},
    {131, 1132, "XRF", 38, 0, 0, "TEXTEDITCMD"},
    {132, 1133, "XRV", 38, 0, 0, "TEXTEDITCMD"},
    {133, 1134, "XTF", 38, 0, 0, "TEXTEDITCMD"},
    {134, 1135, "YMP", 38, 0, 0, "TEXTEDITCMD"},
    {135, 1136, "YPK", 38, 0, 0, "TEXTEDITCMD"},
    {136, 1, "invalid", 38, 0, 0, nullptr},
};
// The columns are number, title id, format id, keyword, severity, mask of allowed answers and
// flags. Mask 3 is Okay and Cancel; 30 is Cancel, Keep, Overwrite and Rename (2 + 4 + 8 + 16); 22
// is the same without Overwrite. Title ids jump from 530 to 534 after row 29, because 531 to 533
// belong to other engine words, so a title id cannot be computed as 501 plus the number.
const DME_callBackAction::infoStruct DME_callBackAction::infoArray[] = {
    {0, 501, 579, "DeterminingDependencies", 0, 3u, 0},
    {1, 502, 580, "NumberOfFilesToProcess", 0, 3u, 0},
    {2, 503, 581, "CopyingFile", 0, 3u, 0},
    {3, 504, 582, "MovingFile", 0, 3u, 0},
    {4, 505, 583, "CopyingFileWithRename", 0, 3u, 0},
    {5, 506, 584, "MovingFileWithRename", 0, 3u, 0},
    {6, 507, 585, "FileExistsAtDestination", 1, 30u, 1},
    {7, 508, 586, "OtherFileGoingHere", 1, 22u, 1},
    {8, 509, 587, "CannotAccessDir", 2, 3u, 1},
    {9, 510, 588, "CannotWriteFile", 2, 3u, 1},
    {10, 511, 589, "CannotReadFile", 2, 3u, 1},
    {11, 512, 590, "CannotMoveFile", 2, 3u, 1},
    {12, 513, 591, "CannotDeleteFile", 2, 3u, 1},
    {13, 514, 592, "FilesNotDeletedError", 1, 1u, 1},
    {14, 515, 593, "FilesNotDeletedCancel", 1, 1u, 1},
    {15, 516, 594, "LockSourceFile", 0, 7u, 0},
    {16, 517, 595, "LockTargetFile", 0, 23u, 0},
    {17, 518, 596, "UnlockSourceFile", 0, 1u, 0},
    {18, 519, 597, "UnlockTargetFile", 0, 1u, 0},
    {19, 520, 598, "SearchingLibrary", 0, 1u, 0},
    {20, 521, 599, "ScanningDependencies", 0, 1u, 0},
    {21, 522, 600, "GettingLibDependencies", 0, 1u, 0},
    {22, 523, 601, "LocalizingLibrary", 0, 1u, 0},
    {23, 524, 602, "BeginningCopy", 0, 1u, 1},
    {24, 525, 603, "BeginningArchive", 0, 1u, 1},
    {25, 526, 604, "BeginningMove", 0, 1u, 1},
    {26, 527, 605, "BeginningRestore", 0, 1u, 1},
    {27, 528, 606, "WritingArchive", 0, 1u, 0},
    {28, 529, 607, "ReadingArchive", 0, 1u, 0},
    {29, 530, 608, "DoneReadingArchive", 0, 1u, 0},
    {30, 534, 609, "DeletingSourceFiles", 0, 1u, 0},
    {31, 535, 610, "CannotFindSymbol", 1, 1u, 1},
    {32, 536, 611, "ErrorReadingFile", 2, 1u, 1},
    {33, 537, 612, "ErrorWritingFile", 2, 1u, 1},
    {34, 538, 613, "DeterminingLibSymbols", 0, 1u, 0},
    {35, 539, 614, "DeletingFile", 0, 1u, 0},
    {36, 540, 615, "OverwritingFile", 0, 1u, 0},
    {37, 541, 616, "Finished", 0, 1u, 1},
    {38, 542, 617, "SimulationStale", 1, 1u, 1},
    {39, 543, 618, "SimulationMayBeStale", 1, 1u, 1},
    {40, 544, 619, "DeletingGlobalLibFile", 0, 7u, 0},
    {41, 545, 620, "CopyingGlobalLibFile", 0, 7u, 0},
    {42, 546, 621, "DeterminingLibModels", 0, 1u, 0},
    {43, 547, 622, "FinishedArchive", 0, 1u, 1},
    {44, 548, 623, "FinishedCopy", 0, 1u, 1},
    {45, 549, 624, "FinishedMove", 0, 1u, 1},
    {46, 550, 625, "FinishedRestore", 0, 1u, 1},
    {47, 551, 626, "DoneWritingArchive", 0, 1u, 0},
    {48, 552, 627, "MovingGlobalLibFile", 0, 7u, 0},
    {49, 553, 628, "FilenameTooLong", 1, 22u, 1},
    {50, 554, 629, "FilenameInvalid", 1, 22u, 1},
    {51, 555, 630, "CannotFindPackage", 1, 1u, 1},
    {52, 556, 631, "LibraryMayBeCorrupt", 1, 1u, 1},
    {53, 557, 632, "Arch_AHeaderReadError", 2, 1u, 1},
    {54, 558, 633, "Arch_AHeaderWriteError", 2, 1u, 1},
    {55, 559, 634, "Arch_ArchOpenRError", 2, 1u, 1},
    {56, 560, 635, "Arch_ArchOpenWError", 2, 1u, 1},
    {57, 561, 636, "Arch_CrcError", 2, 1u, 1},
    {58, 562, 637, "Arch_DirIncError", 2, 1u, 1},
    {59, 563, 638, "Arch_ExplodeError", 2, 1u, 1},
    {60, 564, 639, "Arch_FHeaderReadError", 2, 1u, 1},
    {61, 565, 640, "Arch_FHeaderWriteError", 2, 1u, 1},
    {62, 566, 641, "Arch_FileAppendError", 2, 1u, 1},
    {63, 567, 642, "Arch_ImplodeError", 2, 1u, 1},
    {64, 568, 643, "Arch_SourceAccessError", 2, 1u, 1},
    {65, 569, 644, "Arch_SourceAttribError", 2, 1u, 1},
    {66, 570, 645, "Arch_SourceDirError", 2, 1u, 1},
    {67, 571, 646, "Arch_SourceOpenError", 2, 1u, 1},
    {68, 572, 647, "Arch_TargetAttribError", 2, 1u, 1},
    {69, 573, 648, "Arch_TargetDirError", 2, 1u, 1},
    {70, 574, 649, "Arch_TargEqSrcError", 2, 1u, 1},
    {71, 575, 650, "Arch_TargetNotDir", 2, 1u, 1},
    {72, 576, 651, "Arch_TargetOpenError", 2, 1u, 1},
    {73, 577, 652, "Arch_TempOpenRError", 2, 1u, 1},
    {74, 578, 653, "Arch_TempOpenWError", 2, 1u, 1},
    {75, 1, 1, "invalid", 4, 0u, 0},
};

// Each count is the number of valid members plus the invalid row. A row too many or too few would
// make end() disagree with the position of the invalid row, so the build stops here. The order of
// the rows is not covered by the check.
static_assert(std::size(DME_Status::infoArray) == 9 && std::size(DME_Locality::infoArray) == 5 &&
              std::size(DME_localizeEnum::infoArray) == 5 && std::size(DME_severityLevel::infoArray) == 5 &&
              std::size(DME_callBackStatus::infoArray) == 6);
// For these tables 39, 137 and 76 rows go with the end values 38, 136 and 75 given in the header;
// adding a member means changing both places and the eType list.
static_assert(std::size(DME_fileCategoryEnum::infoArray) == 39 && std::size(DME_fileTypeEnum::infoArray) == 137 &&
              std::size(DME_callBackAction::infoArray) == 76);

// These pointers, like the tables above, are initialized with constants, so they are ready before
// any constructor of a static object in another source file runs.
const char* const DME_Status::fileKeyword = "status";
const char* const DME_Locality::fileKeyword = "Locality";
const char* const DME_localizeEnum::fileKeyword = "localize";
const char* const DME_severityLevel::fileKeyword = "severity";
const char* const DME_callBackStatus::fileKeyword = "callBackStatus";
const char* const DME_fileCategoryEnum::fileKeyword = "fileCategory";
const char* const DME_fileTypeEnum::fileKeyword = "fileType";
const char* const DME_callBackAction::fileKeyword = "callBackAction";
// Has to equal the row count asserted above; numValidMembers() subtracts the invalid row from it.
const int DME_callBackStatus::infoArrayLen = 6;

// Only for classes whose number is the row position and whose text column is called messageID.
// Callback answers are left out because they read by index, and callback actions because their row
// has two text ids.
#define DME_TABLE_GETTERS(Class)                                                          \
    const char* Class::getFileString() const { return rowOf(infoArray, number).keyword; } \
    int Class::getMessageID() const { return rowOf(infoArray, number).messageID; }

DME_TABLE_GETTERS(DME_Status)
DME_TABLE_GETTERS(DME_Locality)
DME_TABLE_GETTERS(DME_localizeEnum)
DME_TABLE_GETTERS(DME_severityLevel)
DME_TABLE_GETTERS(DME_fileCategoryEnum)
DME_TABLE_GETTERS(DME_fileTypeEnum)
const char* DME_callBackAction::getFileString() const { return rowOf(infoArray, number).keyword; }
// The title is what counts as an action's display text, so getMessageString() and
// setByMessageString() work on titles; the format text is reached through getFormatMessage().
int DME_callBackAction::getMessageID() const { return rowOf(infoArray, number).titleID; }

// ---------------------------------------------------------------------------------------------
// Answers: numbers are bits, index the row
// ---------------------------------------------------------------------------------------------
int DME_callBackStatus::determineIndex() const {
    // Zero is the invalid answer, and a negative number can never be a single bit of the table.
    if (number <= 0) return 5;
    int row = 0;
    // Doubles from 1 until the bit equals the number: 8 is met after three doublings, giving row
    // 3. A mask of several bits such as 3 equals none of 1, 2, 4, 8 and 16, so the count runs to
    // 5, the invalid row.
    for (long long bit = begin(); row < 5 && bit != number; bit *= 2) ++row;
    return row;
}

void DME_callBackStatus::validate() {
    // The row has to be found from the old number before the number is rewritten from that row.
    // This turns anything that is not one known bit into 0: 3 gives row 5 and then number 0.
    index = determineIndex();
    number = infoArray[index].value;
}

void DME_callBackStatus::setByIndex(int i) {
    // Takes a row and not a bit: 3 selects Overwrite, whose number is 8. Any index outside 0 to 5
    // selects the invalid row.
    index = i >= 0 && i <= 5 ? i : 5;
    number = infoArray[index].value;
}

const char* DME_callBackStatus::getFileString() const {
    // Reads by index, since the number is a bit: Rename is 16 and would lie outside the six rows.
    return infoArray[index >= 0 && index <= 5 ? index : 5].keyword;
}
int DME_callBackStatus::getMessageID() const { return infoArray[index >= 0 && index <= 5 ? index : 5].messageID; }

// ---------------------------------------------------------------------------------------------
// Categories and file types
// ---------------------------------------------------------------------------------------------
const DME_fileCategoryEnum::infoStruct& DME_fileCategoryEnum::row() const { return rowOf(infoArray, number); }
// The invalid member has to be excluded by number, because its own row also names 38 as parent.
bool DME_fileCategoryEnum::topLevel() const { return number != invalid && row().parent == invalid; }
// Returns 38 for a top-level category and for the invalid one, so use topLevel() to tell the two
// apart.
int DME_fileCategoryEnum::getParent() const { return row().parent; }
int DME_fileCategoryEnum::getIconID() const {
    // Only the low 16 bits are kept as the resource id, and the test for the default is made on
    // what remains.
    const int id = row().icon & 0xFFFF;
    return id ? id : 134;
}
// The three getters differ only in the pixel size they request: 16, 32 or 48.
engineIcon DME_fileCategoryEnum::getSmallIcon() const { return loadIcon(getIconID(), 16); }
engineIcon DME_fileCategoryEnum::getNormalIcon() const { return loadIcon(getIconID(), 32); }
engineIcon DME_fileCategoryEnum::getLargeIcon() const { return loadIcon(getIconID(), 48); }

const DME_fileTypeEnum::infoStruct& DME_fileTypeEnum::row() const { return rowOf(infoArray, number); }
DME_fileCategoryEnum::eType DME_fileTypeEnum::getCategory() const {
    // The table stores a plain int, so the static validate() of the category class converts it to
    // the enumerator; most types carry 38 and come back as invalid.
    return DME_fileCategoryEnum::validate(row().category);
}
int DME_fileTypeEnum::getFlags() const { return row().flags; }
bool DME_fileTypeEnum::canHaveDependencies() const { return (row().flags & flagDependencies) != 0; }
// Tests one bit, so the answer does not depend on the others: PLB with 2 and SLB with 7 are
// libraries, SCH with 5 is not.
bool DME_fileTypeEnum::isLibraryFile() const { return (row().flags & flagLibrary) != 0; }
bool DME_fileTypeEnum::canHaveSubcategories() const { return (row().flags & flagSubcategories) != 0; }
// Null for types without an opening command, such as DOC, and for the invalid type, so test the
// pointer before using it as a string.
const char* DME_fileTypeEnum::getIniFileCommandString() const { return row().toolKey; }
int DME_fileTypeEnum::getIconID() const {
    const int id = row().icon & 0xFFFF;
    // Many rows leave the icon at 0, so this default of 102 is in regular use; it differs from the
    // default of the categories.
    return id ? id : 102;
}
engineIcon DME_fileTypeEnum::getSmallIcon() const { return loadIcon(getIconID(), 16); }
engineIcon DME_fileTypeEnum::getNormalIcon() const { return loadIcon(getIconID(), 32); }
engineIcon DME_fileTypeEnum::getLargeIcon() const { return loadIcon(getIconID(), 48); }

// ---------------------------------------------------------------------------------------------
// Callback actions
// ---------------------------------------------------------------------------------------------
const DME_callBackAction::infoStruct& DME_callBackAction::row() const { return rowOf(infoArray, number); }
int DME_callBackAction::getFormatMessageID() const { return row().formatID; }
// Loads the format text as stored, with nothing filled in; the caller supplies the values. The
// result is the number of characters copied.
int DME_callBackAction::getFormatMessage(char* buffer, int size) const {
    return engineLoadString(getFormatMessageID(), buffer, size);
}
// The int goes through the checked assignment of DME_severityLevel; the invalid action's 4
// therefore arrives as the invalid severity.
void DME_callBackAction::getSeverityLevel(DME_severityLevel& out) const { out = row().severity; }
unsigned int DME_callBackAction::getValidResponses() const { return row().responses; }
int DME_callBackAction::numberOfValidResponses() const {
    int n = 0;
    // m & (m - 1) clears the lowest set bit, so the loop runs once per answer: 22 becomes 20, then
    // 16, then 0, which counts 3. An empty mask counts 0.
    for (unsigned m = row().responses; m; m &= m - 1) ++n;
    return n;
}
void DME_callBackAction::firstValidResponse(DME_callBackStatus& out) const {
    // ~m + 1 is the two's complement negative of m, and it shares only the lowest set bit with m:
    // for 30 the result is 2, Cancel.
    const unsigned m = row().responses;
    out = static_cast<int>(m & (~m + 1));  // the lowest bit; 0 (invalid) for an empty mask
}
void DME_callBackAction::nextValidResponse(DME_callBackStatus& out) const {
    const unsigned m = row().responses;
    // out is input as well as output: it has to hold the answer reached so far, normally the one
    // delivered by firstValidResponse().
    const unsigned present = static_cast<unsigned>(out.value());
    // Bits above the present one; from the invalid answer (0) every bit counts.
    const unsigned above = present == 0 ? m : m & ~((present << 1) - 1);
    // With mask 30 and Keep (4) present, (4 << 1) - 1 is 7, the bits above are 24 and the lowest
    // of them is 8, Overwrite. After Rename (16) nothing is left, and the 0 makes out invalid. End
    // the loop there, because another call would start again from the first answer.
    out = static_cast<int>(above & (~above + 1));
}
// The invalid action has flags 0 and is therefore not sent.
bool DME_callBackAction::sendToMessageViewer() const { return (row().flags & 1) != 0; }
