// The string-table texts of the tool-integration messages, for the program to register with the
// rest of its string table.
#pragma once

struct toolsMessageText {
    unsigned id;
    const char* text;
};

// The texts, ending with an entry whose id is 0.
const toolsMessageText* toolsMessageTexts();
// The text of one of them; "" for another id.
const char* toolsMessage(unsigned id);
