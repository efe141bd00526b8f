// Mutator.h
// Test helper for fuzz-style tests: texts made at random from an alphabet, or from a seed text
// by random edits (insert, delete, replace, repeat a stretch) or flipped bytes. Reproducible
// from its seed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

class Mutator {
public:
    explicit Mutator(std::uint32_t seed) : random_(seed) {}

    // A number in [0, n); n > 0.
    std::size_t Below(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
    }

    // Up to maxLength characters of the alphabet (not empty).
    std::string Random(const std::string& alphabet, std::size_t maxLength) {
        std::string text(Below(maxLength + 1), ' ');
        for (char& c : text) c = alphabet[Below(alphabet.size())];
        return text;
    }

    // The text after 1 to maxEdits edits whose new characters come from the alphabet.
    std::string Mutate(std::string text, const std::string& alphabet, std::size_t maxEdits) {
        for (std::size_t edits = 1 + Below(maxEdits); edits > 0; --edits) {
            const std::size_t at = Below(text.size() + 1);
            switch (Below(4)) {
                case 0:
                    text.insert(at, 1, alphabet[Below(alphabet.size())]);
                    break;
                case 1:
                    if (at < text.size()) text.erase(at, 1 + Below(4));
                    break;
                case 2:
                    if (at < text.size()) text[at] = alphabet[Below(alphabet.size())];
                    break;
                default:
                    if (at < text.size()) text.insert(at, text.substr(at, 1 + Below(16)));
                    break;
            }
        }
        return text;
    }

    // The bytes (not empty) with 1 to maxFlips of them, each at a random place, XORed with a
    // random non-zero value: a record damaged in place, its length kept.
    std::string Flip(std::string bytes, std::size_t maxFlips) {
        for (std::size_t flips = 1 + Below(maxFlips); flips > 0; --flips)
            bytes[Below(bytes.size())] ^= static_cast<char>(1 + Below(255));
        return bytes;
    }

private:
    std::mt19937 random_;
};
