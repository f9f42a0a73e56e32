/*
 * Converts between a block's symbol description and a library symbol, copying scalar fields and
 * cloning attributes, pins and graphics. The record writer and reader both go through a temporary
 * libsymdef: writing builds one and lets it write itself, reading parses into one and copies the
 * result out.
 */
#include "editor/libraries/blockrecords.h"

std::unique_ptr<libsymdef> librarySymbolFrom(const blockSymbol& d) {
    auto s = std::make_unique<libsymdef>(d.name.c_str(), nullptr, nullptr);
    s->type = d.type;
    s->description = d.description;
    s->originX = d.originPoint.x;
    s->originY = d.originPoint.y;
    s->width = d.width;
    s->height = d.height;
    for (list2pNode* n = d.defaults.head; n; n = n->next) s->attributes.append(d.defaults.at(n)->cloneAttribute());
    for (const auto& [name, value] : d.views) s->setView(name.c_str(), value.c_str());
    for (int i = 0; i < d.pins.count(); ++i) s->body->pins.add(d.pins.pinAt(i)->clone());
    for (const auto& g : d.graphics) s->body->graphics.emplace_back(g->clone());
    return s;
}

void blockSymbolFrom(const libsymdef& s, blockSymbol* out) {
    // Gathered in a local first; out is touched only by the final copyFrom.
    blockSymbol d;
    // A symbol without an index entry gives an empty name.
    d.name = s.entry ? s.entry->name : std::string();
    d.type = s.type;
    d.description = s.description;
    d.originPoint = point{s.originX, s.originY};
    d.width = s.width;
    d.height = s.height;
    for (list2pNode* n = s.attributes.head; n; n = n->next) d.defaults.append(s.attributes.at(n)->cloneAttribute());
    for (list2pNode* n = s.views.head; n; n = n->next) {
        const attribute* v = s.views.at(n);
        d.views.emplace_back(v->name(), v->value);
    }
    if (s.body) {
        for (int i = 0; i < s.body->pins.count(); ++i) d.pins.add(s.body->pins.pinAt(i)->clone());
        for (const auto& g : s.body->graphics) d.graphics.emplace_back(g->clone());
    }
    out->copyFrom(d);
}

int librarySymbolRecords::write(zfile& file, const blockSymbol& symbol) {
    std::unique_ptr<libsymdef> s = librarySymbolFrom(symbol);
    return s->write(file, symbol.name);
}

int librarySymbolRecords::read(zfile& file, std::string* line, blockSymbol* symbol) {
    libsymdef s(symbol && !symbol->name.empty() ? symbol->name.c_str() : "blocksym", nullptr, nullptr);
    const int rc = s.read(nullptr, &file, line);
    // With a null symbol the record is still read and only its result is dropped.
    if (symbol) blockSymbolFrom(s, symbol);
    return rc;
}

void installBlockSymbolRecords() {
    // Static because its address is handed on and must stay valid after this call.
    static librarySymbolRecords records;
    setBlockSymbolRecords(&records);
}
