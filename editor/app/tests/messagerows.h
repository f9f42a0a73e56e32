// The rows of a message list dialog the program shows, as the user reads them.
#pragma once

#include <string>
#include <vector>

#include "editor/dialogs/msglist.h"
#include "platform/base/window.h"

inline std::vector<std::string> messageListRows(HWND dialog) {
    std::vector<std::string> rows;
    const HWND list = GetDlgItem(dialog, idMessageListLines);
    const int n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        char text[1200] = {};
        SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        rows.emplace_back(text);
    }
    return rows;
}
