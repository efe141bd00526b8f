// clsField.cpp
// The text and date records shared by every cell, and the old-date flag.
#include "tavrile/fields/clsField.h"

#include "dorvbase/platform/platform.h"
#include "dorvbase/text/SmartInt.h"
#include "dorvbase/text/TavrileCodifica.h"
#include "tavrile/fields/clsFieldValue.h"

namespace tavrile {

thread_local bool bOld_clsDate = false;

namespace {

constexpr int kPackedBytes = 8;  // of a set date

// The rest of a text record whose length n was read, as clsString::GetFromFile reads it.
bool ReadTextAfterLength(std::FILE* file, int n, dorvbase::clsString& text) {
    if (n > dorvbase::clsString::kMaxStoredLength) throw "clsString: length overflow!";
    // A zero read at the end of the file is a missing record, not an empty text.
    if (n == 0 && dorvbase::platform::StreamAtEnd(file)) {
        text.ClearExt(true, false);
        return false;
    }
    return text.GetFromFile(file, n);
}

// The packed bytes of a date record after its length 8, unscrambled with code.
bool LoadPacked(std::uint64_t code, std::FILE* file, dorvbase::clsDateTime& value) {
    char bytes[kPackedBytes];
    if (dorvbase::platform::ReadStream(bytes, kPackedBytes, file) != kPackedBytes) {
        value.Clear();
        return false;
    }
    if (code != 0)
        dorvbase::TavrileDecodifica(bytes, kPackedBytes,
                                    static_cast<int>(static_cast<std::uint32_t>(code)));
    // SetU64 takes byte i from bits 8i to 8i + 7.
    std::uint64_t packed = 0;
    for (int i = kPackedBytes; i-- > 0;)
        packed = packed << 8 | static_cast<unsigned char>(bytes[i]);
    value.SetU64(packed);
    return !dorvbase::platform::StreamFailed(file);
}

}  // namespace

void SaveData(std::uint64_t code, std::FILE* file, const dorvbase::clsString& text) {
    if (!file) return;
    // No reader takes a longer text: the record is not written.
    if (!text.FitsStoredLength()) throw "clsString: length overflow!";
    if (code == 0) {
        text.SaveToFile(file, true);
        return;
    }
    dorvbase::clsString scrambled(text);
    scrambled.Encode(code);
    scrambled.SaveToFile(file, true);
}

bool LoadData(std::uint64_t code, std::FILE* file, dorvbase::clsString& text) {
    if (!file) return false;
    const bool whole = text.GetFromFile(file);
    if (code != 0) text.Decode(code);
    return whole;
}

bool LoadData(std::uint64_t code, std::FILE* file, dorvbase::clsString& text,
              clsRowStore::Tail& tail) {
    if (!file) return false;
    const int n = dorvbase::SmartReadInt(file);
    // The text's bytes and its NUL and spare byte, as clsString::UseBuffer takes them.
    if (n > text.Capacity() && n <= dorvbase::clsString::kMaxStoredLength)
        if (char* bytes = tail.Take(static_cast<std::size_t>(n) + 2)) text.UseBuffer(bytes, n);
    const bool whole = ReadTextAfterLength(file, n, text);
    if (code != 0) text.Decode(code);
    return whole;
}

int LoadData(std::uint64_t code, const char* data, dorvbase::clsString& text, int length) {
    text.SetStringN(length, data, 0);
    if (code != 0) text.Decode(code);
    return text.Length();
}

void SaveData(std::uint64_t code, std::FILE* file, const dorvbase::clsDateTime& value) {
    SaveData(code, file, value.GetBuffer());
}

bool LoadData(std::uint64_t code, std::FILE* file, dorvbase::clsDateTime& value) {
    if (!file) return false;
    if (!bOld_clsDate) return LoadData(code, file, dorvbase::SmartReadInt(file), value);
    // The old form: a 4-byte day number, exactly the record of an int.
    int days = 0;
    const bool whole = clsFieldValue<int>::Load(code, file, days);
    value.SetFromDays(days);
    return whole;
}

bool LoadData(std::uint64_t code, std::FILE* file, int length, dorvbase::clsDateTime& value) {
    if (!file) return false;
    // A set date's record, the length 8 and the packed bytes, goes straight into the value;
    // any other length through a text, as SetFromBuffer reads it.
    if (length == kPackedBytes) return LoadPacked(code, file, value);
    thread_local dorvbase::clsString packed;  // scratch: its buffer stays for the next date
    const bool whole = ReadTextAfterLength(file, length, packed);
    if (code != 0) packed.Decode(code);
    value.SetFromBuffer(packed);
    return whole;
}

}  // namespace tavrile
