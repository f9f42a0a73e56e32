// pathName: a file name held twice, as the caller gave it and in the normalised form that every
// query works on.
//
// Path policy (runtime/README.md, "Paths"): '\' and '/' both read as separators and '/' is written;
// a drive prefix (a letter and ':') and a UNC root (two leading separators, server, share) are kept
// as text; a path that begins with one separator is rooted at this system's root. The normalised
// form is for comparing and answering; letter case is never changed.
#pragma once

#include <string>

class pathName {
public:
    std::string path;   // the normalised path; empty means no path
    std::string given;  // the text as the caller gave it (for the forms that normalise)

    // Longest normalised path (and text given for it) that the full-path step handles.
    static constexpr int maxPath = 519;

    pathName() = default;
    // given = text; path = the text made a full path (normalise).
    explicit pathName(const std::string& text);
    // given = name. With a directory: path = directory, a separator and the name, with doubled
    // separators collapsed and dot segments folded, not made absolute. Without one: the name made a
    // full path (empty name: empty path).
    pathName(const char* name, const char* directory);

    void assignRaw(const std::string& text);  // both fields = text, as it is
    void clear();

    int isEmpty() const { return path.empty() ? 1 : 0; }
    int length() const { return static_cast<int>(path.size()); }
    const char* cstr() const { return path.c_str(); }
    const char* getPath() const { return path.c_str(); }
    std::string toString() const { return path; }

    int isUNC() const;                       // 1 when the path begins with two separators
    void drive(std::string& out) const;      // "D:"; empty for UNC or no drive
    void folder(std::string& out) const;     // "/a/b/" of "D:/a/b/f.txt"
    void directory(std::string& out) const;  // drive + folder
    void baseName(std::string& out) const;   // file name without extension
    void fileName(std::string& out) const;   // file name with extension
    void extension(std::string& out, int keepDot = 0) const;
    void withoutExtension(std::string& out) const;  // directory + base name
    // out.given = the directory with its trailing separator, out.path the same without it
    // ("D:/a/b", "D:" for a file in a drive's root, "/" for a file in this system's root).
    void directoryPath(pathName& out) const;
    // The i-th part between separators (after the two leading separators of a UNC path).
    void component(int i, std::string& out) const;
    std::string component(int i) const;
    void uncRoot(std::string& out) const;  // "//server/share" for a UNC path, else empty
    // The path shortened for display to at most width characters; *length receives the result's
    // length, or the negative of the smallest width that would do. No length place: empty result.
    void abbreviate(std::string& out, int width, int* length) const;

    // oldExt receives the old extension without its dot; the path gets newExt ("." added when
    // missing; empty removes the extension). given is not changed.
    void replaceExtension(std::string& oldExt, const std::string& newExt);
    // out = this path's directoryPath; then both fields = the full path of dir + separator + name.
    void changeDirectory(pathName& out, const std::string& dir);
    void changeDirectory(pathName& out, const pathName& dir);

    // The normalisation steps, each usable on its own.
    // Full path: separators to '/', doubled separators collapsed, made absolute against the
    // current folder, "." and ".." resolved (never above the root). A text that cannot be made
    // a full path (empty, or longer than maxPath) is returned converted and collapsed.
    static std::string normalise(const std::string& text);
    // Drops every separator between the first and last character that another separator follows;
    // texts under four characters are left as they are.
    static void collapseSeparators(std::string& text);
    // Folds "/./", "/x/../", "/x/y/.../" segments in place; a dot run at the very end, or one
    // reaching above the start of the text, is left as it is.
    static void foldDots(std::string& text);

    static bool isSeparator(char c) { return c == '/' || c == '\\'; }
};
