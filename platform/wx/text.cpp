/*
 * Gives file paths a form fit for display, through the base layer's conversion.
 */
#include "platform/wx/text_internal.h"

namespace wxui {

std::string displayPath(std::string_view path) { return plat::utf8ForScreen(path); }

}  // namespace wxui
