#include "workspace/engine/checkpoint.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/base/nocase.h"
#include "runtime/filequeries.h"
#include "workspace/engine/enginestrings.h"
#include "workspace/engine/paths.h"

namespace {

std::string text(int id) {
    const char* t = engineString(id);
    return t ? t : "";
}

// The checkpoint directories of a home directory, in name order.
bool checkpointDirectories(const std::string& home, std::vector<std::string>& names) {
    names.clear();
    pathName raw;
    raw.assignRaw(home);
    fileSpec dir(raw);
    std::vector<pathName> entries;
    if (dir.scanDirectory(text(engStrCheckpointWord) + ".*", entries, fileAttrDirectory, 0) < 0) return false;
    for (const pathName& e : entries) {
        const std::string n = fileNamePart(e.path);
        if (isCheckpointDirectoryName(n)) names.push_back(n);
    }
    return true;
}

const DME_fileCategoryEnum checkpointCategory(DME_fileCategoryEnum::DraftworksCheckpoints);
const DME_fileTypeEnum checkpointType(DME_fileTypeEnum::CHKPT);
const DME_Locality checkpointLocality(DME_Locality::invalid);

}  // namespace

bool isCheckpointDirectoryName(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string after = name.substr(dot + 1);
    return after.size() >= 3 && std::atoi(after.c_str()) > 0;
}

CheckPoint::CheckPoint(const std::string& directory) {
    path = directory;
    name = fileNamePart(path);
    home = directoryNoSeparator(path);
    design = home + "." + text(engStrSchematicExt);
    loadCreationTime();
}

const DME_fileCategoryEnum& CheckPoint::getCategory() { return checkpointCategory; }
const DME_fileTypeEnum& CheckPoint::getFileType() { return checkpointType; }
const DME_Locality& CheckPoint::getLocality() { return checkpointLocality; }

std::string CheckPoint::descriptionFile() const {
    std::string file = path;
    appendPathName(file, fileNamePart(design));
    setPathExtension(file, text(engStrDescriptionExt));
    return file;
}

int CheckPoint::loadCreationTime() {
    const std::string attributes = text(engStrAttributesKey), created = text(engStrCreationTimeKey);
    if (std::FILE* f = std::fopen(onDiskPath(descriptionFile()).c_str(), "r")) {
        char line[1024];
        bool done = false;
        while (!done && std::fgets(line, sizeof line, f)) {
            if (!plat::equalNoCase(std::string(line).substr(0, attributes.size()), attributes)) continue;
            const char* at = std::strstr(line, created.c_str());
            if (!at) continue;
            unsigned long low = 0, high = 0;
            if (std::sscanf(at + created.size(), "%lu %lu", &low, &high) == 2) {
                creationTime.dwLowDateTime = static_cast<DWORD>(low);
                creationTime.dwHighDateTime = static_cast<DWORD>(high);
                done = true;
            } else {
                creationTime = FILETIME{};
            }
        }
        std::fclose(f);
        if (done) return 0;
    }
    WIN32_FIND_DATAA data;
    if (!findFileData(path, data)) return 0x640001;
    creationTime = data.ftCreationTime;
    return 0;
}

const char* CheckPoint::getDescription() {
    const std::string attributes = text(engStrAttributesKey);
    if (std::FILE* f = std::fopen(onDiskPath(descriptionFile()).c_str(), "r")) {
        std::string read;
        char line[1024];
        while (std::fgets(line, sizeof line, f) && read.size() < 5000) {
            if (plat::equalNoCase(std::string(line).substr(0, attributes.size()), attributes)) continue;
            read += line;
        }
        std::fclose(f);
        description = read.substr(0, 5000);
    }
    return description.c_str();
}

// Writing descriptions belongs to taking checkpoints; an entry listed in a workspace only keeps
// the text it is given.
void CheckPoint::setDescription(const char* t) { description = t ? t : ""; }

int getCheckPoints(const char* designPath, std::list<fileItem*>* out) {
    if (!designPath || !out) return 0;
    const std::string home = withoutExtension(designPath);
    if (!isDirectoryPath(home)) return 0;
    std::vector<std::string> names;
    if (!checkpointDirectories(home, names)) return 0;
    for (const std::string& n : names) {
        std::string dir = home;
        appendPathName(dir, n);
        out->push_back(new CheckPoint(dir));
    }
    return 0;
}

bool hasCheckPoints(const char* designPath) {
    if (!designPath) return false;
    if (!plat::equalNoCase(extensionText(designPath), text(engStrSchematicExt))) return false;
    const std::string home = withoutExtension(designPath);
    if (!isDirectoryPath(home)) return false;
    std::vector<std::string> names;
    return checkpointDirectories(home, names) && !names.empty();
}
