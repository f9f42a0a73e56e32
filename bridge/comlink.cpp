#include "bridge/comlink.h"

#include "bridge/filelock.h"
#include "bridge/ipcdes.h"
#include "platform/base/nocase.h"
#include "runtime/pathname.h"

bool CComLink::look(WORD, ipcRecord*, long*) { return false; }

const char* CComLink::programOfFile(const std::string& path) {
    pathName p;
    p.assignRaw(path);
    std::string ext;
    p.extension(ext);
    if (plat::equalNoCase(ext, "lib")) return "Parts";
    if (plat::equalNoCase(ext, "stl")) return "Wavor";
    if (plat::equalNoCase(ext, "opt")) return "Optimizer";
    return nullptr;
}

DWORD CComLink::ownerOf(const std::string& path) {
    const char* program = programOfFile(path);
    return program ? link_->findAppId(program) : 0;
}

DWORD CComLink::lockHolder(const std::string& path, int mode) {
    if (!programOfFile(path)) return 0;
    fileLock probe(path.c_str());
    const int state = probe.state();
    const int conflicting = (mode & 2) ? (FLS_READ | FLS_OTHERS_READ | FLS_WRITE | FLS_OTHER_WRITES)
                                       : (FLS_WRITE | FLS_OTHER_WRITES);
    return (state & conflicting) ? ownerOf(path) : 0;
}

DWORD CComLink::modifyHolder(DWORD id, const std::string& path, int* bits) {
    *bits = 0;
    if (!programOfFile(path)) return 0;
    fileLock probe(path.c_str());
    if ((probe.state() & (FLS_MODIFY | FLS_OTHER_MODIFIES)) == 0) return 0;
    const DWORD owner = ownerOf(path);
    if (owner == 0 || (id != 0 && id != owner)) return 0;
    *bits = 1;
    return owner;
}
