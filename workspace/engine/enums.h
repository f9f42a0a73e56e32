// The engine's vocabulary as table-driven enumeration classes: every value knows its keyword (its
// text in files and on command lines), its display text (a string of the engine's string table)
// and whether it is valid. Every out-of-range number reads the invalid member's row, so a
// corrupted number never reads outside a table.
#pragma once

// ---------------------------------------------------------------------------------------------
// The framework
// ---------------------------------------------------------------------------------------------
class enumBaseClass {
public:
    // A plain base object starts at number 0 with end() also 0, so it is not valid; only derived
    // classes supply a real range.
    enumBaseClass() = default;
    // Virtual, so a derived object can be deleted through a base pointer.
    virtual ~enumBaseClass() = default;

    // Valid members run from begin() up to but not including end(). DME_Status keeps this default,
    // and the other plain tables repeat it.
    virtual int begin() const { return 0; }
    // Serves two purposes in the derived classes: it bounds the walk over the members and is
    // itself the number of the invalid member.
    virtual int end() const { return 0; }
    virtual const char* getFileString() const { return "invalid"; }
    // For numbers that are row positions the index is the number itself, with everything out of
    // range folded to the invalid row.
    virtual int getIndex() const { return isValid() ? number : end(); }
    virtual int getMessageID() const { return 0; }
    // Assumes that the members are 0 to end() - 1 without gaps; a class with other numbers has to
    // override this, as the callback answers do.
    virtual int isValid() const { return number >= 0 && number < end() ? 1 : 0; }
    // Equals end() only because counting starts at 0.
    virtual int numValidMembers() const { return end(); }
    // Finds the member whose keyword equals the text (letter case ignored); none: invalid.
    virtual void setByFileString(const char* text);
    // Stores the index without a check. Setting 9 on a DME_Locality leaves value() at 9: isValid()
    // is 0 and the getters read the invalid row, but a comparison with invalid fails until
    // validate() brings the number back to 4.
    virtual void setByIndex(int index) { number = index; }
    virtual void setFirst() { number = begin(); }
    // An invalid object moves to end() and stays there, so repeated steps cannot run past the last
    // member.
    virtual void setNext() { number = isValid() ? number + 1 : end(); }
    // Repairs the object's own number; the static validate(int) of the derived classes only
    // converts its argument.
    virtual void validate() {
        if (!isValid()) number = end();
    }

    // Not virtual: derived classes hide it with a version that returns their eType, and a call
    // through a base reference gets the int.
    int value() const { return number; }

    // end() is virtual, so the limit is that of the actual object: assigning 12 to a DME_Status
    // through a base reference stores 8.
    enumBaseClass& operator=(const int& n) {
        number = n;
        if (number < 0 || number >= end()) number = end();
        return *this;
    }
    bool operator==(int n) const { return number == n; }
    bool operator!=(int n) const { return number != n; }
    // Compares numbers only and not classes, so External of one table and Error of another, both
    // 2, count as equal.
    bool operator==(const enumBaseClass& o) const { return number == o.number; }
    bool operator!=(const enumBaseClass& o) const { return number != o.number; }

    // Calls the virtual setNext(), so callback answers go from 1 to 2 to 4 and not up by one.
    enumBaseClass& operator++() {
        setNext();
        return *this;
    }
    // A plain enumeration object holding the old number; this one moves on.
    enumBaseClass operator++(int) {
        // The number has to be saved before setNext() changes it.
        int old = number;
        setNext();
        // Only the number of the result is useful. It is a base object, so isValid() gives 0 and
        // getFileString() gives "invalid" whatever the old member was.
        return enumBaseClass(old, 0);
    }

protected:
    // The unnamed second parameter carries no data; it keeps a single int from converting to this
    // class.
    enumBaseClass(int n, int) : number(n) {}
    // The current member: a row position in most classes, a bit in DME_callBackStatus.
    int number = 0;

private:
    // Derived copy constructors therefore have to name another base constructor and carry the
    // number over themselves.
    enumBaseClass(const enumBaseClass&);  // objects of the base class are not copied
    // Being private, it also removes the implicit assignment of derived classes, so each concrete
    // class writes its own and goes through its range check.
    enumBaseClass& operator=(const enumBaseClass&) = default;
};

// Adds the display text to the keyword of the base class. Both new methods rest on getMessageID(),
// so a derived class gets them by supplying its ids.
class designManagerDLLenum : public enumBaseClass {
public:
    designManagerDLLenum() = default;
    // Loads the display text into buffer (at most size characters with the terminator); returns
    // the number of characters copied, 0 when there is none.
    virtual int getMessageString(char* buffer, int size) const;
    // Finds the member whose display text equals the text (letter case ignored); none: invalid.
    virtual void setByMessageString(const char* text);

protected:
    // Starts the base part afresh at number 0 and ignores its argument; a class that relies on it
    // has to set the number itself.
    designManagerDLLenum(const designManagerDLLenum&) : enumBaseClass() {}
};

// Row of the five small tables.
struct smallEnumInfo {
    // Equal to the row position except for callback answers, where it is the bit that validate()
    // and setByIndex() write back into the number.
    int value;
    // Id in the engine's string table; the invalid rows use 1.
    int messageID;
    // The text matched by setByFileString() and returned by getFileString().
    const char* keyword;
};

// The members every DME_ class has in common: construction from eType and int with the class's
// validity rule, copying, assignment, and the table getters.
#define DME_ENUM_COMMON(Class, EndValue)                                       \
public:                                                                        \
    Class(const Class& o) : designManagerDLLenum() { assignNumber(o.number); } \
    Class& operator=(const Class& o) {                                         \
        assignNumber(o.number);                                                \
        return *this;                                                          \
    }                                                                          \
    Class& operator=(const int& n) {                                           \
        assignNumber(n);                                                       \
        return *this;                                                          \
    }                                                                          \
    Class& operator=(eType n) {                                                \
        assignNumber(static_cast<int>(n));                                     \
        return *this;                                                          \
    }                                                                          \
    eType value() const { return static_cast<eType>(number); }                 \
    int end() const override { return EndValue; }                              \
    const char* getFileString() const override;                                \
    int getMessageID() const override;                                         \
    using designManagerDLLenum::validate;                                      \
    static const char* const fileKeyword;

// The one class here whose default is a valid member: a fresh status means NoError, while the
// others start out invalid.
class DME_Status : public designManagerDLLenum {
public:
    // The numbers are row positions in infoArray. A new member goes before invalid, and then the 8
    // in validate(), the 8 given to the macro, the table and its row count check all have to move
    // together.
    enum eType {
        NoError = 0,
        DirectoryNotFound = 1,
        DesignFileAlreadyExists = 2,
        DesignFileDoesNotExist = 3,
        CouldNotCreateDirectory = 4,
        InvalidArgument = 5,
        ErrorReadingDirectory = 6,
        NoPathGiven = 7,
        invalid = 8
    };
    using infoStruct = smallEnumInfo;
    // Declared without a bound, so code using this header cannot take its size; end() or
    // endStatic() gives the number of valid rows.
    static const infoStruct infoArray[];

    // Not explicit, so an enumerator or an int can be passed where a DME_Status is expected;
    // either way the number is range checked.
    DME_Status(eType e = NoError) { assignNumber(static_cast<int>(e)); }
    DME_Status(int n) { assignNumber(n); }
    // The end value for code that has no object at hand.
    static int endStatic() { return invalid; }
    // The number when it is below 8 taken as unsigned, else 8.
    static int validate(int n) { return static_cast<unsigned>(n) < 8u ? n : 8; }
    // The second argument has to equal invalid. The macro also brings back the inherited
    // validate(), which the static validate(int) would otherwise hide, and it leaves the access at
    // public, so private has to be stated again after it.
    DME_ENUM_COMMON(DME_Status, 8)
private:
    // Constructors and assignments all store through here. As unsigned, -1 is far above 8, so one
    // comparison catches both ends.
    void assignNumber(int n) { number = validate(n); }
};

// Where a file lies relative to a design, with an order that the other enumerations do not offer.
class DME_Locality : public designManagerDLLenum {
public:
    enum eType { Local = 0, Local_subdir = 1, External = 2, System = 3, invalid = 4 };
    using infoStruct = smallEnumInfo;
    static const infoStruct infoArray[];

    // Without an argument the locality is invalid and not Local, so an object nobody has set can
    // be recognized.
    DME_Locality(eType e = invalid) { assignNumber(static_cast<int>(e)); }
    DME_Locality(int n) { assignNumber(n); }
    int begin() const override { return 0; }
    // Returns the enumerator, unlike the int version in DME_Status; 4, 7 and -1 all give invalid.
    static eType validate(int n) { return n >= 0 && n < invalid ? static_cast<eType>(n) : invalid; }
    // Orders by number: Local, Local_subdir, External, System. Invalid is 4 and so compares
    // greater than every real locality, which matters when the largest of several is sought.
    bool operator<(const DME_Locality& o) const { return number < o.number; }
    bool operator>(const DME_Locality& o) const { return number > o.number; }
    DME_ENUM_COMMON(DME_Locality, 4)
private:
    void assignNumber(int n) { number = validate(n); }
};

class DME_localizeEnum : public designManagerDLLenum {
public:
    // Renumbering these members also changes what they become when assigned to a
    // DME_severityLevel.
    enum eType { IncludeNone = 0, IncludeLocal = 1, IncludeGlobal = 2, LocalizeAll = 3, invalid = 4 };
    using infoStruct = smallEnumInfo;
    static const infoStruct infoArray[];

    DME_localizeEnum(eType e = invalid) { assignNumber(static_cast<int>(e)); }
    DME_localizeEnum(int n) { assignNumber(n); }
    int begin() const override { return 0; }
    static eType validate(int n) { return n >= 0 && n < invalid ? static_cast<eType>(n) : invalid; }
    DME_ENUM_COMMON(DME_localizeEnum, 4)
private:
    void assignNumber(int n) { number = validate(n); }
};

class DME_severityLevel : public designManagerDLLenum {
public:
    // Rising numbers mean rising severity, with invalid above them all; the rows of the callback
    // actions store these numbers as plain ints.
    enum eType { Informational = 0, Warning = 1, Error = 2, CriticalError = 3, invalid = 4 };
    using infoStruct = smallEnumInfo;
    static const infoStruct infoArray[];

    DME_severityLevel(eType e = invalid) { assignNumber(static_cast<int>(e)); }
    DME_severityLevel(int n) { assignNumber(n); }
    int begin() const override { return 0; }
    static eType validate(int n) { return n >= 0 && n < invalid ? static_cast<eType>(n) : invalid; }
    // IncludeNone..LocalizeAll become Informational..CriticalError.
    DME_severityLevel& operator=(const DME_localizeEnum& o) {
        // Carries the number over unchanged: LocalizeAll (3) becomes CriticalError (3). Invalid
        // stays invalid because it is 4 in both classes.
        assignNumber(o.value());
        return *this;
    }
    DME_ENUM_COMMON(DME_severityLevel, 4)
private:
    void assignNumber(int n) { number = validate(n); }
};

// The client's answer to a callback record. Members are single bits so that a set of answers is
// a mask; index is the row of the bit in the table.
class DME_callBackStatus : public designManagerDLLenum {
public:
    // Invalid is 0 and so sets no bit: an empty mask and "no answer" are the same number.
    enum eType { invalid = 0, Okay = 1, Cancel = 2, Keep = 4, Overwrite = 8, Rename = 16 };
    using infoStruct = smallEnumInfo;
    static const infoStruct infoArray[];
    // Defined next to the table, because its size is not known in this header.
    static const int infoArrayLen;  // 6: the rows with the invalid one

    // The argument is one answer and not a set: a mask such as Okay | Cancel is stored as invalid.
    DME_callBackStatus(eType e = invalid) { storeBit(static_cast<int>(e)); }
    DME_callBackStatus(int n) { storeBit(n); }
    // Copies only the number; storeBit() works out the index again, so the two agree in the copy.
    DME_callBackStatus(const DME_callBackStatus& o) : designManagerDLLenum() { storeBit(o.number); }
    DME_callBackStatus& operator=(const DME_callBackStatus& o) {
        storeBit(o.number);
        return *this;
    }
    DME_callBackStatus& operator=(const int& n) {
        storeBit(n);
        return *this;
    }
    DME_callBackStatus& operator=(eType n) {
        storeBit(static_cast<int>(n));
        return *this;
    }
    // Declaring these two would hide the inherited comparisons with an int or another object,
    // hence the using lines after them.
    bool operator==(const eType& e) const { return number == static_cast<int>(e); }
    bool operator!=(const eType& e) const { return number != static_cast<int>(e); }
    using enumBaseClass::operator==;
    using enumBaseClass::operator!=;
    eType value() const { return static_cast<eType>(number); }

    // The lowest bit, from which determineIndex() starts doubling.
    int begin() const override { return 1; }
    // The number of the invalid answer. It is no upper limit here, which is why the range tests of
    // the base class are overridden below.
    int end() const override { return 0; }
    const char* getFileString() const override;
    // The row, 0 to 5, where 5 stands for invalid; value() gives the bit.
    int getIndex() const override { return index; }
    int getMessageID() const override;
    // Tests the row, because the base test "number < end()" could not succeed with end() at 0.
    int isValid() const override { return index >= 0 && index < 5 ? 1 : 0; }
    int numValidMembers() const override { return numValidMembersStatic(); }
    void setByIndex(int i) override;
    void setFirst() override { setByIndex(0); }
    // Steps by row, from Okay (1) to Cancel (2) to Keep (4), and stays at row 5 after Rename.
    void setNext() override { setByIndex(index < 5 ? index + 1 : 5); }
    void validate() override;
    static const char* const fileKeyword;

private:
    // Takes any int and lets validate() settle number and index together. In a constructor the
    // virtual call reaches this class's own version.
    void storeBit(int n) {
        number = n;
        validate();
    }
    // Finds the row from the number without changing the object.
    int determineIndex() const;
    // 6 rows less the invalid one gives 5 answers.
    static int numValidMembersStatic() { return infoArrayLen - 1; }
    // Row of the current answer. Whoever writes number has to renew it, because the text getters
    // and isValid() look only at the index.
    int index = 5;
};

// ---------------------------------------------------------------------------------------------
// File categories and file types
// ---------------------------------------------------------------------------------------------
// An icon handle, loaded by the program that shows it (see setEngineIconLoader).
using engineIcon = void*;
// Loads icon `id` of the engine at size x size pixels; the caller owns the handle. The engine
// draws nothing itself: a program with a screen installs its loader, without one every icon
// request answers null (a failed load).
using engineIconLoader = engineIcon (*)(int id, int size);
// Install the loader before the first icon is requested; an earlier request simply answers null
// and is not repeated.
void setEngineIconLoader(engineIconLoader loader);

// Categories form a tree through the parent column of the table.
class DME_fileCategoryEnum : public designManagerDLLenum {
public:
    // Members by number; several keywords repeat (see the table).
    enum eType {
        // The numbers serve as row positions and are also stored in other rows, as parents here
        // and as categories of the file types, so renumbering a member means changing those
        // columns too.
        Draftworks = 0,
        FileBasedSimulation = 1,
        SimulationStimuli = 2,
        Larkspan = 3,
        Morik = 4,
        ModelLibraries = 5,
        SymbolLibraries = 6,
        FootprintLibraries = 7,
        PadstackLibraries = 8,
        Tessary = 9,
        MiscellaneousFiles = 10,
        UserFiles = 11,
        // Has the keyword "User Files" like member 11, so a lookup by keyword never arrives here.
        UserFiles2 = 12,
        Checkpoints = 13,
        DependencyFiles = 14,
        SystemLibraryFiles = 15,
        // The keyword is just "Reports", shared with 26 and 31; the longer member names keep the
        // three apart in code. The six "System Files" members work the same way, and a lookup by
        // that keyword gives 23.
        DraftworksReports = 16,
        SimulationOutput = 17,
        Netlists = 18,
        DraftworksCheckpoints = 19,
        LocalDependencies = 20,
        ExternalDependencies = 21,
        SystemDependencies = 22,
        DraftworksSystemFiles = 23,
        FileSimulationOutput = 24,
        FileSimulationSystemFiles = 25,
        LarkspanReports = 26,
        GerberOutput = 27,
        DrillOutput = 28,
        AutorouterControl = 29,
        LarkspanSystemFiles = 30,
        MorikReports = 31,
        DeviceProgrammingOutput = 32,
        PhysicalImplementation = 33,
        MorikDependencies = 34,
        MorikSystemFiles = 35,
        ModelLibSystemFiles = 36,
        SymbolLibSystemFiles = 37,
        invalid = 38
    };
    // One row per category, in number order, with the invalid row last.
    struct infoStruct {
        int value;
        int messageID;
        const char* keyword;
        int parent;  // 38: none (a top-level category)
        int icon;    // 0: the default icon 134
    };
    static const infoStruct infoArray[];

    DME_fileCategoryEnum(eType e = invalid) { assignNumber(static_cast<int>(e)); }
    DME_fileCategoryEnum(int n) { assignNumber(n); }
    int begin() const override { return 0; }
    // Here 38 passes the test as a number in its own right, with the same result as the fallback.
    static eType validate(int n) { return n >= 0 && n <= invalid ? static_cast<eType>(n) : invalid; }
    bool topLevel() const;
    // A plain int; assign it to a DME_fileCategoryEnum to climb from a category to its parent.
    int getParent() const;
    int getIconID() const;  // the icon resource id, 134 for the default
    engineIcon getSmallIcon() const;
    engineIcon getNormalIcon() const;
    engineIcon getLargeIcon() const;
    DME_ENUM_COMMON(DME_fileCategoryEnum, 38)
private:
    void assignNumber(int n) { number = validate(n); }
    // The reference points into the constant table and stays good for the whole run.
    const infoStruct& row() const;
};

class DME_fileTypeEnum : public designManagerDLLenum {
public:
    // Members by number, named by keyword (a leading digit gets an underscore).
    enum eType {
        // No number is written out, so each member gets its position, starting at 0. An insertion
        // shifts every later member and needs a row at the same place in infoArray, with the value
        // column renumbered.
        _1OP,
        ADF,
        AFB,
        ALS,
        ALT,
        APR,
        ASC,
        ATR,
        AVL,
        BCO,
        BLG,
        BNL,
        BOM,
        BST,
        CAT,
        CCO,
        CCT,
        CDF,
        CDI,
        CIR,
        CMD,
        CNL,
        CHKPT,
        CSD,
        CST,
        CUR,
        DAT,
        DBF,
        DBX,
        DID,
        DLG,
        DMP,
        DO,
        DOC,
        DRC,
        DRILL,
        DSC,
        DSL,
        DXF,
        EDF,
        ERR,
        FB,
        FLB,
        FLG,
        FLV,
        FPD,
        FPR,
        GERBER,
        GLG,
        HDR,
        INC,
        IND,
        INF,
        INI,
        JEDEC,
        JOB,
        JRN,
        LIB,
        LOC,
        LOG,
        MA,
        MDF,
        MIF,
        MOD,
        MSG,
        MVL,
        NCD,
        NET,
        NLF,
        NPI,
        NPR,
        OLG,
        OOT,
        OPT,
        ORC,
        OUT,
        PAD,
        PAR,
        PBA,
        PCA,
        PCR,
        PCV,
        PDF,
        PDT,
        PDX,
        PI,
        PKG,
        PLB,
        PLN,
        PMD,
        PMP,
        PNT,
        POT,
        PRB,
        PRO,
        PSL,
        RAMROM,
        RDC,
        RDM,
        RDN,
        RDP,
        RDS,
        RIN,
        RPT,
        RTE,
        RUL,
        SCH,
        SCV,
        SI,
        SIF,
        SLB,
        SNF,
        STA,
        STL,
        STS,
        SUB,
        SUBCAT,
        SYM,
        TAN,
        TDF,
        TPT,
        TV,
        TXT,
        UCR,
        UPL,
        USER,
        WRE,
        XMP,
        XNF,
        XNT,
        XPK,
        XRF,
        XRV,
        XTF,
        YMP,
        YPK,
        // Becomes 136 because 136 members stand before it. validate() follows this name, while
        // end() uses the number given to the macro below, so the two have to agree.
        invalid
    };
    // Flag bits of a row.
    static constexpr int flagDependencies = 1;
    // The flags are separate bits and can be combined in one row by adding them.
    static constexpr int flagLibrary = 2;
    static constexpr int flagSubcategories = 4;
    struct infoStruct {
        int value;
        int messageID;
        const char* keyword;
        int category;  // a DME_fileCategoryEnum number, 38 = none
        int flags;
        int icon;             // 0: the default icon 102
        // Names a setting and is not the command itself.
        const char* toolKey;  // settings key of the command that opens the file, or null
    };
    static const infoStruct infoArray[];

    DME_fileTypeEnum(eType e = invalid) { assignNumber(static_cast<int>(e)); }
    DME_fileTypeEnum(int n) { assignNumber(n); }
    int begin() const override { return 0; }
    // Unlike the category version, only numbers below invalid pass, but 136 still comes out as
    // 136.
    static eType validate(int n) { return n >= 0 && n < invalid ? static_cast<eType>(n) : invalid; }
    DME_fileCategoryEnum::eType getCategory() const;
    bool canHaveDependencies() const;
    bool isLibraryFile() const;
    bool canHaveSubcategories() const;
    // The raw bits, for testing several flags in one go; 0 for the invalid type.
    int getFlags() const;
    const char* getIniFileCommandString() const;
    int getIconID() const;  // the icon resource id, 102 for the default
    engineIcon getSmallIcon() const;
    engineIcon getNormalIcon() const;
    engineIcon getLargeIcon() const;
    DME_ENUM_COMMON(DME_fileTypeEnum, 136)
private:
    void assignNumber(int n) { number = validate(n); }
    const infoStruct& row() const;
};

// ---------------------------------------------------------------------------------------------
// Callback actions
// ---------------------------------------------------------------------------------------------
class DME_callBackAction : public designManagerDLLenum {
public:
    enum eType {
        // Numbered by position from 0 like the file types, so the order has to follow the rows of
        // the action table exactly.
        DeterminingDependencies,
        NumberOfFilesToProcess,
        CopyingFile,
        MovingFile,
        CopyingFileWithRename,
        MovingFileWithRename,
        // Allows every answer except Okay: with a file in the way, the client has to cancel or
        // choose what becomes of it.
        FileExistsAtDestination,
        OtherFileGoingHere,
        CannotAccessDir,
        CannotWriteFile,
        CannotReadFile,
        CannotMoveFile,
        CannotDeleteFile,
        FilesNotDeletedError,
        FilesNotDeletedCancel,
        LockSourceFile,
        LockTargetFile,
        UnlockSourceFile,
        UnlockTargetFile,
        SearchingLibrary,
        ScanningDependencies,
        GettingLibDependencies,
        LocalizingLibrary,
        BeginningCopy,
        BeginningArchive,
        BeginningMove,
        BeginningRestore,
        WritingArchive,
        ReadingArchive,
        DoneReadingArchive,
        DeletingSourceFiles,
        CannotFindSymbol,
        ErrorReadingFile,
        ErrorWritingFile,
        DeterminingLibSymbols,
        DeletingFile,
        OverwritingFile,
        Finished,
        SimulationStale,
        SimulationMayBeStale,
        DeletingGlobalLibFile,
        CopyingGlobalLibFile,
        DeterminingLibModels,
        FinishedArchive,
        FinishedCopy,
        FinishedMove,
        FinishedRestore,
        DoneWritingArchive,
        MovingGlobalLibFile,
        FilenameTooLong,
        FilenameInvalid,
        CannotFindPackage,
        LibraryMayBeCorrupt,
        // From here to Arch_TempOpenWError all rows are alike apart from their texts: severity
        // Error, Okay as the sole answer, and sent to the message viewer.
        Arch_AHeaderReadError,
        Arch_AHeaderWriteError,
        Arch_ArchOpenRError,
        Arch_ArchOpenWError,
        Arch_CrcError,
        Arch_DirIncError,
        Arch_ExplodeError,
        Arch_FHeaderReadError,
        Arch_FHeaderWriteError,
        Arch_FileAppendError,
        Arch_ImplodeError,
        Arch_SourceAccessError,
        Arch_SourceAttribError,
        Arch_SourceDirError,
        Arch_SourceOpenError,
        Arch_TargetAttribError,
        Arch_TargetDirError,
        Arch_TargEqSrcError,
        Arch_TargetNotDir,
        Arch_TargetOpenError,
        Arch_TempOpenRError,
        Arch_TempOpenWError,
        // Becomes 75. Its row has an empty answer mask and flags 0, so an invalid action offers no
        // answers.
        invalid
    };
    struct infoStruct {
        int value;
        // Short display text, returned as the action's getMessageID().
        int titleID;
        // Text with places for the details of the event, kept apart from the title.
        int formatID;
        const char* keyword;
        int severity;        // a DME_severityLevel number
        // Read bit by bit through firstValidResponse() and nextValidResponse(), from the lowest
        // answer to the highest.
        unsigned responses;  // a mask of DME_callBackStatus bits
        int flags;           // bit 0: send to the message viewer
    };
    static const infoStruct infoArray[];

    DME_callBackAction(eType e = invalid) { assignNumber(static_cast<int>(e)); }
    DME_callBackAction(int n) { assignNumber(n); }
    int begin() const override { return 0; }
    static eType validate(int n) { return n >= 0 && n < invalid ? static_cast<eType>(n) : invalid; }

    int getFormatMessageID() const;
    // size counts the terminator, so at most size - 1 characters of the text fit.
    int getFormatMessage(char* buffer, int size) const;
    void getSeverityLevel(DME_severityLevel& out) const;
    // The whole mask; test a single answer by and-ing it with the answer's number.
    unsigned int getValidResponses() const;
    int numberOfValidResponses() const;
    // Starts a walk over the allowed answers: call this once, then nextValidResponse() with the
    // same object for as long as isValid() holds. For mask 7 that yields Okay, Cancel and Keep.
    void firstValidResponse(DME_callBackStatus& out) const;
    void nextValidResponse(DME_callBackStatus& out) const;
    bool sendToMessageViewer() const;
    DME_ENUM_COMMON(DME_callBackAction, 75)
private:
    // Every constructor and assignment of the class stores through this check, so a bad number
    // becomes 75 at once.
    void assignNumber(int n) { number = validate(n); }
    const infoStruct& row() const;
};

#undef DME_ENUM_COMMON
