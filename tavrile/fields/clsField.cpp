// clsField.cpp
// The text and date records shared by every cell, and the old-date flag.
#include "tavrile/fields/clsField.h"

#include "tavrile/fields/clsFieldValue.h"

namespace tavrile {

bool bOld_clsDate = false;

void SaveData(std::uint64_t code, std::FILE* file, const dorvbase::clsString& text) {
    if (!file) return;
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
    if (!bOld_clsDate) {
        thread_local dorvbase::clsString packed;  // scratch: its buffer stays for the next date
        const bool whole = LoadData(code, file, packed);
        value.SetFromBuffer(packed);
        return whole;
    }
    // The old form: a 4-byte day number, exactly the record of an int.
    int days = 0;
    const bool whole = clsFieldValue<int>::Load(code, file, days);
    value.SetFromDays(days);
    return whole;
}

}  // namespace tavrile
