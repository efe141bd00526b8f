// FunctionCode.h
// The codes of the parser's built-in functions: the one list that the registry of names
// (clsParser.cpp), the choice of a function's case (CaseOf) and every case read. The values are
// fixed; operators hold them in clsOperatore::code_ as ints.
#pragma once

namespace tavrile {

// A built-in function's code, named after its registered name (FMD5 kFMd5, IF kIf). 276 is
// not used; 352 to 355 are the word operators (clsParser::kAnd, kOr, kNot, kNeg), not functions.
enum class FunctionCode : int {
    kFT = 257,
    kFTy = 258,
    kFMin = 259,
    kFMax = 260,
    kFInter = 261,
    kFP = 262,
    kFN = 263,
    kFE = 264,
    kFQ = 265,
    kFS = 266,
    kFSs = 267,
    kFGet = 268,
    kFGetX = 269,
    kFGetF = 270,
    kFGetV = 271,
    kFList = 272,
    kFSort = 273,
    kFSearch = 274,
    kFTSearch = 275,
    kFSubst = 277,
    kFMid = 278,
    kFMul = 279,
    kFSum = 280,
    kFNoRep = 281,
    kFAny = 282,
    kFOnlyOne = 283,
    kFMix = 284,
    kFTrim = 285,
    kFTrimL = 286,
    kFTrimR = 287,
    kIf = 288,
    kAnd = 289,
    kOr = 290,
    kNot = 291,
    kNeg = 292,
    kMin = 293,
    kMax = 294,
    kAvg = 295,
    kFLen = 296,
    kFCase = 297,
    kFText = 298,
    kFChar = 299,
    kFMd5 = 300,
    kFHex = 301,
    kFBin = 302,
    kF64 = 303,
    kFReverse = 304,
    kFNota = 305,
    kFV = 306,
    kFVar = 307,
    kFVarN = 308,
    kFVarNames = 309,
    kFVarOk = 310,
    kFVarKo = 311,
    kFSet = 312,
    kFSetVars = 313,
    kFSwap = 314,
    kFSetOpt = 315,
    kFGetOpt = 316,
    kFParse = 317,
    kFInstr = 318,
    kFNe = 319,
    kFSelect = 320,
    kFValidate = 321,
    kFEq = 322,
    kFToken = 323,
    kFTokenL = 324,
    kFTokenR = 325,
    kFTokenLW = 326,
    kFTokenRW = 327,
    kFAbs = 328,
    kFSin = 329,
    kFCos = 330,
    kFTan = 331,
    kFAsin = 332,
    kFAcos = 333,
    kFAtan = 334,
    kFRad = 335,
    kFDeg = 336,
    kFSqr = 337,
    kFInt = 338,
    kFMod = 339,
    kFRound = 340,
    kFDist = 341,
    kFFill = 342,
    kFMacro = 343,
    kFMacroGet = 344,
    kFMacroAdd = 345,
    kFMacroDel = 346,
    kFMacroClear = 347,
    kFExecute = 348,
    kFScript = 349,
    kFDpic = 350,
    kFCurr = 351,
    kFRAdd = 356,
    kFRAddM = 357,
    kFRAddM2 = 358,
    kFRMax = 359,
    kFRMin = 360,
    kFRMed = 361,
    kFRCount = 362,
    kFRNoZero = 363,
    kFRZero = 364,
    kSum = 365,
    kRound = 366,
    kRoundUp = 367,
    kRoundDown = 368,
};

// The table and query functions, which share one frame (clsParserTables.cpp): a count of
// arguments they do not take, like any other input they refuse, is their null value.
constexpr bool IsTableFunction(FunctionCode id) {
    using enum FunctionCode;
    switch (id) {
        case kFT:
        case kFTy:
        case kFMin:
        case kFMax:
        case kFGet:
        case kFGetX:
        case kFGetF:
        case kFGetV:
        case kFList:
            return true;
        default:
            return false;
    }
}

// The row family (FRCOUNT is not of it): any count, the first argument as it is.
constexpr bool IsRowFunction(FunctionCode id) {
    using enum FunctionCode;
    switch (id) {
        case kFRAdd:
        case kFRAddM:
        case kFRAddM2:
        case kFRMax:
        case kFRMin:
        case kFRMed:
        case kFRNoZero:
        case kFRZero:
            return true;
        default:
            return false;
    }
}

// The error that a call of id with n arguments fails with before its case runs, in an
// evaluation and in clsParser::Parse alike: 8 "Too many or missing parameters" (10 for FE and
// FQ, 18 for the macro functions), or 0 when id takes n arguments. The table and query
// functions and the row family take any count here. A function that takes no argument gives
// no value (the formula then lacks one). No case refuses a count this takes: a value it
// refuses has a value's code (clsParser::RefuseArgument).
constexpr int ArgumentCountError(FunctionCode id, int n) {
    using enum FunctionCode;
    if (IsTableFunction(id) || IsRowFunction(id)) return 0;
    constexpr int kMany = 1 << 30;
    int least = 1;  // the counts id takes: least to most, and even ones alone when asked
    int most = 1;
    bool even = false;
    int error = 8;
    switch (id) {
        case kMin:
        case kMax:
        case kAvg:
        case kSum:
        case kFP:
        case kFN:
            least = 0, most = kMany;
            break;
        case kAnd:
        case kOr:
        case kNot:
        case kNeg:
        case kFNe:
        case kFS:
        case kFInt:
        case kFCurr:
        case kFNota:
        case kFSearch:
        case kFTSearch:
            most = kMany;
            break;
        case kFEq:
        case kFSs:
        case kFSum:
        case kFMul:
            least = 2, most = kMany;
            break;
        case kFValidate:
        case kFSet:
            least = 2, most = kMany, even = true;
            break;
        case kFSelect:
        case kFToken:
        case kFTokenLW:
        case kFTokenRW:
            least = 3, most = kMany;
            break;
        case kFMid:
        case kFInstr:
        case kFNoRep:
            least = 2, most = 3;
            break;
        case kFRound:
        case kFVarNames:
            most = 2;
            break;
        case kFCase:
        case kFReverse:
        case kFTrim:
        case kFTrimL:
        case kFTrimR:
        case kFOnlyOne:
        case kFParse:
        case kFTokenL:
        case kFTokenR:
        case kFSort:
        case kFMod:
        case kRound:
        case kRoundUp:
        case kRoundDown:
        case kFSwap:
        case kFSetOpt:
        case kFInter:
        case kFRCount:
            least = most = 2;
            break;
        case kIf:
        case kFSubst:
        case kFFill:
        case kFSetVars:
            least = most = 3;
            break;
        case kFAny:
            least = most = 4;
            break;
        case kFMix:
        case kFDist:
            least = most = 6;
            break;
        case kFE:
        case kFQ:
            error = 10;
            break;
        case kFMacro:
        case kFMacroGet:
        case kFExecute:
            most = kMany, error = 18;
            break;
        case kFMacroAdd:
            least = most = 2, error = 18;
            break;
        case kFMacroDel:
            error = 18;
            break;
        case kFMacroClear:
            least = most = 0, error = 18;
            break;
        default:  // one argument
            break;
    }
    return n >= least && n <= most && (!even || n % 2 == 0) ? 0 : error;
}

}  // namespace tavrile
