// clsParser.cpp
// The parser's set-up with its function registry, the expression levels, the entry points
// that wrap the evaluator, and the error texts.
#include "tavrile/formula/clsParser.h"

#include <cassert>
#include <memory>

#include "dorvbase/collections/HandOver.h"
#include "tavrile/formula/errori.h"

namespace tavrile {

using dorvbase::clsString;

namespace {

struct Registration {
    const char* name;
    int id;
};

// The built-in functions by id. 276 is not used; 352 to 355 are the word operators.
constexpr Registration kFunctions[clsParser::kFunctionCount] = {
    {"FT", 257},        {"FTY", 258},         {"FMIN", 259},      {"FMAX", 260},
    {"FINTER", 261},    {"FP", 262},          {"FN", 263},        {"FE", 264},
    {"FQ", 265},        {"FS", 266},          {"FSS", 267},       {"FGET", 268},
    {"FGETX", 269},     {"FGETF", 270},       {"FGETV", 271},     {"FLIST", 272},
    {"FSORT", 273},     {"FSEARCH", 274},     {"FTSEARCH", 275},  {"FSUBST", 277},
    {"FMID", 278},      {"FMUL", 279},        {"FSUM", 280},      {"FNOREP", 281},
    {"FANY", 282},      {"FONLYONE", 283},    {"FMIX", 284},      {"FTRIM", 285},
    {"FTRIML", 286},    {"FTRIMR", 287},      {"IF", 288},        {"AND", 289},
    {"OR", 290},        {"NOT", 291},         {"NEG", 292},       {"MIN", 293},
    {"MAX", 294},       {"AVG", 295},         {"FLEN", 296},      {"FCASE", 297},
    {"FTEXT", 298},     {"FCHAR", 299},       {"FMD5", 300},      {"FHEX", 301},
    {"FBIN", 302},      {"F64", 303},         {"FREVERSE", 304},  {"FNOTA", 305},
    {"FV", 306},        {"FVAR", 307},        {"FVARN", 308},     {"FVARNAMES", 309},
    {"FVAROK", 310},    {"FVARKO", 311},      {"FSET", 312},      {"FSETVARS", 313},
    {"FSWAP", 314},     {"FSETOPT", 315},     {"FGETOPT", 316},   {"FPARSE", 317},
    {"FINSTR", 318},    {"FNE", 319},         {"FSELECT", 320},   {"FVALIDATE", 321},
    {"FEQ", 322},       {"FTOKEN", 323},      {"FTOKENL", 324},   {"FTOKENR", 325},
    {"FTOKENLW", 326},  {"FTOKENRW", 327},    {"FABS", 328},      {"FSIN", 329},
    {"FCOS", 330},      {"FTAN", 331},        {"FASIN", 332},     {"FACOS", 333},
    {"FATAN", 334},     {"FRAD", 335},        {"FDEG", 336},      {"FSQR", 337},
    {"FINT", 338},      {"FMOD", 339},        {"FROUND", 340},    {"FDIST", 341},
    {"FFILL", 342},     {"FMACRO", 343},      {"FMACROGET", 344}, {"FMACROADD", 345},
    {"FMACRODEL", 346}, {"FMACROCLEAR", 347}, {"FEXECUTE", 348},  {"FSCRIPT", 349},
    {"FDPIC", 350},     {"FCURR", 351},       {"FRADD", 356},     {"FRADDM", 357},
    {"FRADDM2", 358},   {"FRMAX", 359},       {"FRMIN", 360},     {"FRMED", 361},
    {"FRCOUNT", 362},   {"FRNOZERO", 363},    {"FRZERO", 364},    {"SUM", 365},
    {"ROUND", 366},     {"ROUNDUP", 367},     {"ROUNDDOWN", 368},
};

// Lowers the expression level again when a nested evaluation ends, thrown out or not.
class NestedLevel {
public:
    explicit NestedLevel(clsParser& parser) : parser_(parser) {}
    ~NestedLevel() { parser_.DecrementaExpressionState(); }
    NestedLevel(const NestedLevel&) = delete;
    NestedLevel& operator=(const NestedLevel&) = delete;

private:
    clsParser& parser_;
};

}  // namespace

// ---------------------------------------------------------------- construction

clsParser::clsParser(clsArchivio* archive) : archive_(archive) {
    // 1. The fields start as declared. 2. Scopes 0 and 1.
    CancellaVariabili();
    // 3. The registry, 4. sorted so that names are found in any case.
    for (const Registration& f : kFunctions) CreaFunzione(f.name, Function{f.id});
    functions_.Sort(false);
    assert(functions_.Count() == kFunctionCount && functions_.IsSorted());
    // 5. Level 0. 6. The field option of the table functions.
    IncrementaExpressionState();
    SetOption("FT_FIELD", "@0");
    reserve_.Realloc(kFunctionReserve, false, false);
}

// The members go in reverse order: registry, options, scopes, substitutions, macros, states.
clsParser::~clsParser() = default;

void clsParser::CreaFunzione(const char* name, Function function) {
    dorvbase::HandOver(functions_, clsString(name), std::make_unique<Function>(function), false);
}

// ---------------------------------------------------------------- expression levels

int clsParser::IncrementaExpressionState() {
    if (expressionLevel_ >= kMaxExpressionLevel) return -1;
    const int level = expressionLevel_ + 1;
    clsExpressionState* state = expressionStates_.GetItem(level);
    if (!state) {
        auto made = std::make_unique<clsExpressionState>();
        if (!expressionStates_.SetItem(level, made.get(), true)) return -1;
        state = made.release();
    }
    expressionLevel_ = level;
    expressionState_ = state;
    return level;
}

void clsParser::DecrementaExpressionState() {
    if (expressionLevel_ > 0) --expressionLevel_;
    expressionState_ = expressionStates_.GetItem(expressionLevel_);
}

// ---------------------------------------------------------------- entry points and errors

int clsParser::Risolvi(const clsString& formula, clsString& out, bool substitute, bool nested) {
    if (!nested) return RisolviEx(formula, out, substitute);
    if (IncrementaExpressionState() < 0) {
        out.ClearExt(false, false);
        return Errore(1);
    }
    const NestedLevel level(*this);
    return RisolviEx(formula, out, substitute);
}

clsString clsParser::RisolviStringa(const clsString& formula, bool substitute, bool nested) {
    clsString out;
    Risolvi(formula, out, substitute, nested);
    return out;  // empty after a failure
}

int clsParser::ErrorMessage(clsString& out) const {
    const int code = expressionState_->errorCode_;
    assert(code >= 0 && code < kErrorCount);
    out = errori[code];
    if (code == 0) return 0;
    out += ": ";
    const clsString& formula = expressionState_->formula_;
    const int position = expressionState_->errorPosition_;
    if (position >= 0 && position < formula.Length())
        out.Add(formula.c_str() + position, formula.Length() - position);
    return code;
}

int clsParser::Errore(int code, int position) {
    expressionState_->errorCode_ = code;
    expressionState_->errorPosition_ = position;
    return code;
}

int clsParser::Errore(int code) {
    expressionState_->errorCode_ = code;
    return code;
}

}  // namespace tavrile
