// clsVariant.cpp
// What every variant kind shares: the factory by type letter, the type letter in the byte
// form, SetFromVariant and the file form.
#include "dorvbase/values/clsVariant.h"

#include <climits>
#include <cstdint>

#include "dorvbase/values/clsVariantBool.h"
#include "dorvbase/values/clsVariantCurrency.h"
#include "dorvbase/values/clsVariantDateTime.h"
#include "dorvbase/values/clsVariantDouble.h"
#include "dorvbase/values/clsVariantInt.h"
#include "dorvbase/values/clsVariantInt16.h"
#include "dorvbase/values/clsVariantInt32.h"
#include "dorvbase/values/clsVariantInt64.h"
#include "dorvbase/values/clsVariantInt8.h"
#include "dorvbase/values/clsVariantString.h"
#include "dorvbase/values/clsVariantUInt16.h"
#include "dorvbase/values/clsVariantUInt32.h"
#include "dorvbase/values/clsVariantUInt64.h"
#include "dorvbase/values/clsVariantUInt8.h"

namespace dorvbase {

namespace {

constexpr int kFileChunk = 4096;  // bytes of a text read from a file at a time
// Longest text a file value may carry: the work buffer also holds letter and length code.
constexpr std::uint64_t kMaxFileText = INT_MAX - 16;

// Payload bytes of the fixed-size kinds; -1 for the text kind, 0 for no kind.
int PayloadBytes(clsVariant::enVariantTypes type) {
    switch (type) {
        case clsVariant::vtBool:
        case clsVariant::vtInt:
        case clsVariant::vtInt32:
        case clsVariant::vtUInt32:
            return 4;
        case clsVariant::vtInt64:
        case clsVariant::vtUInt64:
        case clsVariant::vtDouble:
        case clsVariant::vtCurrency:
        case clsVariant::vtDateTime:
            return 8;
        case clsVariant::vtInt16:
        case clsVariant::vtUInt16:
            return 2;
        case clsVariant::vtInt8:
        case clsVariant::vtUInt8:
            return 1;
        case clsVariant::vtString:
            return -1;
    }
    return 0;
}

// Reads exactly n bytes of f and appends them to work; false on a short read.
bool ReadAppend(std::FILE* f, clsString& work, int n) {
    char chunk[kFileChunk];
    while (n > 0) {
        const int want = n < kFileChunk ? n : kFileChunk;
        if (std::fread(chunk, 1, want, f) != static_cast<std::size_t>(want)) return false;
        int end = work.Length();
        if (!work.Import(chunk, want, end)) return false;
        n -= want;
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------- factory

clsVariant* clsVariant::GetVariant(enVariantTypes type) {
    switch (type) {
        case vtBool:
            return new clsVariantBool;
        case vtInt:
            return new clsVariantInt;
        case vtInt64:
            return new clsVariantInt64;
        case vtUInt64:
            return new clsVariantUInt64;
        case vtInt32:
            return new clsVariantInt32;
        case vtUInt32:
            return new clsVariantUInt32;
        case vtInt16:
            return new clsVariantInt16;
        case vtUInt16:
            return new clsVariantUInt16;
        case vtInt8:
            return new clsVariantInt8;
        case vtUInt8:
            return new clsVariantUInt8;
        case vtDouble:
            return new clsVariantDouble;
        case vtString:
            return new clsVariantString;
        case vtCurrency:
            return new clsVariantCurrency;
        case vtDateTime:
            return new clsVariantDateTime;
    }
    return nullptr;
}

// ---------------------------------------------------------------- type letter

bool clsVariant::ExportType(clsString& buffer, int& pos) const {
    const char letter = static_cast<char>(GetType());
    return buffer.Import(&letter, 1, pos);
}

bool clsVariant::ImportType(const clsString& buffer, int& pos) const {
    const signed char byte =
        pos >= 0 && pos < buffer.Length() ? static_cast<signed char>(buffer.Buffer()[pos]) : 0;
    if (pos < INT_MAX) ++pos;
    return byte == GetType();
}

clsVariant& clsVariant::SetFromVariant(const clsVariant* other) {
    if (!other) return Clear();
    return *this = *other;
}

// ---------------------------------------------------------------- file form

int clsVariant::SaveToFile(std::FILE* f, clsString& work) const {
    work.Truncate(0);
    int pos = 0;
    if (!f || !Export(work, pos)) return 0;
    const int n = work.Length();
    if (std::fwrite(work.Buffer(), 1, n, f) != static_cast<std::size_t>(n)) return 0;
    return n;
}

int clsVariant::LoadFromFile(std::FILE* f, clsString& work) {
    work.Truncate(0);

    // 1. The letter; a foreign one ends the read.
    const char letter = static_cast<char>(GetType());
    int end = 0;
    bool complete =
        f && std::fgetc(f) == static_cast<unsigned char>(letter) && work.Import(&letter, 1, end);

    // 2. The payload: a fixed size, or a length code and that many text bytes.
    const int size = PayloadBytes(GetType());
    if (complete && size >= 0) {
        complete = ReadAppend(f, work, size);
    } else if (complete) {
        const int count = std::fgetc(f);
        const auto countByte = static_cast<signed char>(count);
        std::uint64_t length = 0;
        int at = 1;
        complete = count != EOF && countByte >= 0 && countByte <= 8 &&
                   work.Import(&countByte, 1, end) && ReadAppend(f, work, countByte) &&
                   work.SmartExportInt(length, at) && length <= kMaxFileText &&
                   ReadAppend(f, work, static_cast<int>(length));
    }

    // 3. The value from the bytes read.
    int pos = 0;
    if (!complete || !Import(work, pos)) {
        Clear();
        return 0;
    }
    return work.Length();
}

}  // namespace dorvbase
