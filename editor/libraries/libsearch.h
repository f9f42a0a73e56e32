// Search expressions of the part browser and the description search: a typed text such as
// op amp, op&amp low, or a quoted phrase followed by "& low*", turned into terms joined by AND
// and OR (no precedence: terms join left to right) and matched against a description.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct libSearchTerm {
    enum { opNone = 0, opAnd = 1, opOr = 2 };
    std::string pattern;
    int op = opNone;
    bool wildcard = false;
    bool quoted = false;
    std::array<bool, 256> separators{};  // characters that cut a searched text into words

    bool matches(std::string_view text) const;
};

class libSearchExpressions {
public:
    // Queries and texts longer than this are cut.
    static constexpr std::size_t maxText = 1023;

    explicit libSearchExpressions(std::string_view query);
    virtual ~libSearchExpressions() = default;

    int evaluate(std::string_view text) const;
    const std::vector<libSearchTerm>& terms() const { return terms_; }

private:
    void addTerm(const std::string& text, int op, bool quoted);
    std::vector<libSearchTerm> terms_;
};

class libSearchMatcher {
public:
    libSearchMatcher(unsigned tag, const libSearchExpressions* expressions) : tag_(tag), expressions_(expressions) {}
    int matches(unsigned tag, std::string_view text) const;

private:
    unsigned tag_;
    const libSearchExpressions* expressions_;
};
