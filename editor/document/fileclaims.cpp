/*
 * Swaps one borrowed pointer between the caller's claims object and a static default.
 */
#include "editor/document/fileclaims.h"

namespace {
documentFileClaims grantAll;
documentFileClaims* current = &grantAll;
}  // namespace

documentFileClaims& fileClaims() { return *current; }
void setFileClaims(documentFileClaims* claims) { current = claims ? claims : &grantAll; }
