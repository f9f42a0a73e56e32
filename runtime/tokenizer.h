// tokenizer: splits one line into tokens at delimiter characters, keeping delimiters that stand
// inside quotes; tokens are offsets into the one stored text. tokenizerIter walks the tokens and
// registers with its tokenizer, which invalidates it when the text is split again or the
// tokenizer goes away.
#pragma once

#include <deque>
#include <string>
#include <vector>

struct tokenRecord {
    int start = -1;  // offset in the text; -1 for an empty token
    int length = 0;  // characters, quote characters included
    int quoted = 0;  // 1 when a quote character was met while the token was scanned
    tokenRecord* next = nullptr;
    tokenRecord* prev = nullptr;
};

class tokenizerIter;

class tokenizer {
public:
    std::string text;  // empty when there was no text or no delimiters
    std::string delimiters;
    std::string quotes;
    int skipEmpty = 0;  // non-zero: empty tokens are dropped
    int textLength = 0;
    int count = 0;                  // number of tokens
    tokenRecord* tokens = nullptr;  // first token

    // Splits at once when text and delimiters are both non-empty; quotes may be null.
    tokenizer(const char* text, const char* delimiters, int skipEmpty, const char* quotes);
    ~tokenizer();  // attached iterators lose their tokenizer (state 2)
    tokenizer(const tokenizer&) = delete;
    tokenizer& operator=(const tokenizer&) = delete;

    // Splits anew; every attached iterator is invalidated (state 0).
    void reset(const char* text, const char* delimiters, int skipEmpty, const char* quotes);

    // 1 and the token's text (quotes removed from a quoted token); 0 and "" for a bad index.
    int getToken(int i, std::string& out) const;
    std::string getToken(int i) const;
    int tokenText(const tokenRecord* token, std::string& out) const;
    // start of token i (-1 for an empty token, and for an index that is not below count).
    int tokenStart(int i) const;

    void attachIter(tokenizerIter* iter);
    void detachIter(tokenizerIter* iter);

private:
    void release();
    void store(const char* text, const char* delimiters, int skipEmpty, const char* quotes);
    void split();
    void addToken(int start, int length, int quoted);
    void buildIndex() const;

    std::deque<tokenRecord> records_;
    std::vector<tokenizerIter*> iterators_;
    mutable std::vector<tokenRecord*> index_;  // built on the first read by index
    mutable bool indexed_ = false;
};

class tokenizerIter {
public:
    enum { invalidated = 0, valid = 1, detached = 2 };

    tokenRecord* currentToken = nullptr;
    int state = detached;
    tokenizer* owner = nullptr;

    // With a tokenizer: valid, on its first token. Without: detached.
    explicit tokenizerIter(tokenizer* t);
    ~tokenizerIter();
    tokenizerIter(const tokenizerIter&) = delete;
    tokenizerIter& operator=(const tokenizerIter&) = delete;

    // 1 and the current token's text; 0 and "" when not valid or on no token.
    int current(std::string& out) const;
    int first(std::string& out);
    int next(std::string& out);
};
