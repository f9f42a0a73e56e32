#include "platform/wx/text_internal.h"

namespace wxui {

std::string displayPath(std::string_view path) {
    return isValidUtf8(path) ? std::string(path) : utf8FromCp1252(path);
}

}  // namespace wxui
