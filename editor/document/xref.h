// The cross-reference list: the package reference and gate that packaging gave each placed part
// instance of a hierarchical design, keyed by the instance's target text, kept beside the design
// in its ".xrf" file and, while the design is open, in a work file that the packager rewrites.
//
// One record a line: instance, tab, pkgref ":" gate, tab, component, tab, package type. The
// instance text may hold double-quoted parts with blanks. Lines of designs older than format 7
// carry instance texts of the old form and are converted when the file is opened.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/pathname.h"

class zfile;

constexpr int msgNoXrfFile = 2883;         // "No XRF file found"
constexpr int msgNoXrfEntry = 2884;        // "No entry in XRF file"
constexpr int msgInvalidXrfFormat = 2885;  // "Invalid XRF format"

struct xrefRecord {
    std::string instance;
    std::string pkgref;
    std::string gate;
    std::string component;
    std::string pkgtype;
    bool hasGate = false;  // the line had a ':' after the package reference
    bool hasComponent = false;
    bool hasPkgtype = false;
    int replaced = 0;  // a newer record of the same instance follows: skipped and not written
    int refCount = 0;  // records sharing this pkgref, counted at load

    // Reads one line; 0 or 2885.
    int parse(const char* line);
    // The line as written (no line feed).
    std::string text() const;
};

// An instance-specific value the user or back-annotation set: PKGREF, GATE or COMPONENT of the
// instance named by `target`.
struct xrefTargetValue {
    std::string target;
    std::string name;
    std::string value;
};

// Removes the cross-reference work files ("xrf.<process id>.<number>") that runs which have ended
// left in the folder (a killed editor cannot remove its own), and the temporaries that rewrites of
// such files left when their writer was killed (".xrf.<...>.<writer's id>.<letters>.tmp", also of
// work files named the older way, "xrf.000"); only plain files of this user.
void removeLeftoverXrefWorkFiles(const std::string& folder);

class xrefList {
public:
    // With a path: the stored file when it can be read. A work file is always made (a new unique
    // "xrf" file beside the stored file, or in the temporary folder) holding the stored contents.
    explicit xrefList(const char* path = nullptr);
    ~xrefList();  // removes the work file
    xrefList(const xrefList&) = delete;
    xrefList& operator=(const xrefList&) = delete;

    // Takes the ".xrf" file of a design being read; an empty file is removed. convertOld: the
    // design is older than format 7 and its instance texts are converted into the work file.
    int open(const char* path, int convertOld);
    // Reads the work file into records: 0, 2883 without a work file, 2885 at a bad line (the
    // records before it stay), or a file error.
    int load();
    // Writes the live records into `file` (null: the work file).
    int write(zfile* file);

    // key is a package reference directly followed by a gate ("U1A").
    int findInstance(const char* key, std::string* instance);
    int instancesOfRef(const char* pkgref, std::vector<std::string>* instances);
    int refCount(const char* pkgref);
    int componentOfRef(const char* pkgref, std::string* component, std::string* pkgtype) const;
    // A new record for the instance with the new pkgref and/or gate; the old one is replaced.
    int replaceRecord(const char* instance, const char* pkgref, const char* gate);
    void applyTargets(const std::vector<xrefTargetValue>& values);
    void clearRecords();

    // The design's save: the records go back into the work file, which is copied into the
    // ".xrf" file (the given path when it differs from the list's own).
    int saveTo(const char* path);
    // The records with the instance values applied, into a new file at `path`.
    int saveAs(const char* path, const std::vector<xrefTargetValue>& values, bool privateToUser = false);
    // A copy of the stored file in the backup folder.
    int backup(const pathName& backupFolder);

    zfile* workFile() const { return work_.get(); }
    const std::vector<std::unique_ptr<xrefRecord>>& records() const { return records_; }
    int loaded() const { return loaded_; }
    const std::string& path() const { return path_; }

private:
    int ensureLoaded() { return loaded_ ? 0 : load(); }
    xrefRecord* firstLiveWithRef(const char* pkgref) const;
    int copyStoredIntoWork();
    int convertStoredIntoWork();

    std::vector<std::unique_ptr<xrefRecord>> records_;
    std::unique_ptr<zfile> stored_;
    std::unique_ptr<zfile> work_;
    std::string workPath_;
    std::string path_;
    int loaded_ = 0;
};
