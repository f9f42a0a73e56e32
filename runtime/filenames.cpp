/*
 * Checks names against the 8.3 and long-name rules, classifies volumes, searches folder lists and
 * creates files under names not yet in use. makeUniqueFileName settles the folder and asks whether
 * its volume takes long names; makeUniqueFileNameIn then builds candidates and hands each to
 * claim. The answer of claim steers those loops: 0 moves on to the next candidate, 1 or -1 ends
 * the search. The kind from fileSystemKind decides which component rule fileSpec applies to a
 * path.
 */
#include "runtime/filenames.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/clock.h"
#include "platform/base/nocase.h"
#include "platform/base/system.h"
#include "runtime/tokenizer.h"

namespace {

bool sep(char c) { return pathName::isSeparator(c); }

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool isControl(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 1 && u <= 31;
}

bool noneOf(const std::string& text, const char* forbidden) {
    for (char c : text) {
        if (isControl(c) || std::char_traits<char>::find(forbidden, std::char_traits<char>::length(forbidden), c))
            return false;
    }
    return true;
}

void setMessage(int* message, int value) {
    if (message) *message = value;
}

std::string withSeparator(const std::string& folder) {
    if (!folder.empty() && sep(folder.back())) return folder;
    return folder + "/";
}

// 1 created, 0 the name is taken, -1 the folder refuses new files.
int createExclusive(const std::string& candidate) {
    // O_EXCL makes the test for a free name and the creation one step, so two processes trying the
    // same candidate cannot both get it. A separate existence check would leave a gap between the
    // two.
    int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return 1;
    }
    // Errors other than EEXIST, such as a missing folder or no write permission, would meet the
    // next candidate too; -1 ends the callers' loops instead of letting them run through millions
    // of names.
    return errno == EEXIST ? 0 : -1;
}

// Creates the candidate when its name is free: 1 (out names it), 0 taken, -1 refused.
int claim(const std::string& candidate, fileSpec& out) {
    const int made = createExclusive(candidate);
    if (made > 0) out.assign(candidate);
    return made;
}

// digits is a minimum width, not a cut: hex(0x2f, 5) gives "0002f", but a larger value keeps its
// extra digits, so a caller that needs a fixed width masks first.
std::string hex(std::uint64_t v, int digits) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*llx", digits, static_cast<unsigned long long>(v));
    return buf;
}

}  // namespace

int fileSystemKind(const std::string& fsName, int maxComponent) {
    auto is = [&](const char* known) { return plat::equalNoCase(fsName, known); };
    if (is("FAT")) return maxComponent <= 12 ? fsKindFat83 : fsKindLong;
    if (is("NTFS")) return fsKindNtfs;
    if (is("HPFS")) return fsKindHpfs;
    if (is("FAT32")) return fsKindFat32;
    if (is("NWCOMPA") || is("NWCompat")) return fsKindNetWare;
    if (is("POSIX")) return fsKindPosix;
    return fsKindLong;
}

std::string fileSystemName(long statfsType) {
    struct Known {
        unsigned long type;
        const char* name;
    };
    static const Known known[] = {
        {0x4d44, "FAT"},      {0x5346544e, "NTFS"},     {0x7366746e, "NTFS"},  {0xf995e849, "HPFS"},
        {0x564c, "NWCompat"}, {0x2011bab0, "exFAT"},    {0xef53, "ext4"},      {0x9123683e, "btrfs"},
        {0x58465342, "xfs"},  {0x01021994, "tmpfs"},    {0x858458f6, "ramfs"}, {0x794c7630, "overlay"},
        {0x6969, "nfs"},      {0xff534d42, "cifs"},     {0xfe534d42, "smb2"},  {0x65735546, "fuse"},
        {0x2fc12fc1, "zfs"},  {0x73717368, "squashfs"}, {0x9660, "iso9660"},   {0x15013346, "udf"},
    };
    // The parameter is signed, so a type with its top bit set, such as 0xf995e849, may arrive
    // sign-extended. Keeping the low 32 bits lets it still equal its table entry.
    const unsigned long t = static_cast<unsigned long>(statfsType) & 0xffffffffUL;
    for (const Known& k : known) {
        if (k.type == t) return k.name;
    }
    return "unknown";
}

int isValidFileNameChars(const std::string& text) { return noneOf(text, " \"[]<>:;/\\|*+=,?") ? 1 : 0; }

int isValidLongNameChars(const std::string& text) { return noneOf(text, "\"?<>:/\\|*") ? 1 : 0; }

// The first failing test picks the message: "archive.tar.gz" is refused for its extension "tar.gz"
// of six characters, while "a.b.c" gets as far as the test for periods. message is written only
// when the result is 0.
int isValid83Name(const std::string& component, int* message) {
    if (component.empty()) return -1;
    if (!isValidFileNameChars(component)) {
        setMessage(message, msgInvalidCharacter);
        return 0;
    }
    size_t dot = component.find('.');
    if (dot == std::string::npos) {
        if (component.size() > 8) {
            setMessage(message, msgFileNameTooLong);
            return 0;
        }
        return 1;
    }
    if (dot == 0) {
        setMessage(message, 0);  // the rule has no message for a leading period
        return 0;
    }
    const std::string ext = component.substr(dot + 1);
    if (dot >= 9) {
        setMessage(message, msgFileNameTooLong);
        return 0;
    }
    if (ext.size() >= 4) {
        setMessage(message, msgExtensionTooLong);
        return 0;
    }
    if (ext.find('.') != std::string::npos) {
        setMessage(message, msgTooManyPeriods);
        return 0;
    }
    return 1;
}

int isValidLongName(const std::string& component, int* message) {
    if (component.empty()) return -1;
    if (!isValidLongNameChars(component)) {
        setMessage(message, msgInvalidCharacter);
        return 0;
    }
    if (component.size() < 256) return 1;
    setMessage(message, msgComponentTooLong);
    return 0;
}

int findFileOnPath(fileSpec& out, const char* folderList, const char* name) {
    if (!folderList || !*folderList || !name || !*name) return 0;
    tokenizer folders(folderList, ";", 1, "\"");
    for (int i = 0; i < folders.count; ++i) {
        const std::string folder = folders.getToken(i);
        // An empty entry joined to the name would search the root folder.
        if (folder.empty()) continue;
        fileSpec candidate(folder + "/" + name);
        if (candidate.isFile() == 1) {
            out.assign(candidate.onDisk());
            return 1;
        }
    }
    return 0;
}

void tempFolder(fileSpec& out) {
    out.assign(plat::tempFolder());
    if (out.isDirectory() != 1) out.assign("./");
}

int makeUniqueFileName(fileSpec& out, const char* prefix, const char* folder, const char* name, const char* ending,
                       int decimal) {
    fileSpec dir;
    if (folder && *folder) {
        dir.assign(folder);
        // A named folder that is missing is a failure; the temporary folder steps in only when
        // none was named.
        if (dir.isDirectory() != 1) return -1;
    } else {
        tempFolder(dir);
    }
    return runtime_detail::makeUniqueFileNameIn(out, prefix, dir.onDisk(), dir.hasLongNames(), name, ending, decimal);
}

namespace runtime_detail {

int makeUniqueFileNameIn(fileSpec& out, const char* prefix, const std::string& folder, int longNames, const char* name,
                         const char* ending, int decimal) {
    const std::string base = withSeparator(folder);
    // -1, a volume that could not be asked, counts as long here. Below, cutting the name needs
    // exactly 0, and the large number limit needs a positive answer.
    const bool longRule = longNames != 0;

    if (name && *name) {
        std::string n = name;
        // A name that is already a full path (as a system temporary name is) is used as it is.
        const bool full = sep(n[0]) || (n.size() >= 2 && isLetter(n[0]) && n[1] == ':');
        if (!full && longNames == 0 && n.size() > 8) n.resize(8);
        const std::string stem = full ? n : base + n;
        // Three digits fit an 8.3 extension: decimal runs from 000 to 999, hexadecimal from 000 to
        // ffe. With long names %03 is only a minimum width, so the numbers go on past three
        // digits.
        const long limit = longNames > 0 ? 268435455L : (decimal ? 1000L : 4095L);
        for (long i = 0; i < limit; ++i) {
            char number[32];
            std::snprintf(number, sizeof number, decimal ? "%03ld" : "%03lx", i);
            const std::string candidate = stem + "." + number;
            const int made = claim(candidate, out);
            if (made != 0) return made > 0 ? 0 : -1;
        }
        return -1;
    }

    const std::string pre = prefix ? prefix : (longRule ? "Kelbor" : "kbr");
    std::string end;
    if (!ending) {
        end = longRule ? ".Temporary File" : ".tmp";
    } else if (longRule) {
        end = ending[0] == '.' ? std::string(ending) : "." + std::string(ending);
    } else {
        const std::string e = ending;
        const size_t dot = e.find('.');
        // What follows the first period is kept, at most three characters: ".text" and "my.text"
        // both give ".tex", and "html" gives ".htm".
        end = "." + (dot == std::string::npos ? e : e.substr(dot + 1)).substr(0, 3);
    }
    const std::int64_t t0 = plat::wallSeconds();

    if (longRule) {
        for (std::int64_t t = t0; t < INT64_MAX; ++t) {
            // A taken name moves on to the number of the next second: "Kelbor - 65a1b2fe.Temporary
            // File" is followed by "Kelbor - 65a1b2ff.Temporary File".
            const std::string candidate = base + pre + " - " + hex(static_cast<std::uint64_t>(t), 1) + end;
            const int made = claim(candidate, out);
            if (made != 0) return made > 0 ? 0 : -1;
        }
        return -1;
    }

    // 8.3: up to five prefix characters and the rest of the eight in hexadecimal digits of the
    // time; when every number is taken, one prefix character less.
    const int first = static_cast<int>(std::min<size_t>(5, pre.size()));
    const int lowest = first == 0 ? 0 : 1;
    for (int n = first; n >= lowest; --n) {
        const int digits = 8 - n;
        const std::uint64_t modulus = std::uint64_t{1} << (4 * digits);
        for (std::uint64_t i = 0; i < modulus; ++i) {
            // The mask keeps the low digits of the time and wraps at the end, so each number of
            // the round is tried once. With prefix "kbr" and time 0x65a1b2fe five digits are left,
            // and the first name is "kbr1b2fe.tmp".
            const std::uint64_t v = (static_cast<std::uint64_t>(t0) + i) & (modulus - 1);
            const std::string candidate = base + pre.substr(0, static_cast<size_t>(n)) + hex(v, digits) + end;
            const int made = claim(candidate, out);
            if (made != 0) return made > 0 ? 0 : -1;
        }
    }
    return -1;
}

}  // namespace runtime_detail
