// The bridge's link to the programs of the simulator family that are no link clients. Here it
// answers what the request handler asks of it: whether such a program holds a file through the
// file locks of filelock.h. Those programs appear in the table under their link names ("Parts",
// "Wavor", "Optimizer") once they are registered there.
#pragma once

#include "platform/base/types.h"
#include "runtime/bridgetransport.h"

#include <string>

class ipcDes;

class CComLink {
public:
    explicit CComLink(ipcDes* link) : link_(link) {}
    virtual ~CComLink() = default;

    // Looks at every request first; true (with its result) when it claims the record.
    virtual bool look(WORD code, ipcRecord* record, long* result);

    // The link name of the program that keeps files of this extension: "lib" -> "Parts",
    // "stl" -> "Wavor", "opt" -> "Optimizer" (letter case not counting); null for any other.
    static const char* programOfFile(const std::string& path);
    // The id of the program owning the file's extension when the file's locks conflict with
    // `mode` (write: any lock or another writer; read: another writer); else 0.
    DWORD lockHolder(const std::string& path, int mode);
    // For bit 1 asked: when someone holds the file's modify mark and `id` is 0 or the owning
    // program's, *bits = 1 and that id; otherwise *bits = 0 and 0.
    DWORD modifyHolder(DWORD id, const std::string& path, int* bits);

private:
    DWORD ownerOf(const std::string& path);

    ipcDes* link_;
};
