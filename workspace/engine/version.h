// The engine library's own version as one line of text: the product version with its release tag,
// the version tag and the build date, from the module's identification data.
#pragma once

#include <string>

// The module's version record: the product version (empty = unreleased) and the release tag.
struct moduleVersionRecord {
    const char* productVersion;
    const char* releaseTag;
};

// Field names of productField.
constexpr const char* versionFieldVersion = "ProductVersion";
constexpr const char* versionFieldBuildTime = "ProductBuildTime";
constexpr const char* versionFieldNotice = "LegalNotice";

// The text of one field and its length; -1 for a null or unknown field name. The text is copied
// into out only when out is given and the text is not empty, and only when it fits with its
// terminator into outSize bytes (a text that does not fit copies nothing and still gives its
// length, so a caller can size its buffer). The identification string holds blank-separated
// tokens, the third being the version tag and the fourth the build date; record may be null.
int productField(const char* field, char* out, int outSize, const char* identification,
                 const moduleVersionRecord* record);

// The version field and a blank ("16.3 Unreleased" when the field is missing), then the build
// time (one blank when it is missing).
void buildVersionText(std::string& out, const char* identification, const moduleVersionRecord* record);
void buildVersionText(std::string& out);  // from this module's own data

// The module's identification string and version record.
const char* moduleIdentification();
const moduleVersionRecord* moduleVersion();

extern "C" {
// Copies the version text with its terminator into buffer when it fits into size bytes; returns
// true then (also for an empty text, which copies nothing), false when it does not fit.
bool getModuleVersionInfo(char* buffer, int size);
}
