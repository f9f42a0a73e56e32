// Profile access of the suite: values of settings files read with their path lists expanded, and
// written back with the user's shorthand put in place again.
//
// A value is a list of items separated by ';' (empty items are skipped); an item may be wrapped in
// double quotes, which are not part of it. Three kinds of item:
//   macro     "$NAME" or "$NAME\rest": every folder that the environment variable NAME lists
//             (';' between folders, double quotes around a folder dropped), each followed by the
//             rest. Leading '$' signs are all dropped; the name ends at the first '\' or '/'.
//             An unset variable gives nothing.
//   relative  ".\x", "..\x", "..\..\x" (or the same with '/'): counted from the folder of the
//             settings file (kelborIniPath), one folder higher for each "..". No settings file: the
//             item gives nothing.
//   plain     anything else, as it stands.
// Reading gives the plain paths joined with ';' (adjacent equal paths once). Writing a plain list
// compares it with the value stored now: a path that a stored macro or relative item produced is
// written as that item again (once, where its first path stands), other paths as they are. When the
// user removed some folders of a macro, the folders of that macro that are kept are written as
// plain paths, so that nothing the user kept is lost and nothing removed comes back.
//
// The quote flag (not 0) wraps every path of a value read, and every plain path of a value written,
// in double quotes; macro and relative items are never quoted.
#pragma once

// Reads a value of a settings file into buffer (at most size - 1 characters and a NUL; a longer
// result is cut there). file null, or "" for a value: the suite's settings file (kelborIniPath;
// nothing is read when there is none). A null section gives the file's section names, a null key the
// key names of the section, as GetPrivateProfileString gives them (each name ended by a NUL, the list
// by one more), whole and not expanded. A value is read with profileGetString.
// Returns 0 when nothing was read (key missing and no default, empty value, empty list), else 1.
int kelborIniGetString(const char* section, const char* key, const char* defaultValue, char* buffer, int size,
                       const char* file = nullptr, int quote = 0);

// Writes a value with profileWriteString; file null: the suite's settings file.
// Returns 1 when the file holds the value afterwards, 0 when it could not be written (no settings
// file, read-only file, a text that would break the file's lines...).
int kelborIniWriteString(const char* section, const char* key, const char* value, const char* file = nullptr,
                         int quote = 0);

// Reads the value of key with GetPrivateProfileString (default when the key is missing) and puts its
// expansion into buffer, cut to size - 1 characters and a NUL. When the expansion is empty (only
// unset macros, say), the buffer keeps the value as read. Returns 0 when the read gave no
// characters, else 1.
int profileGetString(const char* section, const char* key, const char* defaultValue, char* buffer, int size,
                     const char* file, int quote);

// Writes value to key with its macro and relative items restored (see above). A null value leaves
// the key with an empty value ("key="); a null key removes the whole section. At most 1,023
// characters of the value, of the value stored now and of the merged value are taken: a longer value
// is not written (0). Returns 1 when the file holds the result afterwards, else 0.
int profileWriteString(const char* section, const char* key, const char* value, const char* file, int quote);
