// clsParserVariables.cpp
// The parser's stack of variable scopes: scope 0 holds the system variables, scope 1 the
// user's own; further scopes open and close around queries. Definitions go into the
// innermost scope and lookups search from it outward.
#include <cassert>
#include <cstring>
#include <memory>

#include "dorvbase/collections/HandOver.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/formula/clsParser.h"

namespace tavrile {

using dorvbase::clsString;

int clsParser::AggiungiSysVar(const clsString& name, const clsString& value) {
    clsVariabili* system = scopes_.GetItem(0);
    assert(system);
    return system->AddVariable(name, clsOperando(value));
}

bool clsParser::AggiungiVariabile(const clsString& name, const clsOperando& value) {
    if (name.IsEmpty()) return false;
    clsVariabili* scope = CurrentScope();
    assert(scope);
    scope->AddVariable(name, value);
    return true;
}

// "name=value": the name up to the first "=", the value after it as a text; a leading "?"
// stores the value evaluated as a formula instead (the empty text when it fails).
bool clsParser::AggiungiVariabile(const clsString& text) {
    const bool evaluate = text.GetFirst() == '?';
    const int from = evaluate ? 1 : 0;
    const int equals = text.FindChar('=', from);
    const clsString name = equals < 0 ? text.xMid(from) : text.xMid(from, equals - from);
    const clsString valueText = equals < 0 ? clsString() : text.xMid(equals + 1);
    clsOperando value(valueText);
    if (evaluate) {
        clsString result;
        RisolviEx(valueText, result, false);  // empty after an error
        value = result;
    }
    return AggiungiVariabile(name, value);
}

bool clsParser::AggiungiVariabile(const char* text) {
    return AggiungiVariabile(clsString(text));
}

void clsParser::AggiungiVariabili(const dorvbase::clsCStrings& list) {
    for (int i = 0; i < list.Count(); ++i) {
        const clsString* text = list.GetItem(i);
        AggiungiVariabile(text ? *text : clsString());
    }
}

int clsParser::InizializzaVariabili(const dorvbase::clsStrings& list) {
    CurrentScope()->Clear();
    for (int i = 0; i < list.Count(); ++i) AggiungiVariabile(list.GetString(i));
    return list.Count();
}

int clsParser::InizializzaVariabili(const char* list) {
    CurrentScope()->Clear();
    int defined = 0;
    for (const char* text = list; text && *text; text += std::strlen(text) + 1) {
        if (!AggiungiVariabile(text)) break;
        ++defined;
    }
    return defined;
}

int clsParser::AggiungiCostanti(const clsString& table) {
    if (!archive_) return 1;
    const int handle = archive_->SqlQuery("select * from " + table, clsString(), false);
    if (handle < 0) return 1;
    do {
        AggiungiVariabile(archive_->SqlGetTextFieldByName(handle, "Nome", -1) + "=" +
                          archive_->SqlGetTextFieldByName(handle, "Valore", -1));
    } while (archive_->SqlNext(handle) >= 0);
    archive_->SqlClose(handle);
    return 1;
}

clsVariabili* clsParser::CercaVariabile(clsString& name, int& index) {
    // "$a.$b" is looked up as "$a.b", "$$x.y" as "$x.y".
    const clsString* key = &name;
    clsString rewritten;
    if (name.GetFirst() == '$' && name.FindChar('.', 2) >= 0) {
        rewritten = LookupKey(name);
        key = &rewritten;
    }
    index = -1;
    for (int level = variableLevel_; level >= 0; --level) {
        clsVariabili* scope = scopes_.GetItem(level);
        if (!scope) continue;
        index = scope->Search(*key, false);
        if (index >= 0) return scope;
    }
    return nullptr;
}

int clsParser::CalcolaVariabile(clsString& name, clsOperando& value) {
    int index = -1;
    const clsVariabili* scope = CercaVariabile(name, index);
    if (!scope) return 0;
    scope->CopyValue(index, value);
    return 1;
}

void clsParser::ImpostaRowSetVariabili(clsRowSet* rowSet, int row) {
    CurrentScope()->SetRowSet(rowSet, row);
}

int clsParser::AumentaLivelloVariabili() {
    auto scope = std::make_unique<clsVariabili>();
    if (scopes_.SetItem(variableLevel_ + 1, scope.get(), true)) {
        scope.release();
        ++variableLevel_;
    }
    return 1;
}

int clsParser::DiminuisciLivelloVariabili() {
    if (variableLevel_ == 0) return 0;
    scopes_.Remove(variableLevel_, true);
    --variableLevel_;
    return 1;
}

void clsParser::CancellaVariabili() {
    scopes_.Clear(true, false);
    variableLevel_ = 0;
    dorvbase::HandOver(scopes_, std::make_unique<clsVariabili>(), -1);
    if (archive_) archive_->LoadSysVars();  // into the archive's current user, normally this
    AumentaLivelloVariabili();
}

int clsParser::ListVariables(dorvbase::clsPCollection<clsVariabili>& out) const {
    out.Clear(true, false);
    if (!out.Resize(scopes_.Count())) throw "not enough memory";
    for (int i = 0; i < scopes_.Count(); ++i) out.Add(scopes_.GetItem(i), -1);
    return out.Count();
}

}  // namespace tavrile
