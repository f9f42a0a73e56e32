// The members of each emitter kind and building layer, checked when this file compiles: every
// listed signature can be called with its exact types, and no other signature can (every
// signature of one to three parameters, and every one-letter change of a longer listed one).

#include "messages/emitters.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace {

// The lists as the suite's documentation gives them, repeats included.
constexpr std::string_view addList[] = {
    "s",      "S",      "i",      "l",      "u",       "c",        "d",        "f",     "s",     "ss",     "sS",
    "si",     "su",     "sc",     "sd",     "sf",      "Ss",       "SS",       "Si",    "Sd",    "is",     "iS",
    "ii",     "id",     "ls",     "lS",     "ll",      "cs",       "ci",       "ds",    "dS",    "dd",     "ff",
    "ss",     "ss",     "ss",     "is",     "sss",     "ssi",      "ssd",      "ssf",   "sSS",   "sis",    "sii",
    "sll",    "sus",    "sui",    "suu",    "sds",     "sdd",      "sff",      "SSs",   "SSS",   "SSd",    "SdS",
    "Sdd",    "iss",    "iis",    "iii",    "iic",     "iif",      "idd",      "lss",   "lls",   "dss",    "dsd",
    "dSS",    "dSd",    "dii",    "dds",    "ddS",     "ddd",      "sss",      "sss",   "sss",   "sll",    "ssi",
    "sus",    "ssss",   "sssd",   "sssf",   "ssii",    "siss",     "siii",     "susu",  "sdds",  "isss",   "iiii",
    "ffff",   "ssss",   "sssss",  "iisss",  "iissi",   "iiiii",    "illll",    "dddds", "sssss", "ssssss", "ssssii",
    "ssssll", "sidiii", "suusll", "uuuuuu", "ssssiii", "ssssssss", "ssssllll",
};
// Signatures that msgAdd takes and msgParams does not. Each also stands in addList, so msgParams
// is left with 93 - 7 = 86.
constexpr std::string_view noParamsMember[] = {"s", "S", "i", "l", "u", "c", "illll"};
// No entry has an S: the text emitters take no string object, only character pointers and numbers.
constexpr std::string_view textList[] = {
    "s",      "i",      "l",      "u",      "c",      "d",       "f",        "s",        "ss",    "si",    "su",
    "sc",     "sd",     "sf",     "is",     "ii",     "id",      "ll",       "cs",       "ci",    "ds",    "dd",
    "ff",     "ss",     "ss",     "ss",     "is",     "sss",     "ssi",      "ssd",      "ssf",   "sis",   "sii",
    "sll",    "sus",    "sui",    "suu",    "sds",    "sdd",     "sff",      "iss",      "iis",   "iii",   "iic",
    "iif",    "idd",    "lls",    "dss",    "dsd",    "dii",     "dds",      "ddd",      "sss",   "sss",   "sss",
    "sll",    "ssi",    "sus",    "ssss",   "sssd",   "sssf",    "ssii",     "siii",     "susu",  "sdds",  "isss",
    "iiii",   "ffff",   "ssss",   "sssss",  "iisss",  "iissi",   "iiiii",    "illll",    "dddds", "sssss", "ssssss",
    "ssssii", "ssssll", "sidiii", "suusll", "uuuuuu", "ssssiii", "ssssssss", "ssssllll",
};
// No entry has an f or a c, and none is longer than four letters.
constexpr std::string_view boxList[] = {
    "s",   "S",   "i",   "l",   "u",   "d",   "s",   "ss",  "sS",  "si",  "su",  "sd",  "Ss",  "SS",  "Si",   "Sd",
    "is",  "iS",  "ii",  "ls",  "lS",  "ll",  "ds",  "dS",  "dd",  "ss",  "ls",  "sss", "ssd", "sSS", "sus",  "sds",
    "sdd", "SSs", "SSS", "SSd", "SdS", "Sdd", "lss", "dss", "dsd", "dSS", "dSd", "dds", "ddS", "ddd", "ssss", "siss",
};

template <std::size_t N>
constexpr bool contains(const std::string_view (&list)[N], std::string_view s) {
    for (std::string_view e : list)
        if (e == s) return true;
    return false;
}
// Counts an entry only where it first appears: "s", "ss", "s" gives 2. The lists keep their
// repeats, so their plain size says nothing about how many members there should be.
template <std::size_t N>
constexpr std::size_t distinct(const std::string_view (&list)[N]) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < N; ++i) {
        bool seen = false;
        for (std::size_t k = 0; k < i; ++k) seen = seen || list[k] == list[i];
        if (!seen) ++n;
    }
    return n;
}
// Pins the lists themselves, so that a signature dropped or mistyped here is noticed. The test at
// the end expects the same three numbers of the tables in the header.
static_assert(distinct(addList) == 93);
static_assert(distinct(textList) == 72);
static_assert(distinct(boxList) == 45);

// addList also serves for msgParams, with the seven signatures it lacks filtered out here.
constexpr bool inParams(std::string_view s) { return contains(addList, s) && !contains(noParamsMember, s); }
constexpr bool inAdd(std::string_view s) { return contains(addList, s); }
constexpr bool inText(std::string_view s) { return contains(textList, s); }
constexpr bool inBox(std::string_view s) { return contains(boxList, s); }

// Declared but not defined, so a letter without a specialization below stops the compilation
// instead of passing as some default type.
template <char C>
struct typeOf;
template <>
struct typeOf<'s'> {
    using type = const char*;
};
template <>
struct typeOf<'S'> {
    using type = std::string;
};
template <>
struct typeOf<'i'> {
    using type = int;
};
template <>
struct typeOf<'l'> {
    using type = long;
};
template <>
struct typeOf<'u'> {
    using type = unsigned long;
};
template <>
struct typeOf<'d'> {
    using type = double;
};
template <>
struct typeOf<'f'> {
    using type = float;
};
template <>
struct typeOf<'c'> {
    using type = char;
};

// What each kind and layer accepts.
struct paramsCall {
    // The call is only checked for validity, never made. Because the types are template
    // parameters, an invalid call makes `ok` false instead of being an error, which is what lets
    // the checks below ask for absent members too.
    template <class... P>
    static constexpr bool ok = requires(SBParamList& l, P... p) {
        msgParams(l, p...);
    };
};
// The arguments before the pack are fixed and fit each time, so the result depends on the
// parameter types alone. The other call structs work the same way.
struct addCall {
    template <class... P>
    static constexpr bool ok = requires(SBStatus& s, P... p) {
        msgAdd(s, "M", 1ul, nullptr, p...);
    };
};
struct textCall {
    template <class... P>
    static constexpr bool ok = requires(std::string* o, P... p) {
        msgText(o, "M", 1ul, p...);
    };
};
struct bodyCall {
    template <class... P>
    static constexpr bool ok = requires(std::string* o, P... p) {
        msgBody(o, "M", 1ul, p...);
    };
};
struct boxCall {
    template <class... P>
    static constexpr bool ok = requires(P... p) {
        msgBox("M", 1ul, 0u, 0u, p...);
    };
};
struct dnsCall {
    template <class... P>
    static constexpr bool ok = requires(P... p) {
        msgDnsBox("M", 1ul, 0u, 0u, 0u, 1, p...);
    };
};
struct dnsLabelsCall {
    template <class... P>
    static constexpr bool ok = requires(const dnsButtonLabels* l, P... p) {
        msgDnsBoxLabels("M", 1ul, 0u, 0u, 0u, 1, l, p...);
    };
};

// A signature as a template argument. std::string_view cannot be one, as its members are private;
// a plain struct with public members can.
struct sig {
    // Room for eight letters, the longest listed signature, and a closing zero. A longer entry
    // would write past the array, which the compiler rejects during constant evaluation, so this
    // size must grow with the lists.
    char c[9] = {};
    std::size_t n = 0;
};
constexpr sig makeSig(std::string_view s) {
    sig r;
    for (std::size_t i = 0; i < s.size(); ++i) r.c[i] = s[i];
    r.n = s.size();
    return r;
}
constexpr std::string_view text(const sig& s) { return std::string_view(s.c, s.n); }

// Turns each letter into its type and asks the call about the whole pack: "si" becomes ok<const
// char*, int>.
template <sig S, class Call>
constexpr bool callable() {
    return []<std::size_t... I>(std::index_sequence<I...>) {
        return Call::template ok<typename typeOf<S.c[I]>::type...>;
    }
    (std::make_index_sequence<S.n>{});
}

// The order is free, but the count is not: the arithmetic below uses 8 as its base, so a new
// letter needs those places changed as well.
constexpr char letters[] = {'s', 'S', 'i', 'l', 'u', 'd', 'f', 'c'};
constexpr std::size_t power8(std::size_t n) { return n == 0 ? 1 : 8 * power8(n - 1); }
// Reads `code` as a number in base 8, lowest digit first: code 10 with length 2 gives 10 % 8 = 2,
// an i, then 10 / 8 = 1, an S, so "iS". The codes from 0 to power8(length) - 1 give each signature
// of that length once.
constexpr sig codeSig(std::size_t code, std::size_t length) {
    sig r;
    for (std::size_t i = 0; i < length; ++i, code /= 8) r.c[i] = letters[code % 8];
    r.n = length;
    return r;
}

// Every signature of `Length` parameters: callable exactly when listed.
template <std::size_t Length, class Call, bool (*Listed)(std::string_view)>
constexpr bool allOfLength() {
    return []<std::size_t... C>(std::index_sequence<C...>) {
        // Compares for equality, so both a listed signature that cannot be called and an unlisted
        // one that can will fail.
        return ((callable<codeSig(C, Length), Call>() == Listed(text(codeSig(C, Length)))) && ...);
    }
    (std::make_index_sequence<power8(Length)>{});
}

// A listed signature with the letter at `at` replaced by letters[k].
constexpr sig mutated(std::string_view listed, std::size_t at, std::size_t k) {
    // For example "ssii" with `at` 1 and `k` 2 becomes "siii". One of the eight values of `k`
    // gives back the letter already there, which only repeats a check.
    sig r = makeSig(listed);
    r.c[at] = letters[k];
    return r;
}

// One listed signature of four or more parameters is callable, and so is each of its one-letter
// changes exactly when that is listed.
template <const auto& List, std::size_t Entry, class Call, bool (*Listed)(std::string_view)>
constexpr bool longOne() {
    // Signatures of up to three letters are covered by allOfLength. The second condition matters
    // for msgParams: "illll" is in addList but is no member of it.
    if constexpr (List[Entry].size() < 4 || !Listed(List[Entry])) {
        return true;
    } else {
        return callable<makeSig(List[Entry]), Call>()&&[]<std::size_t... M>(std::index_sequence<M...>) {
            // M counts through places and letters together: M = 13 is place 1 and letter 5, which
            // turns "ssii" into "sdii". The result is looked up again rather than expected to
            // fail, because a change can lead to another listed signature, as from "ssss" to
            // "sssd".
            return ((callable<mutated(List[Entry], M / 8, M % 8), Call>() ==
                     Listed(text(mutated(List[Entry], M / 8, M % 8)))) &&
                    ...);
        }
        (std::make_index_sequence<List[Entry].size() * 8>{});
    }
}

// Takes the list by reference as a template argument, which works only for objects with static
// storage such as the arrays above.
template <const auto& List, class Call, bool (*Listed)(std::string_view)>
constexpr bool longOnes() {
    return []<std::size_t... E>(std::index_sequence<E...>) { return (longOne<List, E, Call, Listed>() && ...); }
    (std::make_index_sequence<std::size(List)>{});
}

// Tries all 8 + 64 + 512 = 584 signatures of up to three parameters. Going on that way would take
// 4096 for length 4 and over 16 million for length 8, so longer ones are checked only at and
// around the listed entries.
template <class Call, bool (*Listed)(std::string_view), const auto& List>
constexpr bool exactly() {
    return allOfLength<1, Call, Listed>() && allOfLength<2, Call, Listed>() && allOfLength<3, Call, Listed>() &&
           longOnes<List, Call, Listed>();
}

// The tables the members are made from hold nothing else (a longer extra would escape the checks
// above).
template <std::size_t N>
constexpr bool onlyListed(const std::string_view (&table)[N], bool (*listed)(std::string_view)) {
    // Finds extras only; a signature missing from a table shows up in the `exactly` checks, as a
    // listed call that cannot be made.
    for (std::string_view s : table)
        if (!listed(s)) return false;
    return true;
}
static_assert(onlyListed(msgsig::addSignatures, inAdd) && onlyListed(msgsig::textSignatures, inText) &&
              onlyListed(msgsig::boxSignatures, inBox));

static_assert(exactly<paramsCall, inParams, addList>(), "msgParams members");
static_assert(exactly<addCall, inAdd, addList>(), "msgAdd members");
static_assert(exactly<textCall, inText, textList>(), "msgText members");
static_assert(exactly<bodyCall, inText, textList>(), "msgBody members");
static_assert(exactly<boxCall, inBox, boxList>(), "msgBox members");
static_assert(exactly<dnsCall, inBox, boxList>(), "msgDnsBox members");
static_assert(exactly<dnsLabelsCall, inBox, boxList>(), "msgDnsBoxLabels members");

// The members without parameters exist for the emitters; the layers have none.
static_assert(textCall::ok<> && bodyCall::ok<> && boxCall::ok<> && dnsCall::ok<> && dnsLabelsCall::ok<>);
static_assert(!paramsCall::ok<> && !addCall::ok<>);

// Types that are no kind never pass, however close: no conversion picks a member.
static_assert(!textCall::ok<short> && !textCall::ok<unsigned> && !textCall::ok<long long> && !textCall::ok<bool> &&
              !textCall::ok<std::string_view> && !textCall::ok<std::nullptr_t> &&
              !textCall::ok<const char*, long long> && !boxCall::ok<unsigned char>);
// Modifiable texts, string literals and the suite's own string are texts of their kinds.
static_assert(textCall::ok<char*> && textCall::ok<char*, const char*> && boxCall::ok<strEx, char*>);
// Outside a template an invalid call here is a compile error, not false. This form therefore suits
// only calls that must work; the ones that must fail go through the `ok` templates.
static_assert(requires(std::string * o) { msgText(o, "M", 1ul, "literal", "text"); });
static_assert(!textCall::ok<std::string> && !textCall::ok<strEx>);  // no text member takes a CString

// The companion-server hook takes the msgText_ss member as a plain function.
using textSS = int (*)(std::string*, const char*, unsigned long, const char*, const char*);
// The function type has to match exactly: an added parameter, even one with a default, or another
// return type would break it, although ordinary calls would still compile.
static_assert(std::is_same_v<decltype(&msgText<const char*, const char*>), textSS>);

TEST(Signatures, CheckedWhenCompiled) {
    // The assertions above are the test; this case only records that they compiled.
    EXPECT_EQ(std::size(msgsig::addSignatures), 93u);
    // The same seven that noParamsMember lists.
    EXPECT_EQ(std::size(msgsig::addOnlySignatures), 7u);
    EXPECT_EQ(std::size(msgsig::textSignatures), 72u);
    EXPECT_EQ(std::size(msgsig::boxSignatures), 45u);
}

}  // namespace
