// System error codes with their Windows values, as the registry functions (and later other
// Windows-style functions of the layer) return them.
#pragma once

#include "platform/base/types.h"

constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_BAD_PATHNAME = 161;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr LONG ERROR_NO_MORE_ITEMS = 259;
// The registry store's file could not be read as a store (damaged).
constexpr LONG ERROR_BADDB = 1009;
constexpr LONG ERROR_CANTREAD = 1012;
constexpr LONG ERROR_CANTWRITE = 1013;
// The key behind an open handle was deleted meanwhile.
constexpr LONG ERROR_KEY_DELETED = 1018;
// A value is not of the type asked for.
constexpr LONG ERROR_UNSUPPORTED_TYPE = 1630;
