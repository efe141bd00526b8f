// Texts.h
// Test helpers that turn the library's texts into std::string values, which gtest prints and
// compares: one clsString with every byte kept, and the entries of a clsStrings list; the
// count of a part in a text, and a part repeated.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "dorvbase/text/clsString.h"
#include "dorvbase/text/clsStrings.h"

// Every byte of s, NULs included.
inline std::string Text(const dorvbase::clsString& s) {
    return std::string(s.c_str(), s.Length());
}

// The entries: "key=value", the value alone without key, "_" for an empty slot.
inline std::vector<std::string> Entries(const dorvbase::clsStrings& list) {
    std::vector<std::string> entries;
    for (int i = 0; i < list.Count(); ++i) {
        const auto* node = list.GetNode(i);
        if (!node) {
            entries.push_back("_");
            continue;
        }
        std::string entry = node->GetItem() ? std::string(*node->GetItem()) : "";
        if (node->GetKeyAsVar()) entry = std::string(node->GetKeyAsString()) + "=" + entry;
        entries.push_back(entry);
    }
    return entries;
}

// How often part stands in text, overlapping places counted.
inline std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// part, times times over.
inline std::string Repeated(const std::string& part, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += part;
    return text;
}
