// The engine library's own string table: display texts of its enumerations, titles and format
// texts of the callback actions, and the few words the engine builds names from. The texts are
// constant data of the library, so they need no window layer to be loaded.
#pragma once

// Text ids with a meaning of their own.
constexpr int engStrInvalid = 1;            // "Invalid"
constexpr int engStrCheckpointWord = 531;   // "chkpoint"
constexpr int engStrDescriptionExt = 532;   // "dsc"
constexpr int engStrSchematicExt = 533;     // "sch"
constexpr int engStrAttributesKey = 404;    // "Checkpoint-Attributes:"
constexpr int engStrCreationTimeKey = 405;  // "CreationTime:"

// The text of an id, or null when the table has none.
const char* engineString(int id);

// Copies the text of an id into buffer (at most size - 1 characters and the terminator); returns
// the number of characters copied, 0 when there is no text (the buffer then holds "").
int engineLoadString(int id, char* buffer, int size);
