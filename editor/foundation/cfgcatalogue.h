// Every configuration item of the editor, with its key, section and default, as global objects
// registered in this order (which is the order of the load at start-up and of the save at exit);
// then the border settings of the sheet sizes, the file-type table of the file dialogs and the
// old-Windows flag.
//
// An item is named cfg_ and its key. Two keys are shared by two items each:
//   - "viewfitpercent": cfg_viewfitpercent (schematic editor) and cfg_symViewfitpercent (symbol
//     editor). Both load the file's value; when both were changed, the symbol editor's, registered
//     later, is the value the file keeps.
//   - "THICKLINESIZE": cfg_THICKLINESIZE (thick lines, default 3) and cfg_VERYTHICKLINESIZE (very
//     thick lines, default 4). Both load the file's value; when both were changed, the very-thick
//     width, registered later, is the value the file keeps.
#pragma once

#include "editor/foundation/cfgstore.h"

// The name of the editor's store and of its own section.
constexpr const char* cfgStoreName = "Draftworks";
// Items registered here (the editor registers no others).
constexpr int cfgCatalogueItemCount = 364;

// Sheets and pages
extern cfgint cfg_pageSize;
extern cfgint cfg_pageSizeXA;
extern cfgint cfg_pageSizeYA;
extern cfgint cfg_pageSizeXB;
extern cfgint cfg_pageSizeYB;
extern cfgint cfg_pageSizeXC;
extern cfgint cfg_pageSizeYC;
extern cfgint cfg_pageSizeXD;
extern cfgint cfg_pageSizeYD;
extern cfgint cfg_pageSizeXE;
extern cfgint cfg_pageSizeYE;
extern cfgint cfg_pageSizeXUser;
extern cfgint cfg_pageSizeYUser;
extern cfgint cfg_pageSizeXA0;
extern cfgint cfg_pageSizeYA0;
extern cfgint cfg_pageSizeXA1;
extern cfgint cfg_pageSizeYA1;
extern cfgint cfg_pageSizeXA2;
extern cfgint cfg_pageSizeYA2;
extern cfgint cfg_pageSizeXA3;
extern cfgint cfg_pageSizeYA3;
extern cfgint cfg_pageSizeXA4;
extern cfgint cfg_pageSizeYA4;
extern cfgint cfg_pageSizeXUser0;
extern cfgint cfg_pageSizeYUser0;
extern cfgint cfg_pintopinA;
extern cfgint cfg_pintopinB;
extern cfgint cfg_pintopinC;
extern cfgint cfg_pintopinD;
extern cfgint cfg_pintopinE;
extern cfgint cfg_pintopinUser;
extern cfgint cfg_pintopinA0;
extern cfgint cfg_pintopinA1;
extern cfgint cfg_pintopinA2;
extern cfgint cfg_pintopinA3;
extern cfgint cfg_pintopinA4;
extern cfgint cfg_pintopinUser0;
extern cfgstr cfg_borderA;
extern cfgstr cfg_borderB;
extern cfgstr cfg_borderC;
extern cfgstr cfg_borderD;
extern cfgstr cfg_borderE;
extern cfgstr cfg_borderUser;
extern cfgstr cfg_borderA0;
extern cfgstr cfg_borderA1;
extern cfgstr cfg_borderA2;
extern cfgstr cfg_borderA3;
extern cfgstr cfg_borderA4;
extern cfgstr cfg_borderUser0;
extern cfgstr cfg_dfltTitleSym;

// Schematic editing
extern cfgbool cfg_rubberband;
extern cfgbool cfg_orthogonal;
extern cfgbool cfg_autoRpt;
extern cfgint cfg_autoRptX;
extern cfgint cfg_autoRptY;
extern cfgbool cfg_autorefdes;
extern cfgbool cfg_autolabel;
extern cfgbool cfg_stayOnGrid;
extern cfgbool cfg_textStayOnGrid;
extern cfgbool cfg_autoPan;
extern cfgbool cfg_hiddenSnapToGrid;
extern cfgint cfg_schgridsize;
extern cfgint cfg_zoomfactor;
extern cfgint cfg_zoomdelta;
extern cfgint cfg_viewfitpercent;
extern cfgbool cfg_statusOn;
extern cfgbool cfg_cursorxyOn;
extern cfgint cfg_SnapToPinGravity;
extern cfgbool cfg_SnapToPin;
extern cfgbool cfg_EndJoinedWire;
extern cfgint cfg_CoarsePanDelta;
extern cfgint cfg_FinePanDelta;
extern cfgbool cfg_conversion;
extern cfgbool cfg_PROMPT;
extern cfgint cfg_SchHiddenPinDisplay;
extern cfgint cfg_SchHiddenPinPrint;
extern cfgint cfg_SymedHiddenPinDisplay;
extern cfgint cfg_SymedHiddenPinPrint;
extern cfgbool cfg_DisplayToolbar;
extern cfgint cfg_AutoPanSize;
extern cfgint cfg_AutoPanSensitivity;
extern cfgint cfg_gravity;

// Symbol editor
extern cfgbool cfg_symAutoRpt;
extern cfgint cfg_symAutoRptX;
extern cfgint cfg_symAutoRptY;
extern cfgbool cfg_symStayOnGrid;
extern cfgbool cfg_symTextStayOnGrid;
extern cfgbool cfg_symAutoPan;
extern cfgbool cfg_symSnapToGrid;
extern cfgint cfg_symgridsize;
extern cfgint cfg_symZoomfactor;
extern cfgint cfg_symZoomdelta;
extern cfgint cfg_symViewfitpercent;
extern cfgbool cfg_symStatusOn;
extern cfgbool cfg_symCursorXYOn;
extern cfgstr cfg_symPrtmargleft;
extern cfgstr cfg_symPrtmargtop;
extern cfgstr cfg_symPrtmargright;
extern cfgstr cfg_symPrtmargbottom;
extern cfgint cfg_symPrtorient;
extern cfgint cfg_symPrtscaletype;
extern cfgint cfg_symPrtscalefactor;
extern cfgint cfg_symCoarsePanDelta;
extern cfgint cfg_symFinePanDelta;
extern cfgstr cfg_SymWizardBaseSymbolFile;

// Printing of schematic pages
extern cfgstr cfg_prtmargleft;
extern cfgstr cfg_prtmargtop;
extern cfgstr cfg_prtmargright;
extern cfgstr cfg_prtmargbottom;
extern cfgint cfg_prtorient;
extern cfgint cfg_prtscaletype;
extern cfgint cfg_prtscalefactor;

// Display and drawing
extern cfgbool cfg_53DRAWINGMODE;
extern cfgbool cfg_BLKPINANALOG;
extern cfgbool cfg_FORCEMONO;
extern cfgint cfg_GRIDSIZE;
extern cfgint cfg_TEXTGRIDSIZE;
extern cfgbool cfg_GRIDON;
extern cfgint cfg_TEXTHEIGHT;
extern cfgbool cfg_RASTERFONT;
extern cfgstr cfg_FONTTYPE;
extern cfgstr cfg_BASEFONTNAME;
extern cfgint cfg_BASEFONTWEIGHT;
extern cfgbool cfg_BASEFONTITALIC;
extern cfgint cfg_VERYTHINLINESIZE;
extern cfgint cfg_THINLINESIZE;
extern cfgint cfg_MEDIUMLINESIZE;
extern cfgint cfg_THICKLINESIZE;
extern cfgint cfg_VERYTHICKLINESIZE;
extern cfgint cfg_SMALL_ARROW_WIDTH;
extern cfgint cfg_SMALL_ARROW_LENGTH;
extern cfgint cfg_MEDIUM_ARROW_WIDTH;
extern cfgint cfg_MEDIUM_ARROW_LENGTH;
extern cfgint cfg_LARGE_ARROW_WIDTH;
extern cfgint cfg_LARGE_ARROW_LENGTH;
extern cfgbool cfg_attrshowsystem;
extern cfgbool cfg_attrshownonchange;
extern cfgbool cfg_PRINTGETCHARPLACEMENT;
extern cfgbool cfg_DITHERMONOCOLORS;
extern cfgint cfg_RTEXTVERSION;

// Netlisting, annotation and layout
extern cfgstr cfg_nltemplate;
extern cfgstr cfg_pcbtemplate;
extern cfgstr cfg_nlpltemplate;
extern cfgbool cfg_nlTopSchConnViaWireLabel;
extern cfgbool cfg_usescicardsP2;
extern cfgstr cfg_edifindent;
extern cfgstr cfg_PCBField1;
extern cfgstr cfg_PCBField2;
extern cfgstr cfg_PCBField3;
extern cfgstr cfg_PCBField4;
extern cfgstr cfg_PCBField5;
extern cfgstr cfg_PCBField6;
extern cfgstr cfg_PCBField7;
extern cfgstr cfg_PCBField8;
extern cfgstr cfg_PCBHierPathSep;
extern cfgbool cfg_nlsubsInMemory;
extern cfgstr cfg_LargeResistor;
extern cfgint cfg_refStart;
extern cfgint cfg_refPageStartInc;
extern cfgint cfg_refSchStartInc;
extern cfgbool cfg_ConnectLabels;
extern cfgbool cfg_Locallabels;
extern cfgbool cfg_UnconnectedPinWarnings;
extern cfgbool cfg_AutoGenStim4ExtIFPorts;
extern cfgbool cfg_NoStim4ExtIFPortsWarnings;
extern cfgstr cfg_LAYOUTFORMAT;
extern cfgint cfg_ANNOASSIGN;
extern cfgint cfg_ANNOFUNCTION;
extern cfgbool cfg_asksavebeforenetlist;
extern cfgstr cfg_morikPower;
extern cfgstr cfg_morikGround;
extern cfgint cfg_AUTOPLACEX;
extern cfgint cfg_AUTOPLACEY;
extern cfgstr cfg_AutoPortGlobal;
extern cfgstr cfg_AutoPortLocal;

// Simulation
extern cfgbool cfg_WarnSimulationDataBackAnnotate;
extern cfgint cfg_SimulationDataSigDigits;
extern cfgbool cfg_BiasBackAnnotate;
extern cfgbool cfg_BiasBackAnnotateCache;
extern cfgstr cfg_nodeMarkerName;
extern cfgstr cfg_vDiffMarkerName;
extern cfgstr cfg_iMarkerName;
extern cfgstr cfg_markerlib;
extern cfgstr cfg_simulator;
extern cfgstr cfg_inifile;
extern cfgint cfg_WaitForApp;
extern cfgbool cfg_AUTORUNOSTLE;
extern cfgbool cfg_AUTOUPDOSTLE;
extern cfgint cfg_AUTOOSTLESHOW;

// Application
extern cfgint cfg_MRUListLength;
extern cfgint cfg_AUTOSAVE;
extern cfgbool cfg_WarnUndoRedo;
extern cfgbool cfg_WarnUndoRedoLoseUndo;
extern cfgbool cfg_WarnUndoRedoSymlib;
extern cfgbool cfg_ShowStdToolBar;
extern cfgbool cfg_ShowDrwToolBar;
extern cfgbool cfg_ShowGfxToolBar;
extern cfgbool cfg_ShowSimToolBar;
extern cfgbool cfg_ShowSymToolBar;
extern cfgint cfg_MAXERRORS;
extern cfgbool cfg_partBrowserAdvanced;
extern cfgstr cfg_partBrowserDefaultPlaceButton;
extern cfgstr cfg_DSLEXT;
extern cfgbool cfg_SearchLocalLibs;

// Diagnostic trace
extern cfgbool cfg_CIVMarkers;
extern cfgbool cfg_CIVViewPoints;
extern cfgbool cfg_CIVAnnotations;
extern cfgbool cfg_CIVBusses;
extern cfgbool cfg_CIVGraphics;
extern cfgbool cfg_CIVWires;
extern cfgbool cfg_CIVPorts;
extern cfgbool cfg_CIVParts;
extern cfgbool cfg_CIVJunctions;
extern cfgbool cfg_CIVSchematic;
extern cfgbool cfg_CIVPage;
extern cfgbool cfg_CIVAssertOnEachErr;
extern cfgbool cfg_CIVTraceEachErr;
extern cfgbool cfg_CIVLog2File;
extern cfgstr cfg_CIVLog2FileName;
extern cfgint cfg_CIVLevel;

// Section "KELBOR": tool command lines, paths and report settings
extern cfgstr cfg_OSTLECMD;
extern cfgstr cfg_KELBORCMD;
extern cfgstr cfg_KELBORADCMD;
extern cfgbool cfg_WINDOWSKELBOR;
extern cfgstr cfg_MORIKCMD;
extern cfgstr cfg_WAVORCMD;
extern cfgstr cfg_GAVRINCMD;
extern cfgstr cfg_TESSARYCMD;
extern cfgstr cfg_TESSTRANCMD;
extern cfgstr cfg_OPTIMIZERCMD;
extern cfgstr cfg_FETTLECMD;
extern cfgstr cfg_LARKSPANCMD;
extern cfgstr cfg_XNF2KLCMD;
extern cfgstr cfg_HERALDOCMD;
extern cfgstr cfg_LIBPATH;
extern cfgstr cfg_RESOURCEPATH;
extern cfgstr cfg_TEXTEDITCMD;
extern cfgstr cfg_BACKUP;
extern cfgint cfg_TABSIZE;
extern cfgstr cfg_BOMATTRS;
extern cfgstr cfg_BOMOUTPUTTYPE;
extern cfgstr cfg_COMPDESCFILE;

// Other sections
extern cfgint cfg_MaxMRPListSize;
extern cfgint cfg_NUMTRACECOLORS;

// The border settings of one sheet size, in the prefixed section "SIZE <size> BORDER SETTINGS";
// the members register in this order.
struct cfgBorderSettings {
    cfgbool style;      // BORDERSTYLE
    cfgbool rounded;    // BORDERROUNDED
    cfgint hZones;      // BORDERHZONES
    cfgint vZones;      // BORDERVZONES
    cfgint hMargin;     // BORDERHMARGIN
    cfgint vMargin;     // BORDERVMARGIN
    cfgbool hLabel;     // BORDERHLABEL
    cfgbool vLabel;     // BORDERVLABEL
    cfgbool vOrder;     // BORDERVORDER
    cfgbool hOrder;     // BORDERHORDER
};
// Sizes in the order A, B, C, D, E, User, A4, A3, A2, A1, A0, User0 (cfgBorderSizeNames).
constexpr int cfgBorderSizeCount = 12;
extern const char* const cfgBorderSizeNames[cfgBorderSizeCount];
extern cfgBorderSettings cfg_borderSettings[cfgBorderSizeCount];

// The file-type table of the file dialogs: a file kind, its default extension and the string-table
// id of the dialog's filter text.
struct fileTypeRecord {
    int kind;
    const char* extension;
    int filterId;
};
constexpr int fileTypeCount = 32;
constexpr int fileTypeFallbackKind = 34;  // ends the table: ".*" and all files
extern const fileTypeRecord fileTypeTable[fileTypeCount];
// The record of the kind; the kind-34 record for a kind that is not in the table.
const fileTypeRecord& fileTypeFor(int kind);

// 1 on the old 16-bit Windows hosts where list box messages are numbered from WM_USER; never on
// this system.
extern int win32sMode;
