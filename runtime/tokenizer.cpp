/*
 * Cuts one stored line of text into tokens and hands them out by index or through iterators.
 * Splitting records offsets only, in a linked list; a token's characters are copied out of the
 * text when it is read. The tokenizer and its iterators point at each other, so each tells the
 * other when it goes away, and a new split makes the existing iterators unusable.
 */
#include "runtime/tokenizer.h"

#include <algorithm>

#include "runtime/strex.h"

tokenizer::tokenizer(const char* text, const char* delimiters, int skipEmpty, const char* quotes) {
    store(text, delimiters, skipEmpty, quotes);
}

// Clears each iterator's owner, so an iterator that outlives the tokenizer does not call
// detachIter on it later.
tokenizer::~tokenizer() {
    for (tokenizerIter* it : iterators_) {
        it->state = tokenizerIter::detached;
        it->owner = nullptr;
        it->currentToken = nullptr;
    }
    iterators_.clear();
    release();
}

void tokenizer::release() {
    records_.clear();
    index_.clear();
    indexed_ = false;
    tokens = nullptr;
    count = 0;
}

// Adds to whatever records exist, so release() must have run before a second call. Empty text
// gives no tokens at all, even when empty tokens are kept.
void tokenizer::store(const char* t, const char* d, int skip, const char* q) {
    if (t && *t && d && *d) {
        text = t;
        delimiters = d;
        quotes = q ? q : "";
        skipEmpty = skip;
        split();
    } else {
        text.clear();
        delimiters = d ? d : "";
        quotes = q ? q : "";
        skipEmpty = skip;
        textLength = 0;
    }
}

void tokenizer::reset(const char* t, const char* d, int skip, const char* q) {
    release();
    store(t, d, skip, q);
    // The iterators stay attached but pointed into the records just freed. first() does not revive
    // them; walking the new tokens takes a new iterator.
    for (tokenizerIter* it : iterators_) {
        it->state = tokenizerIter::invalidated;
        it->currentToken = nullptr;
    }
}

void tokenizer::addToken(int start, int length, int quoted) {
    tokenRecord r;
    r.start = start;
    r.length = length;
    r.quoted = quoted;
    records_.push_back(r);
    // The links and the index hold addresses of records, which stay good because a deque does not
    // move its elements on push_back.
    tokenRecord* added = &records_.back();
    if (records_.size() > 1) {
        tokenRecord* before = &records_[records_.size() - 2];
        before->next = added;
        added->prev = before;
    } else {
        tokens = added;
    }
    ++count;
}

// With delimiter comma, the double quote as quote and empty tokens kept, a,"b,c", gives (start 0,
// length 1), (2, 5, quoted) and a final empty token (-1, 0).
void tokenizer::split() {
    textLength = static_cast<int>(text.size());
    const std::string scanSet = delimiters + quotes;
    strEx scanText(text);
    int pos = 0;
    int segment = 0;
    bool inQuotes = false;
    int quoted = 0;
    for (;;) {
        int at = scanText.findOneOfFrom(pos, scanSet.c_str());
        if (at < 0) {
            // An unclosed quote ends here too: the rest of the text, delimiters included, becomes
            // one token.
            if (segment < textLength) addToken(segment, textLength - segment, quoted);
            else if (!skipEmpty) addToken(-1, 0, quoted);
            return;
        }
        const char c = text[static_cast<size_t>(at)];
        // Tested before the delimiters, so a character in both sets counts as a quote. Any quote
        // character closes a quote opened by any other.
        if (quotes.find(c) != std::string::npos) {
            inQuotes = !inQuotes;
            quoted = 1;
            pos = at + 1;
            continue;
        }
        if (inQuotes) {
            pos = at + 1;
            continue;
        }
        if (at > segment) {
            addToken(segment, at - segment, quoted);
            quoted = 0;
        } else if (!skipEmpty) {
            addToken(-1, 0, quoted);
            quoted = 0;
        }
        segment = at + 1;
        pos = at + 1;
    }
}

void tokenizer::buildIndex() const {
    if (indexed_) return;
    index_.clear();
    index_.reserve(static_cast<size_t>(count));
    for (tokenRecord* t = tokens; t; t = t->next) index_.push_back(t);
    indexed_ = true;
}

int tokenizer::tokenText(const tokenRecord* token, std::string& out) const {
    out.clear();
    if (!token) return 0;
    // An empty token succeeds with empty text, unlike a missing one, which returns 0.
    if (token->start < 0) return 1;
    strEx piece(text.substr(static_cast<size_t>(token->start), static_cast<size_t>(token->length)));
    if (token->quoted) piece.removeChars(quotes);
    out = piece;
    return 1;
}

int tokenizer::getToken(int i, std::string& out) const {
    out.clear();
    if (i < 0 || i >= count) return 0;
    buildIndex();
    return tokenText(index_[static_cast<size_t>(i)], out);
}

std::string tokenizer::getToken(int i) const {
    std::string out;
    getToken(i, out);
    return out;
}

int tokenizer::tokenStart(int i) const {
    if (i < 0 || i >= count) return -1;
    // Uses the index if a read by number has built it, else walks the list without building it.
    if (indexed_) return index_[static_cast<size_t>(i)]->start;
    const tokenRecord* t = tokens;
    for (int k = 0; k < i && t; ++k) t = t->next;
    return t ? t->start : -1;
}

void tokenizer::attachIter(tokenizerIter* iter) {
    if (!iter) return;
    if (std::find(iterators_.begin(), iterators_.end(), iter) == iterators_.end()) iterators_.push_back(iter);
}

void tokenizer::detachIter(tokenizerIter* iter) {
    iterators_.erase(std::remove(iterators_.begin(), iterators_.end(), iter), iterators_.end());
}

tokenizerIter::tokenizerIter(tokenizer* t) {
    if (!t) return;
    owner = t;
    state = valid;
    currentToken = t->tokens;
    t->attachIter(this);
}

tokenizerIter::~tokenizerIter() {
    if (owner) owner->detachIter(this);
    owner = nullptr;
    state = detached;
    currentToken = nullptr;
}

int tokenizerIter::current(std::string& out) const {
    out.clear();
    if (state != valid || !owner || !currentToken) return 0;
    return owner->tokenText(currentToken, out);
}

int tokenizerIter::first(std::string& out) {
    out.clear();
    if (state != valid || !owner) return 0;
    currentToken = owner->tokens;
    return current(out);
}

// Starts from the token after the current one, so a fresh iterator is read with current() or
// first() before this. Past the last token it keeps returning 0 until first() rewinds.
int tokenizerIter::next(std::string& out) {
    out.clear();
    if (state != valid || !owner || !currentToken) return 0;
    currentToken = currentToken->next;
    return current(out);
}
