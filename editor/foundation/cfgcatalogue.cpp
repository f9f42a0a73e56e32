#include "editor/foundation/cfgcatalogue.h"

// The items register as they are constructed, so the order of the definitions below is the
// order of the load and the save.

// Sheets and pages
cfgint cfg_pageSize("pageSize", 66);
cfgint cfg_pageSizeXA("pageSizeXA", 970);
cfgint cfg_pageSizeYA("pageSizeYA", 720);
cfgint cfg_pageSizeXB("pageSizeXB", 1520);
cfgint cfg_pageSizeYB("pageSizeYB", 970);
cfgint cfg_pageSizeXC("pageSizeXC", 2020);
cfgint cfg_pageSizeYC("pageSizeYC", 1520);
cfgint cfg_pageSizeXD("pageSizeXD", 3220);
cfgint cfg_pageSizeYD("pageSizeYD", 2020);
cfgint cfg_pageSizeXE("pageSizeXE", 4220);
cfgint cfg_pageSizeYE("pageSizeYE", 3220);
cfgint cfg_pageSizeXUser("pageSizeXUser", 4220);
cfgint cfg_pageSizeYUser("pageSizeYUser", 3220);
cfgint cfg_pageSizeXA0("pageSizeXA0", 1010);
cfgint cfg_pageSizeYA0("pageSizeYA0", 715);
cfgint cfg_pageSizeXA1("pageSizeXA1", 715);
cfgint cfg_pageSizeYA1("pageSizeYA1", 505);
cfgint cfg_pageSizeXA2("pageSizeXA2", 505);
cfgint cfg_pageSizeYA2("pageSizeYA2", 357);
cfgint cfg_pageSizeXA3("pageSizeXA3", 357);
cfgint cfg_pageSizeYA3("pageSizeYA3", 256);
cfgint cfg_pageSizeXA4("pageSizeXA4", 256);
cfgint cfg_pageSizeYA4("pageSizeYA4", 160);
cfgint cfg_pageSizeXUser0("pageSizeXUser0", 1189);
cfgint cfg_pageSizeYUser0("pageSizeYUser0", 841);
cfgint cfg_pintopinA("pintopinA", 10);
cfgint cfg_pintopinB("pintopinB", 10);
cfgint cfg_pintopinC("pintopinC", 10);
cfgint cfg_pintopinD("pintopinD", 10);
cfgint cfg_pintopinE("pintopinE", 10);
cfgint cfg_pintopinUser("pintopinUser", 10);
cfgint cfg_pintopinA0("pintopinA0", 10);
cfgint cfg_pintopinA1("pintopinA1", 10);
cfgint cfg_pintopinA2("pintopinA2", 10);
cfgint cfg_pintopinA3("pintopinA3", 10);
cfgint cfg_pintopinA4("pintopinA4", 10);
cfgint cfg_pintopinUser0("pintopinUser0", 10);
cfgstr cfg_borderA("borderA", "");
cfgstr cfg_borderB("borderB", "");
cfgstr cfg_borderC("borderC", "");
cfgstr cfg_borderD("borderD", "");
cfgstr cfg_borderE("borderE", "");
cfgstr cfg_borderUser("borderUser", "");
cfgstr cfg_borderA0("borderA0", "");
cfgstr cfg_borderA1("borderA1", "");
cfgstr cfg_borderA2("borderA2", "");
cfgstr cfg_borderA3("borderA3", "");
cfgstr cfg_borderA4("borderA4", "");
cfgstr cfg_borderUser0("borderUser0", "");
cfgstr cfg_dfltTitleSym("dfltTitleSym", "");

// Schematic editing
cfgbool cfg_rubberband("rubberband", 1);
cfgbool cfg_orthogonal("orthogonal", 1);
cfgbool cfg_autoRpt("autoRpt", 0);
cfgint cfg_autoRptX("autoRptX", 0);
cfgint cfg_autoRptY("autoRptY", 10);
cfgbool cfg_autorefdes("autorefdes", 1);
cfgbool cfg_autolabel("autolabel", 0);
cfgbool cfg_stayOnGrid("stayOnGrid", 1);
cfgbool cfg_textStayOnGrid("textStayOnGrid", 1);
cfgbool cfg_autoPan("autoPan", 1);
cfgbool cfg_hiddenSnapToGrid("hiddenSnapToGrid", 1);
cfgint cfg_schgridsize("schgridsize", 10);
cfgint cfg_zoomfactor("zoomfactor", 120);
cfgint cfg_zoomdelta("zoomdelta", 20);
cfgint cfg_viewfitpercent("viewfitpercent", 95);
cfgbool cfg_statusOn("statusOn", 1);
cfgbool cfg_cursorxyOn("cursorxyOn", 1);
cfgint cfg_SnapToPinGravity("SnapToPinGravity", 1);
cfgbool cfg_SnapToPin("SnapToPin", 1);
cfgbool cfg_EndJoinedWire("EndJoinedWire", 1);
cfgint cfg_CoarsePanDelta("CoarsePanDelta", 75);
cfgint cfg_FinePanDelta("FinePanDelta", 10);
cfgbool cfg_conversion("conversion", 1);
cfgbool cfg_PROMPT("PROMPT", 1);
cfgint cfg_SchHiddenPinDisplay("SchHiddenPinDisplay", 0);
cfgint cfg_SchHiddenPinPrint("SchHiddenPinPrint", 0);
cfgint cfg_SymedHiddenPinDisplay("SymedHiddenPinDisplay", 1);
cfgint cfg_SymedHiddenPinPrint("SymedHiddenPinPrint", 1);
cfgbool cfg_DisplayToolbar("DisplayToolbar", 1);
cfgint cfg_AutoPanSize("AutoPanSize", 1);
cfgint cfg_AutoPanSensitivity("AutoPanSensitivity", 1000);
cfgint cfg_gravity("gravity", 3);

// Symbol editor
cfgbool cfg_symAutoRpt("symAutoRpt", 0);
cfgint cfg_symAutoRptX("symAutoRptX", 0);
cfgint cfg_symAutoRptY("symAutoRptY", 10);
cfgbool cfg_symStayOnGrid("symStayOnGrid", 1);
cfgbool cfg_symTextStayOnGrid("symTextStayOnGrid", 1);
cfgbool cfg_symAutoPan("symAutoPan", 1);
cfgbool cfg_symSnapToGrid("symSnapToGrid", 1);
cfgint cfg_symgridsize("symgridsize", 10);
cfgint cfg_symZoomfactor("symZoomfactor", 400);
cfgint cfg_symZoomdelta("symZoomdelta", 30);
cfgint cfg_symViewfitpercent("viewfitpercent", 95);
cfgbool cfg_symStatusOn("symStatusOn", 1);
cfgbool cfg_symCursorXYOn("symCursorXYOn", 1);
cfgstr cfg_symPrtmargleft("symPrtmargleft", "");
cfgstr cfg_symPrtmargtop("symPrtmargtop", "");
cfgstr cfg_symPrtmargright("symPrtmargright", "");
cfgstr cfg_symPrtmargbottom("symPrtmargbottom", "");
cfgint cfg_symPrtorient("symPrtorient", 1);
cfgint cfg_symPrtscaletype("symPrtscaletype", 2);
cfgint cfg_symPrtscalefactor("symPrtscalefactor", 200);
cfgint cfg_symCoarsePanDelta("symCoarsePanDelta", 75);
cfgint cfg_symFinePanDelta("symFinePanDelta", 10);
cfgstr cfg_SymWizardBaseSymbolFile("SymWizardBaseSymbolFile", "");

// Printing of schematic pages
cfgstr cfg_prtmargleft("prtmargleft", "");
cfgstr cfg_prtmargtop("prtmargtop", "");
cfgstr cfg_prtmargright("prtmargright", "");
cfgstr cfg_prtmargbottom("prtmargbottom", "");
cfgint cfg_prtorient("prtorient", 1);
cfgint cfg_prtscaletype("prtscaletype", 1);
cfgint cfg_prtscalefactor("prtscalefactor", 100);

// Display and drawing
cfgbool cfg_53DRAWINGMODE("53DRAWINGMODE", 0);
cfgbool cfg_BLKPINANALOG("BLKPINANALOG", 0);
cfgbool cfg_FORCEMONO("FORCEMONO", 0);
cfgint cfg_GRIDSIZE("GRIDSIZE", 10);
cfgint cfg_TEXTGRIDSIZE("TEXTGRIDSIZE", 5);
cfgbool cfg_GRIDON("GRIDON", 1);
cfgint cfg_TEXTHEIGHT("TEXTHEIGHT", 8);
cfgbool cfg_RASTERFONT("RASTERFONT", 0);
cfgstr cfg_FONTTYPE("FONTTYPE", "");
cfgstr cfg_BASEFONTNAME("BASEFONTNAME", "Arial");
cfgint cfg_BASEFONTWEIGHT("BASEFONTWEIGHT", 400);
cfgbool cfg_BASEFONTITALIC("BASEFONTITALIC", 0);
cfgint cfg_VERYTHINLINESIZE("VERYTHINLINESIZE", 0);
cfgint cfg_THINLINESIZE("THINLINESIZE", 1);
cfgint cfg_MEDIUMLINESIZE("MEDIUMLINESIZE", 2);
cfgint cfg_THICKLINESIZE("THICKLINESIZE", 3);
cfgint cfg_VERYTHICKLINESIZE("THICKLINESIZE", 4);
cfgint cfg_SMALL_ARROW_WIDTH("SMALL_ARROW_WIDTH", 6);
cfgint cfg_SMALL_ARROW_LENGTH("SMALL_ARROW_LENGTH", 6);
cfgint cfg_MEDIUM_ARROW_WIDTH("MEDIUM_ARROW_WIDTH", 8);
cfgint cfg_MEDIUM_ARROW_LENGTH("MEDIUM_ARROW_LENGTH", 8);
cfgint cfg_LARGE_ARROW_WIDTH("LARGE_ARROW_WIDTH", 10);
cfgint cfg_LARGE_ARROW_LENGTH("LARGE_ARROW_LENGTH", 10);
cfgbool cfg_attrshowsystem("attrshowsystem", 1);
cfgbool cfg_attrshownonchange("attrshownonchange", 1);
cfgbool cfg_PRINTGETCHARPLACEMENT("PRINTGETCHARPLACEMENT", 1);
cfgbool cfg_DITHERMONOCOLORS("DITHERMONOCOLORS", 1);
cfgint cfg_RTEXTVERSION("RTEXTVERSION", -1);

// Netlisting, annotation and layout
cfgstr cfg_nltemplate("nltemplate", "$N_%04ld");
cfgstr cfg_pcbtemplate("pcbtemplate", "NN_%04ld");
cfgstr cfg_nlpltemplate("nlpltemplate", "NPL_%04ld");
cfgbool cfg_nlTopSchConnViaWireLabel("nlTopSchConnViaWireLabel", 0);
cfgbool cfg_usescicardsP2("usescicardsP2", 1);
cfgstr cfg_edifindent("edifindent", "\" \"");
cfgstr cfg_PCBField1("PCBField1", "");
cfgstr cfg_PCBField2("PCBField2", "");
cfgstr cfg_PCBField3("PCBField3", "");
cfgstr cfg_PCBField4("PCBField4", "");
cfgstr cfg_PCBField5("PCBField5", "");
cfgstr cfg_PCBField6("PCBField6", "");
cfgstr cfg_PCBField7("PCBField7", "");
cfgstr cfg_PCBField8("PCBField8", "");
cfgstr cfg_PCBHierPathSep("PCBHierPathSep", "_");
cfgbool cfg_nlsubsInMemory("nlsubsInMemory", 0);
cfgstr cfg_LargeResistor("LargeResistor", "{1/GMIN}");
cfgint cfg_refStart("refStart", 1);
cfgint cfg_refPageStartInc("refPageStartInc", 0);
cfgint cfg_refSchStartInc("refSchStartInc", 0);
cfgbool cfg_ConnectLabels("ConnectLabels", 0);
cfgbool cfg_Locallabels("Locallabels", 0);
cfgbool cfg_UnconnectedPinWarnings("UnconnectedPinWarnings", 0);
cfgbool cfg_AutoGenStim4ExtIFPorts("AutoGenStim4ExtIFPorts", 1);
cfgbool cfg_NoStim4ExtIFPortsWarnings("NoStim4ExtIFPortsWarnings", 1);
cfgstr cfg_LAYOUTFORMAT("LAYOUTFORMAT", "LARKSPAN");
cfgint cfg_ANNOASSIGN("ANNOASSIGN", 1);
cfgint cfg_ANNOFUNCTION("ANNOFUNCTION", 0);
cfgbool cfg_asksavebeforenetlist("asksavebeforenetlist", 0);
cfgstr cfg_morikPower("morikPower", "$G_DPWR");
cfgstr cfg_morikGround("morikGround", "$G_DGND");
cfgint cfg_AUTOPLACEX("AUTOPLACEX", 200);
cfgint cfg_AUTOPLACEY("AUTOPLACEY", 200);
cfgstr cfg_AutoPortGlobal("AutoPortGlobal", "global");
cfgstr cfg_AutoPortLocal("AutoPortLocal", "offpage");

// Simulation
cfgbool cfg_WarnSimulationDataBackAnnotate("WarnSimulationDataBackAnnotate", 1);
cfgint cfg_SimulationDataSigDigits("SimulationDataSigDigits", 4);
cfgbool cfg_BiasBackAnnotate("BiasBackAnnotate", 1);
cfgbool cfg_BiasBackAnnotateCache("BiasBackAnnotateCache", 1);
cfgstr cfg_nodeMarkerName("nodeMarkerName", "nodeMarker");
cfgstr cfg_vDiffMarkerName("vDiffMarkerName", "vdiffMarker");
cfgstr cfg_iMarkerName("iMarkerName", "iMarker");
cfgstr cfg_markerlib("markerlib", "marker.slb");
cfgstr cfg_simulator("simulator", "KelborAD");
cfgstr cfg_inifile("inifile", "");
cfgint cfg_WaitForApp("WaitForApp", 200);
cfgbool cfg_AUTORUNOSTLE("AUTORUNOSTLE", 1);
cfgbool cfg_AUTOUPDOSTLE("AUTOUPDOSTLE", 0);
cfgint cfg_AUTOOSTLESHOW("AUTOOSTLESHOW", 2);

// Application
cfgint cfg_MRUListLength("MRUListLength", 4);
cfgint cfg_AUTOSAVE("AUTOSAVE", 10);
cfgbool cfg_WarnUndoRedo("WarnUndoRedo", 1);
cfgbool cfg_WarnUndoRedoLoseUndo("WarnUndoRedoLoseUndo", 1);
cfgbool cfg_WarnUndoRedoSymlib("WarnUndoRedoSymlib", 1);
cfgbool cfg_ShowStdToolBar("ShowStdToolBar", 1);
cfgbool cfg_ShowDrwToolBar("ShowDrwToolBar", 1);
cfgbool cfg_ShowGfxToolBar("ShowGfxToolBar", 1);
cfgbool cfg_ShowSimToolBar("ShowSimToolBar", 1);
cfgbool cfg_ShowSymToolBar("ShowSymToolBar", 1);
cfgint cfg_MAXERRORS("MAXERRORS", 500);
cfgbool cfg_partBrowserAdvanced("partBrowserAdvanced", 0);
cfgstr cfg_partBrowserDefaultPlaceButton("partBrowserDefaultPlaceButton", "Place & Close");
cfgstr cfg_DSLEXT("DSLEXT", ".dsl");
cfgbool cfg_SearchLocalLibs("SearchLocalLibs", 1);

// Diagnostic trace
cfgbool cfg_CIVMarkers("CIVMarkers", 1);
cfgbool cfg_CIVViewPoints("CIVViewPoints", 1);
cfgbool cfg_CIVAnnotations("CIVAnnotations", 1);
cfgbool cfg_CIVBusses("CIVBusses", 1);
cfgbool cfg_CIVGraphics("CIVGraphics", 1);
cfgbool cfg_CIVWires("CIVWires", 1);
cfgbool cfg_CIVPorts("CIVPorts", 1);
cfgbool cfg_CIVParts("CIVParts", 1);
cfgbool cfg_CIVJunctions("CIVJunctions", 1);
cfgbool cfg_CIVSchematic("CIVSchematic", 1);
cfgbool cfg_CIVPage("CIVPage", 1);
cfgbool cfg_CIVAssertOnEachErr("CIVAssertOnEachErr", 0);
cfgbool cfg_CIVTraceEachErr("CIVTraceEachErr", 1);
cfgbool cfg_CIVLog2File("CIVLog2File", 0);
cfgstr cfg_CIVLog2FileName("CIVLog2FileName", "trace.dbg");
cfgint cfg_CIVLevel("CIVLevel", 0);

// Section "KELBOR": tool command lines, paths and report settings
cfgstr cfg_OSTLECMD("OSTLECMD", "ostle.exe", "KELBOR", 0);
cfgstr cfg_KELBORCMD("KELBORCMD", "kelbor.exe", "KELBOR", 0);
cfgstr cfg_KELBORADCMD("KELBORADCMD", "kelbor.exe", "KELBOR", 0);
cfgbool cfg_WINDOWSKELBOR("WINDOWSKELBOR", 1, "KELBOR", 0);
cfgstr cfg_MORIKCMD("MORIKCMD", "morik.exe", "KELBOR", 0);
cfgstr cfg_WAVORCMD("WAVORCMD", "wavor.exe", "KELBOR", 0);
cfgstr cfg_GAVRINCMD("GAVRINCMD", "gavrin.exe", "KELBOR", 0);
cfgstr cfg_TESSARYCMD("TESSARYCMD", "tessary.exe /FT/RC", "KELBOR", 0);
cfgstr cfg_TESSTRANCMD("TESSTRANCMD", "tesstran.exe", "KELBOR", 0);
cfgstr cfg_OPTIMIZERCMD("OPTIMIZERCMD", "tunewise.exe", "KELBOR", 0);
cfgstr cfg_FETTLECMD("FETTLECMD", "fettle.exe", "KELBOR", 0);
cfgstr cfg_LARKSPANCMD("LARKSPANCMD", "", "KELBOR", 0);
cfgstr cfg_XNF2KLCMD("XNF2KLCMD", "xnf2kl.exe", "KELBOR", 0);
cfgstr cfg_HERALDOCMD("HERALDOCMD", "heraldo.exe", "KELBOR", 0);
cfgstr cfg_LIBPATH("LIBPATH", "", "KELBOR", 0);
cfgstr cfg_RESOURCEPATH("RESOURCEPATH", "", "KELBOR", 0);
cfgstr cfg_TEXTEDITCMD("TEXTEDITCMD", "", "KELBOR", 0);
cfgstr cfg_BACKUP("BACKUP", "", "KELBOR", 0);
cfgint cfg_TABSIZE("TABSIZE", 8, "KELBOR", 0);
cfgstr cfg_BOMATTRS("BOMATTRS", "@PKGTYPE,@VALUE", "KELBOR", 0);
cfgstr cfg_BOMOUTPUTTYPE("BOMOUTPUTTYPE", "Text", "KELBOR", 0);
cfgstr cfg_COMPDESCFILE("COMPDESCFILE", "user.cdf", "KELBOR", 0);

// Other sections
cfgint cfg_MaxMRPListSize("MaxMRPListSize", 10, "MRP LIST", 1);
cfgint cfg_NUMTRACECOLORS("NUMTRACECOLORS", 12, "OSTLE DISPLAY COLORS", 0);

// Border settings, one prefixed section a sheet size.
const char* const cfgBorderSizeNames[cfgBorderSizeCount] = {"A", "B", "C", "D", "E", "User",
                                                            "A4", "A3", "A2", "A1", "A0", "User0"};

#define BORDER_ITEMS(sec, style, rounded, hz, vz, hm, vm, hl, vl, vo, ho)                              \
    {{"BORDERSTYLE", style, sec, 1},  {"BORDERROUNDED", rounded, sec, 1}, {"BORDERHZONES", hz, sec, 1}, \
     {"BORDERVZONES", vz, sec, 1},    {"BORDERHMARGIN", hm, sec, 1},      {"BORDERVMARGIN", vm, sec, 1}, \
     {"BORDERHLABEL", hl, sec, 1},    {"BORDERVLABEL", vl, sec, 1},       {"BORDERVORDER", vo, sec, 1}, \
     {"BORDERHORDER", ho, sec, 1}}

cfgBorderSettings cfg_borderSettings[cfgBorderSizeCount] = {
    BORDER_ITEMS("SIZE A BORDER SETTINGS", 1, 0, 2, 2, 38, 25, 1, 0, 1, 1),
    BORDER_ITEMS("SIZE B BORDER SETTINGS", 1, 0, 4, 2, 38, 62, 1, 0, 1, 1),
    BORDER_ITEMS("SIZE C BORDER SETTINGS", 1, 0, 4, 4, 75, 50, 1, 0, 1, 1),
    BORDER_ITEMS("SIZE D BORDER SETTINGS", 1, 0, 8, 4, 50, 100, 1, 0, 1, 1),
    BORDER_ITEMS("SIZE E BORDER SETTINGS", 1, 0, 8, 8, 100, 50, 1, 0, 1, 1),
    BORDER_ITEMS("SIZE User BORDER SETTINGS", 1, 0, 8, 8, 38, 25, 1, 0, 1, 1),
    BORDER_ITEMS("SIZE A4 BORDER SETTINGS", 1, 0, 2, 2, 10, 6, 1, 0, 1, 1),
    BORDER_ITEMS("SIZE A3 BORDER SETTINGS", 1, 0, 4, 2, 10, 16, 1, 0, 1, 1),
    BORDER_ITEMS("SIZE A2 BORDER SETTINGS", 1, 0, 4, 4, 20, 13, 1, 0, 1, 1),
    BORDER_ITEMS("SIZE A1 BORDER SETTINGS", 1, 0, 8, 4, 13, 25, 1, 0, 1, 1),
    BORDER_ITEMS("SIZE A0 BORDER SETTINGS", 1, 0, 8, 8, 25, 13, 1, 0, 1, 1),
    BORDER_ITEMS("SIZE User0 BORDER SETTINGS", 1, 0, 8, 8, 10, 6, 1, 0, 1, 1),
};

#undef BORDER_ITEMS

// File types. Kind 13 keeps its ".ncd" extension with a filter for "*.tdf" files, as the string
// table has it: the dialogs show the filter's files.
const fileTypeRecord fileTypeTable[fileTypeCount] = {
    {0, ".adf", 32200},  {1, ".bco", 32201},  {2, ".blg", 32202},  {3, ".bnl", 32203},
    {4, ".cct", 32204},  {5, ".do", 32205},   {6, ".dxf", 32206},  {8, ".flb", 32209},
    {7, ".fpr", 32208},  {10, ".flg", 32207}, {11, ".g??", 32220}, {12, ".job", 32210},
    {13, ".ncd", 32211}, {14, ".nlf", 32212}, {15, ".nlf", 32213}, {16, ".pdf", 32216},
    {17, ".pkg", 32218}, {18, ".plb", 32219}, {20, ".psl", 32221}, {21, ".pca", 32215},
    {22, ".pad", 32214}, {23, ".rte", 32222}, {24, ".plb", 32217}, {25, ".txt", 32225},
    {26, ".sch", 32223}, {27, ".slb", 32226}, {28, ".lib", 32227}, {29, ".stl", 32228},
    {30, ".inc", 32229}, {19, ".ymp", 32230}, {9, ".ypk", 32231},  {34, ".*", 32232},
};

const fileTypeRecord& fileTypeFor(int kind) {
    int i = 0;
    while (fileTypeTable[i].kind != kind && fileTypeTable[i].kind != fileTypeFallbackKind) ++i;
    return fileTypeTable[i];
}

int win32sMode = 0;
