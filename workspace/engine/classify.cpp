// File type classification: the type follows from the extension, matched against the pattern
// table in order ('#' stands for one decimal digit); a few types also need a signature at the
// start of the file.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "platform/base/nocase.h"
#include "workspace/engine/fileitem.h"

namespace {

// One row of the table. A null `signature` means the extension alone decides; otherwise it reads
// "kind,offset,length,value", which signatureMatches takes apart.
struct fileTypePattern {
    int type;
    const char* pattern;
    const char* signature;
};

using T = DME_fileTypeEnum;
// The first row that matches in full wins. Extensions reach the comparison with their digits
// already turned into '#', so a pattern containing a real digit could never match. Several rows
// may lead to one type, as CSD and TXT both do. A signature value must not contain white space,
// because its parser stops there.
const fileTypePattern fileTypePatterns[] = {
    {T::_1OP, "#OP", nullptr},
    {T::ADF, "ADF", "ASC,0,9,*aperture"},
    {T::AFB, "AFB", nullptr},
    {T::ALS, "ALS", nullptr},
    {T::ALT, "ALT", nullptr},
    {T::APR, "APR", nullptr},
    {T::ASC, "ASC", nullptr},
    {T::ATR, "ATR", nullptr},
    {T::AVL, "AVL", nullptr},
    {T::BCO, "BCO", nullptr},
    {T::BLG, "BLG", nullptr},
    {T::BNL, "BNL", nullptr},
    {T::BOM, "BOM", nullptr},
    {T::BST, "BST", nullptr},
    {T::CAT, "CAT", "BIN,0,4,0xFFFFFFFF"},
    {T::CCO, "CCO", nullptr},
    {T::CCT, "CCT", nullptr},
    {T::CDI, "CDI", nullptr},
    {T::CIR, "CIR", nullptr},
    {T::CMD, "CMD", nullptr},
    {T::CNL, "CNL", nullptr},
    {T::TXT, "CSD", "ASC,0,2,#H"},
    {T::CST, "CST", nullptr},
    {T::CUR, "CUR", nullptr},
    {T::DAT, "DAT", "BIN,0,4,0xFFFFFFFF"},
    {T::DBF, "DBF", nullptr},
    {T::DBX, "DBX", nullptr},
    {T::DID, "DID", nullptr},
    {T::DLG, "DLG", nullptr},
    {T::DMP, "DMP", nullptr},
    {T::DO, "DO", nullptr},
    {T::DOC, "DOC", "ASC,0,10,MkDocument"},
    {T::DRC, "DRC", nullptr},
    {T::DRILL, "D##", nullptr},
    {T::DSC, "DSC", nullptr},
    {T::DSL, "DSL", nullptr},
    {T::DXF, "DXF", nullptr},
    {T::EDF, "EDF", nullptr},
    {T::ERR, "ERR", nullptr},
    {T::FB, "FB", nullptr},
    {T::FLB, "FLB", nullptr},
    {T::FLG, "FLG", nullptr},
    {T::FLV, "FLV", nullptr},
    {T::FPD, "FPD", nullptr},
    {T::FPR, "FPR", nullptr},
    {T::GERBER, "G##", nullptr},
    {T::GLG, "GLG", nullptr},
    {T::HDR, "HDR", nullptr},
    {T::INC, "INC", nullptr},
    {T::IND, "IND", nullptr},
    {T::INF, "INF", nullptr},
    {T::INI, "INI", nullptr},
    {T::JEDEC, "J#", nullptr},
    {T::JEDEC, "J##", nullptr},
    {T::JOB, "JOB", nullptr},
    {T::JRN, "JRN", nullptr},
    {T::LIB, "LIB", nullptr},
    {T::LOC, "LOC", nullptr},
    {T::LOG, "LOG", nullptr},
    {T::MA, "MA", nullptr},
    {T::MDF, "MDF", nullptr},
    {T::MIF, "MIF", nullptr},
    {T::MOD, "MOD", nullptr},
    {T::MSG, "MSG", nullptr},
    {T::MVL, "MVL", nullptr},
    {T::NCD, "NCD", nullptr},
    {T::NET, "NET", nullptr},
    {T::NLF, "NLF", nullptr},
    {T::NPI, "NPI", nullptr},
    {T::NPR, "NPR", nullptr},
    {T::OLG, "OLG", nullptr},
    {T::OOT, "OOT", nullptr},
    {T::OPT, "OPT", nullptr},
    {T::ORC, "ORC", nullptr},
    {T::OUT, "OUT", nullptr},
    {T::PAD, "PAD", nullptr},
    {T::PAR, "PAR", nullptr},
    {T::PBA, "PBA", nullptr},
    {T::PCA, "PCA", nullptr},
    {T::PCR, "PCR", nullptr},
    {T::PCV, "PCV", nullptr},
    {T::PDF, "PDF", nullptr},
    {T::PDT, "PDT", nullptr},
    {T::PDX, "PDX", nullptr},
    {T::PI, "PI", nullptr},
    {T::PKG, "PKG", nullptr},
    {T::PLB, "PLB", nullptr},
    {T::PLN, "PLN", nullptr},
    {T::PMD, "PMD", nullptr},
    {T::PMP, "PMP", nullptr},
    {T::PNT, "PNT", nullptr},
    {T::POT, "POT", nullptr},
    {T::PRB, "PRB", nullptr},
    {T::PRO, "PRO", nullptr},
    {T::PSL, "PSL", nullptr},
    {T::RAMROM, "R#", nullptr},
    {T::RAMROM, "R##", nullptr},
    {T::RAMROM, "R###", nullptr},
    {T::RDC, "RDC", nullptr},
    {T::RDM, "RDM", nullptr},
    {T::RDN, "RDN", nullptr},
    {T::RDP, "RDP", nullptr},
    {T::RDS, "RDS", nullptr},
    {T::RIN, "RIN", nullptr},
    {T::RPT, "RPT", nullptr},
    {T::RTE, "RTE", nullptr},
    {T::RUL, "RUL", nullptr},
    {T::SCH, "SCH", "ASC,0,8,*version"},
    {T::SCV, "SCV", nullptr},
    {T::SI, "SI", nullptr},
    {T::SIF, "SIF", nullptr},
    {T::SLB, "SLB", nullptr},
    {T::SNF, "SNF", nullptr},
    {T::STA, "STA", nullptr},
    {T::STL, "STL", nullptr},
    {T::STS, "STS", nullptr},
    {T::SUB, "SUB", nullptr},
    {T::SYM, "SYM", nullptr},
    {T::TAN, "TAN", nullptr},
    {T::TDF, "TDF", nullptr},
    {T::TPT, "TPT", nullptr},
    {T::TV, "TV", nullptr},
    {T::TXT, "TXT", "ASC,0,2,#H"},
    {T::UCR, "UCR", nullptr},
    {T::UPL, "UPL", nullptr},
    {T::WRE, "WRE", nullptr},
    {T::XMP, "XMP", nullptr},
    {T::XNF, "XNF", nullptr},
    {T::XNT, "XNT", nullptr},
    {T::XPK, "XPK", nullptr},
    {T::XRF, "XRF", nullptr},
    {T::XRV, "XRV", nullptr},
    {T::XTF, "XTF", nullptr},
    {T::YMP, "YMP", nullptr},
    {T::YPK, "YPK", nullptr},
};
// Adding or removing a row stops the build until this number is changed with it.
static_assert(std::size(fileTypePatterns) == 135);

// Signatures read at most this many bytes: every signature of the table is shorter.
constexpr int longestSignature = 64;

}  // namespace

// Counts rows and not distinct types: RAMROM alone has three.
int fileTypePatternCount() { return static_cast<int>(std::size(fileTypePatterns)); }

// The type starts as USER, and `invalid` serves as the mark that the table should be searched. An
// extension of more than four characters never gets that mark, so "report.backup" is USER at once.
// A search that finds no row also ends as USER, so `invalid` does not outlive this method through
// a failed search.
void DesignFileItem::classifyFile() {
    const char* fileName = findData.cFileName;
    // The last dot counts, so "amp.v2.sch" is looked up as "sch".
    const char* dot = std::strrchr(fileName, '.');
    std::string ext;
    fileType = DME_fileTypeEnum::USER;
    if (dot && std::strlen(dot + 1) <= 4) {
        ext = dot + 1;
        fileType = DME_fileTypeEnum::invalid;
    }
    // Makes numbered extensions comparable with the table: "r12" becomes "r##", which equals the
    // pattern "R##" because letter case is ignored.
    for (char& c : ext)
        if (std::isdigit(static_cast<unsigned char>(c))) c = '#';
    if (fileType.value() == DME_fileTypeEnum::invalid) {
        for (const fileTypePattern& row : fileTypePatterns) {
            if (!plat::equalNoCase(row.pattern, ext)) continue;
            // The tests run from left to right, so a missing or empty file is never opened. A
            // failed signature moves on to the next row instead of ending the search; an empty
            // "x.dat" finds no other row and becomes USER.
            if (row.signature && !(isPresent() && getSize() > 0 && signatureMatches(row.signature))) continue;
            fileType = DME_fileTypeEnum::validate(row.type);
            break;
        }
    }
    if (fileType.value() == DME_fileTypeEnum::invalid) fileType = DME_fileTypeEnum::USER;
    // Must follow the USER fallback above, because the category is taken from the final type.
    category = fileType.getCategory();
    classificationStamp = currentStamp();
}

// Compares the start of the file with one signature. A signature that cannot be parsed, an
// unreadable file and a file that is too short all count as no match.
bool DesignFileItem::signatureMatches(const char* signature) {
    if (!signature) return false;
    char kind[16] = {}, value[64] = {};
    int offset = 0, length = 0;
    // "ASC,0,9,*aperture" yields the kind ASC, offset 0, length 9 and the value "*aperture". All
    // four fields are required, and the widths 15 and 63 leave room for the terminator in each
    // buffer.
    if (std::sscanf(signature, "%15[^,],%d,%d,%63s", kind, &offset, &length, value) != 4) return false;
    // `length` is the number of bytes read from the start of the file, so the offset has to lie
    // below it.
    if (offset < 0 || length <= 0 || length > longestSignature || offset >= length) return false;
    const bool binary = plat::equalNoCase(kind, "BIN");
    std::FILE* f = std::fopen(onDiskPath(path).c_str(), binary ? "rb" : "r");
    if (!f) return false;
    // One byte more than `length`, because fgets stores a terminator after the characters it
    // reads.
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    bool match = false;
    if (!binary) {
        // Reads at most `length` characters and stops at a line end, so the text must stand in the
        // first line. With length 8, a file starting "*version 9" yields "*version" and matches in
        // any letter case; a shorter first line does not.
        if (std::fgets(buffer.data(), length + 1, f)) {
            const std::string line = buffer.data();
            const std::string part = line.size() > static_cast<size_t>(offset)
                                         ? line.substr(static_cast<size_t>(offset), static_cast<size_t>(length))
                                         : std::string();
            match = plat::equalNoCase(part, value);
        }
    } else {
        const size_t got = std::fread(buffer.data(), 1, static_cast<size_t>(length), f);
        // The byte at `offset` must really have been read; the buffer's zero filling must not pass
        // for file content.
        if (got > static_cast<size_t>(offset) && (value[0] == '0') && (value[1] == 'x' || value[1] == 'X')) {
            // At most two hex digits per byte of `length` are kept: for length 4 that is the eight
            // digits of "FFFFFFFF".
            const std::string digits = std::string(value + 2).substr(0, static_cast<size_t>(2 * length));
            char* end = nullptr;
            const unsigned long parsed = std::strtoul(digits.c_str(), &end, 16);
            // strtoul stops at the first character that is no hex digit, so `end` at the
            // terminator proves that the whole value was a number.
            if (!digits.empty() && end && *end == '\0') {
                // Both sides are brought to signed 32 bits. 0xFFFFFFFF becomes -1, and a file byte
                // 0xFF, read as signed char, is -1 too, so they match; a byte 0x7F is 127 and does
                // not. Going through uint32_t first keeps the value the same where unsigned long
                // has 64 bits.
                const auto wanted = static_cast<std::int32_t>(static_cast<std::uint32_t>(parsed));
                const auto byte =
                    static_cast<std::int32_t>(static_cast<signed char>(buffer[static_cast<size_t>(offset)]));
                match = wanted == byte;
            }
        }
    }
    std::fclose(f);
    return match;
}
