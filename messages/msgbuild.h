// Parameter lists and message building: the two lowest layers of the emitters (emitters.h).
//
// A message's parameters are typed; each type is a kind, written as one letter:
//     s  const char* (or char*)      S  CString: std::string or strEx, passed by value
//     i  int    l  long    u  unsigned long    d  double    f  float (added as a double)    c  char
// The kinds of a call's parameters, in order, form its signature ("sdd": const char*, double,
// double). Each layer and each emitter kind is one overloaded operation whose members are exactly
// the signatures listed for it below: a call compiles when the types of its arguments, as they
// are, spell one of them (no conversions: pass 1L for a long, 1UL for an unsigned long, a cast
// for a null text). A member is named msg<Layer>_<signature> in the suite's texts: msgAdd_sd is
// msgAdd(status, module, id, extra, const char*, double).
//
//   msgParams(list, p1..pn)                     appends p1..pn to the list, in order
//   msgAdd(status, module, id, extra, p1..pn)   adds message `id` of `module` with p1..pn to the
//                                               status; returns the library's code unchanged
// Neither looks at its arguments: names, ids, null texts and numbers reach the catalogue library
// as the caller passed them.
#pragma once

#include "platform/maker/notecat.h"
#include "runtime/strex.h"

#include <array>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace msgsig {

// The kind letter of a parameter type; 0 for a type that is no kind.
template <class T>
inline constexpr char kind = 0;
template <>
inline constexpr char kind<const char*> = 's';
template <>
inline constexpr char kind<char*> = 's';
template <>
inline constexpr char kind<std::string> = 'S';
template <>
inline constexpr char kind<strEx> = 'S';
template <>
inline constexpr char kind<int> = 'i';
template <>
inline constexpr char kind<long> = 'l';
template <>
inline constexpr char kind<unsigned long> = 'u';
template <>
inline constexpr char kind<double> = 'd';
template <>
inline constexpr char kind<float> = 'f';
template <>
inline constexpr char kind<char> = 'c';

template <class... P>
inline constexpr std::array<char, sizeof...(P)> letters{kind<P>...};

template <std::size_t N>
constexpr bool listed(const std::string_view (&table)[N], std::string_view signature) {
    for (std::string_view s : table)
        if (s == signature) return true;
    return false;
}

// The members of msgAdd, by number of parameters.
inline constexpr std::string_view addSignatures[] = {
    "s",      "S",      "i",       "l",        "u",        "c",     "d",     "f",      "ss",     "sS",     "si",
    "su",     "sc",     "sd",      "sf",       "Ss",       "SS",    "Si",    "Sd",     "is",     "iS",     "ii",
    "id",     "ls",     "lS",      "ll",       "cs",       "ci",    "ds",    "dS",     "dd",     "ff",     "sss",
    "ssi",    "ssd",    "ssf",     "sSS",      "sis",      "sii",   "sll",   "sus",    "sui",    "suu",    "sds",
    "sdd",    "sff",    "SSs",     "SSS",      "SSd",      "SdS",   "Sdd",   "iss",    "iis",    "iii",    "iic",
    "iif",    "idd",    "lss",     "lls",      "dss",      "dsd",   "dSS",   "dSd",    "dii",    "dds",    "ddS",
    "ddd",    "ssss",   "sssd",    "sssf",     "ssii",     "siss",  "siii",  "susu",   "sdds",   "isss",   "iiii",
    "ffff",   "sssss",  "iisss",   "iissi",    "iiiii",    "illll", "dddds", "ssssss", "ssssii", "ssssll", "sidiii",
    "suusll", "uuuuuu", "ssssiii", "ssssssss", "ssssllll",
};

// The members of msgAdd that msgParams lacks: msgParams has all the others.
inline constexpr std::string_view addOnlySignatures[] = {"s", "S", "i", "l", "u", "c", "illll"};

// The members of the text and body emitters.
inline constexpr std::string_view textSignatures[] = {
    "s",      "i",      "l",      "u",       "c",        "d",        "f",     "ss",    "si",     "su",     "sc",
    "sd",     "sf",     "is",     "ii",      "id",       "ll",       "cs",    "ci",    "ds",     "dd",     "ff",
    "sss",    "ssi",    "ssd",    "ssf",     "sis",      "sii",      "sll",   "sus",   "sui",    "suu",    "sds",
    "sdd",    "sff",    "iss",    "iis",     "iii",      "iic",      "iif",   "idd",   "lls",    "dss",    "dsd",
    "dii",    "dds",    "ddd",    "ssss",    "sssd",     "sssf",     "ssii",  "siii",  "susu",   "sdds",   "isss",
    "iiii",   "ffff",   "sssss",  "iisss",   "iissi",    "iiiii",    "illll", "dddds", "ssssss", "ssssii", "ssssll",
    "sidiii", "suusll", "uuuuuu", "ssssiii", "ssssssss", "ssssllll",
};

// The members of the message-box and both do-not-show emitters.
inline constexpr std::string_view boxSignatures[] = {
    "s",   "S",   "i",   "l",   "u",   "d",   "ss",  "sS",  "si",  "su",  "sd",  "Ss",  "SS",  "Si",   "Sd",
    "is",  "iS",  "ii",  "ls",  "lS",  "ll",  "ds",  "dS",  "dd",  "sss", "ssd", "sSS", "sus", "sds",  "sdd",
    "SSs", "SSS", "SSd", "SdS", "Sdd", "lss", "dss", "dsd", "dSS", "dSd", "dds", "ddS", "ddd", "ssss", "siss",
};

template <std::size_t N, class... P>
constexpr bool in(const std::string_view (&table)[N]) {
    if constexpr (sizeof...(P) == 0) {
        return false;
    } else {
        if (((kind<P> == 0) || ...)) return false;
        return listed(table, std::string_view(letters<P...>.data(), sizeof...(P)));
    }
}

template <class... P>
concept addMember = in<std::size(addSignatures), P...>(addSignatures);
template <class... P>
concept paramsMember = addMember<P...> && !in<std::size(addOnlySignatures), P...>(addOnlySignatures);
template <class... P>
concept textMember = in<std::size(textSignatures), P...>(textSignatures);
template <class... P>
concept boxMember = in<std::size(boxSignatures), P...>(boxSignatures);

// Appends one parameter by its kind's rule.
template <class T>
void append(SBParamList& list, const T& p) {
    if constexpr (kind<T> == 'S') list.addParameterToList(p.c_str());
    else if constexpr (kind<T> == 's') list.addParameterToList(static_cast<const char*>(p));
    else if constexpr (kind<T> == 'f') list.addParameterToList(static_cast<double>(p));
    else list.addParameterToList(p);
}

}  // namespace msgsig

template <class... P>
requires msgsig::paramsMember<P...>
void msgParams(SBParamList& list, P... p) { (msgsig::append(list, p), ...); }

template <class... P>
requires msgsig::addMember<P...> smi_error_code msgAdd(SBStatus& status, const char* module, unsigned long id,
                                                       void* extra, P... p) {
    smi_error_code result;
    {
        SBParamList list;
        (msgsig::append(list, p), ...);
        result = status.addMessage(module, id, extra, list.getParameterList());
    }  // the list goes first, the parameters when the call returns
    return result;
}

// The building step of the emitters without parameters: a list that the no-argument call marks
// as empty, and message `id` of `module` added with it (extra null).
smi_error_code msgAddWithoutParameters(SBStatus& status, const char* module, unsigned long id);
