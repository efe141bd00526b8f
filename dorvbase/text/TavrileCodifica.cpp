// TavrileCodifica.cpp
// The keyed byte scrambler: each byte is XORed with the low byte of a 32-bit state that then
// moves on from the scrambled byte, so scrambling and unscrambling walk the same states. The
// position's share of each step repeats every 105 bytes; the loops walk 15-byte groups whose
// steps know their gain at compile time, so no step divides and steps that gain nothing skip
// the add. The hexadecimal form is written inside the scrambling walk, where the work hides
// behind the chain of state steps, and read ahead of the unscrambling walk, a block of pairs
// at once; unscrambling works in place. A walk may stop after any byte and go on at the next
// call, so a stream passes through a small buffer.
#include "dorvbase/text/TavrileCodifica.h"

#include <array>
#include <cstring>
#include <utility>

#include "dorvbase/text/TextTables.h"

namespace dorvbase {

namespace {

// Constants of the state step; part of the stored formats like those in the header.
constexpr std::uint32_t kStateAddend = 0x6D2B79F5;
constexpr std::uint32_t kStateMask = 0x2B;
constexpr int kFirstStepModulus = 3;   // off these positions the state gains 1
constexpr int kSecondStepModulus = 5;  // off these positions the state loses 1
constexpr int kThirdStepModulus = 7;   // at these positions the state mask is left out
constexpr int kGroup = kFirstStepModulus * kSecondStepModulus;  // the gains repeat with it
constexpr int kPeriod = kGroup * kThirdStepModulus;

// What position i adds to the state (modulo 2^32), then XORs into it.
constexpr std::uint32_t GainAt(int i) {
    std::uint32_t add = 0;
    if (i % kFirstStepModulus != 0) ++add;
    if (i % kSecondStepModulus != 0) --add;
    return add;
}
constexpr std::uint32_t MaskAt(int i) {
    return i % kThirdStepModulus == 0 ? 0 : kStateMask;
}

template <class F>
constexpr std::array<std::uint32_t, kPeriod> Table(F at) {
    std::array<std::uint32_t, kPeriod> table{};
    for (int i = 0; i < kPeriod; ++i) table[static_cast<std::size_t>(i)] = at(i);
    return table;
}
constexpr std::array<std::uint32_t, kPeriod> kGains = Table(GainAt);
constexpr std::array<std::uint32_t, kPeriod> kMasks = Table(MaskAt);

// One step per byte i, with m the state before its position's mask is XORed in:
//   state = m ^ mask(i - 1); t = state ^ (sext(scrambled) + key);
//   m' = (t ^ ((t + kStateAddend) >> 1, arithmetic)) + gain(i).
// The chain of dependent operations from one byte's t to the next bounds the speed, so both
// walks keep t and join the masks and input bytes, known ahead, off that chain.

// The arithmetic shift of t + kStateAddend: the sign bit is repeated.
inline std::uint32_t Shifted(std::uint32_t t) {
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(t + kStateAddend) >> 1);
}

inline std::uint32_t Extended(char c) {
    return static_cast<std::uint32_t>(static_cast<signed char>(c));
}

// ---------------------------------------------------------------- scrambling

// Where the scrambled bytes go: back in place, or as two upper-case hexadecimal digits each.
struct PlainOut {
    char* data;
    void operator()(int i, char c) const { data[i] = c; }
};
struct HexOut {
    char* text;  // two characters a byte
    void operator()(int i, char c) const {
        std::memcpy(text + 2 * i, shex[static_cast<unsigned char>(c)], 2);
    }
};

// Each state step waits for the byte just scrambled. The walk keeps t of the byte before;
// with its gain known to be 0, the low byte of the state splits into t's and Shifted(t)'s, so
// the scrambled byte waits only for the shift. gain and mask are those of the byte before.
template <std::uint32_t Gain, class Sink>
inline void ScrambleStep(const char* in, int i, const Sink& sink, std::uint32_t& t,
                         std::uint32_t mask, std::uint32_t key) {
    const std::uint32_t shifted = Shifted(t);
    // The input meets the mask before the state arrives; sign extension is linear in XOR.
    const std::uint32_t ahead = Extended(static_cast<char>(in[i] ^ static_cast<char>(mask)));
    std::uint32_t m;
    std::uint32_t out;  // sign-extended
    if constexpr (Gain == 0) {
        m = t ^ shifted;
        out = (ahead ^ Extended(static_cast<char>(t))) ^ Extended(static_cast<char>(shifted));
    } else {
        m = (t ^ shifted) + Gain;
        out = ahead ^ Extended(static_cast<char>(m));
    }
    sink(i, static_cast<char>(out));
    t = (m ^ mask) ^ (out + key);
}

// The 15 bytes from i, the byte before i at position q (a multiple of 15) of its period.
template <class Sink, std::size_t... J>
inline void ScrambleGroup(const char* in, int i, const Sink& sink, std::uint32_t& t, int q,
                          std::uint32_t key, std::index_sequence<J...>) {
    const std::uint32_t* masks = kMasks.data() + q;
    (ScrambleStep<GainAt(J)>(in, i + static_cast<int>(J), sink, t, masks[J], key), ...);
}

// The state word after a byte with gain and mask those of the byte before it (period place q):
// the scrambled byte is the one that enters.
inline std::uint32_t Enter(std::uint32_t t, int q, char scrambled, std::uint32_t key) {
    const std::size_t b = static_cast<std::size_t>(q);
    return ((t ^ Shifted(t)) + kGains[b]) ^ (kMasks[b] ^ (Extended(scrambled) + key));
}

inline int NextPlace(int q) {
    return q + 1 == kPeriod ? 0 : q + 1;
}

// The walk's next n bytes at in, scrambled into sink; byte i is read before the sink takes
// byte i. Single steps bring the walk to a group's start, then whole groups, then single steps.
template <class Sink>
void Scramble(TavrileWalk& walk, const char* in, int n, const Sink& sink) {
    if (n <= 0) return;
    const std::uint32_t key = walk.key;
    std::uint32_t t = walk.state;
    int q = walk.position;  // the place in the period of the byte before i
    int i = 0;
    if (q < 0) {
        // The first byte: state key, no mask before.
        const char first = static_cast<char>(in[0] ^ static_cast<char>(key));
        sink(0, first);
        t = key ^ (Extended(first) + key);
        q = 0;
        i = 1;
    }
    const auto step = [&](int j) {
        const std::size_t b = static_cast<std::size_t>(q);
        const std::uint32_t m = (t ^ Shifted(t)) + kGains[b];
        const char out = static_cast<char>(in[j] ^ static_cast<char>(kMasks[b] ^ m));
        sink(j, out);
        t = Enter(t, q, out, key);
        q = NextPlace(q);
    };
    for (; i < n && q % kGroup != 0; ++i) step(i);
    for (; n - i >= kGroup; i += kGroup) {
        ScrambleGroup(in, i, sink, t, q, key, std::make_index_sequence<kGroup>{});
        q = q + kGroup == kPeriod ? 0 : q + kGroup;
    }
    for (; i < n; ++i) step(i);
    walk.state = t;
    walk.position = q;
}

// ---------------------------------------------------------------- unscrambling

// Two characters read as a base-16 number the way numbers are read from text: a character up
// to '9' counts code - '0', any other code - 55, and a '-' negates. Upper-case hexadecimal
// digits give their byte; other characters give some byte, never an error.
char HexPairByte(char high, char low) {
    std::uint64_t value = 0;
    bool negative = false;
    for (const char c : {high, low}) {
        if (c == '-') {
            negative = true;
            continue;
        }
        const int digit = static_cast<signed char>(c) <= '9' ? c - '0' : c - 55;
        value = value * 16 + static_cast<std::uint64_t>(digit);
    }
    if (negative) value = ~value + 1;
    return static_cast<char>(value);
}

// The value of an upper-case hexadecimal digit, -1 for any other character.
constexpr std::array<signed char, 256> MakeDigits() {
    std::array<signed char, 256> digits{};
    for (int c = 0; c < 256; ++c) {
        digits[static_cast<std::size_t>(c)] =
            static_cast<signed char>(c >= '0' && c <= '9'   ? c - '0'
                                     : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                            : -1);
    }
    return digits;
}

constexpr std::array<signed char, 256> kDigits = MakeDigits();

// HexPairByte, with a pair of two upper-case digits looked up.
char PairByte(const char* pair) {
    const int h = kDigits[static_cast<unsigned char>(pair[0])];
    const int l = kDigits[static_cast<unsigned char>(pair[1])];
    return (h | l) >= 0 ? static_cast<char>(h << 4 | l) : HexPairByte(pair[0], pair[1]);
}

// Pairs read a block at a time, with plain arithmetic that runs many characters at once.
constexpr int kHexBlock = 64;

// The kHexBlock pairs at hex as bytes to out when every character lies from '0' to 'F': the
// upper-case digits, all that Encode writes, and the seven between them, which HexPairByte
// counts 3 to 9 just as this does. False, nothing written, when one does not. The characters
// are taken before any byte is written, so out may overlap hex.
bool UpperHexBlock(const char* hex, char* out) {
    unsigned char values[2 * kHexBlock];
    std::memcpy(values, hex, sizeof values);
    unsigned char outside = 0;
    for (unsigned char& v : values) {
        const auto d = static_cast<unsigned char>(v - '0');
        v = static_cast<unsigned char>(d > 9 ? d - 7 : d);  // code - '0' or code - 55
        outside |= static_cast<unsigned char>(v > 15);
    }
    if (outside) return false;
    for (int j = 0; j < kHexBlock; ++j)
        out[j] = static_cast<char>(values[2 * j] << 4 | values[2 * j + 1]);
    return true;
}

// The n pairs of characters at hex as bytes to out, which may be hex itself, each as
// HexPairByte reads it.
void HexBytes(const char* hex, int n, char* out) {
    int i = 0;
    for (; n - i >= kHexBlock; i += kHexBlock) {
        if (UpperHexBlock(hex + 2 * i, out + i)) continue;
        for (int j = i; j < i + kHexBlock; ++j) out[j] = PairByte(hex + 2 * j);
    }
    for (; i < n; ++i) out[i] = PairByte(hex + 2 * i);
}

// The walks unscramble in place, the stored bytes known ahead, so a walk keeps t: with the
// next byte's share x known, a step that gains nothing is t' = (t ^ x) ^ Shifted(t), only the
// shift waiting for t. in is stored byte i, then i + 1, which must be there; mask is i's.
template <std::uint32_t Gain>
inline void UnscrambleStep(char* data, int i, char& in, std::uint32_t& t, std::uint32_t mask,
                           std::uint32_t key) {
    data[i] = static_cast<char>(in ^ static_cast<char>(t ^ (Extended(in) + key)));  // the state
    in = data[i + 1];
    const std::uint32_t next = mask ^ (Extended(in) + key);
    if constexpr (Gain == 0)
        t = (t ^ next) ^ Shifted(t);
    else
        t = ((t ^ Shifted(t)) + Gain) ^ next;
}

template <std::size_t... J>
inline void UnscrambleGroup(char* data, int i, char& in, std::uint32_t& t, int p, std::uint32_t key,
                            std::index_sequence<J...>) {
    const std::uint32_t* masks = kMasks.data() + p;
    (UnscrambleStep<GainAt(J)>(data, i + static_cast<int>(J), in, t, masks[J], key), ...);
}

// The walk's next n bytes at data, unscrambled in place. The loops keep in, byte i as stored,
// t, the state word after it, and p, its place in the period; single steps bring the walk to
// a group's start, whole groups follow while the byte after them is there.
void Unscramble(TavrileWalk& walk, char* data, int n) {
    if (n <= 0) return;
    const std::uint32_t key = walk.key;
    char in = data[0];
    std::uint32_t t;
    int p;
    if (walk.position < 0) {
        t = key ^ (Extended(in) + key);
        p = 0;
    } else {
        t = Enter(walk.state, walk.position, in, key);
        p = NextPlace(walk.position);
    }
    const auto restore = [&](int j) {
        data[j] = static_cast<char>(in ^ static_cast<char>(t ^ (Extended(in) + key)));
    };
    const auto step = [&](int j) {
        restore(j);
        in = data[j + 1];
        t = Enter(t, p, in, key);
        p = NextPlace(p);
    };
    int i = 0;
    for (; i + 1 < n && p % kGroup != 0; ++i) step(i);
    for (; n - i > kGroup; i += kGroup) {
        UnscrambleGroup(data, i, in, t, p, key, std::make_index_sequence<kGroup>{});
        p = p + kGroup == kPeriod ? 0 : p + kGroup;
    }
    for (; i + 1 < n; ++i) step(i);
    restore(i);
    walk.state = t;
    walk.position = p;
}

// ---------------------------------------------------------------- short pieces

// A piece of N bytes from the walk's start, every step unrolled: the state before byte 0 is
// the key, each gain and mask is known at compile time and x_j, byte j's share of the step,
// is read ahead, so that only the shift and one or three more operations wait for the state.
template <std::size_t... J>
inline void UnscrambleFresh(char* data, std::uint32_t key, std::index_sequence<J...>) {
    constexpr int kN = sizeof...(J);
    std::uint32_t x[kN];
    ((x[J] = Extended(data[J]) + key), ...);
    std::uint32_t t = key ^ x[0];  // the state before byte j, XORed with x_j
    const auto step = [&](auto j) {
        constexpr int kJ = decltype(j)::value;
        data[kJ] = static_cast<char>(data[kJ] ^ static_cast<char>(t ^ x[kJ]));
        if constexpr (kJ + 1 < kN) {
            const std::uint32_t next = MaskAt(kJ) ^ x[kJ + 1];
            if constexpr (GainAt(kJ) == 0)
                t = (t ^ next) ^ Shifted(t);
            else
                t = ((t ^ Shifted(t)) + GainAt(kJ)) ^ next;
        }
    };
    (step(std::integral_constant<int, static_cast<int>(J)>{}), ...);
}

// A piece of up to a group's bytes from the walk's start, one step a byte.
inline void UnscrambleShort(char* data, int n, std::uint32_t key) {
    std::uint32_t state = key;
    for (int j = 0; j < n; ++j) {
        const std::uint32_t in = Extended(data[j]);
        data[j] = static_cast<char>(in ^ state);
        const std::uint32_t t = state ^ (in + key);
        state = ((t ^ Shifted(t)) + kGains[static_cast<std::size_t>(j)]) ^
                kMasks[static_cast<std::size_t>(j)];
    }
}

}  // namespace

void TavrileDecodifica(const TavrilePiece* pieces, int count, int key) {
    const auto k = static_cast<std::uint32_t>(key);
    for (int i = 0; i < count; ++i) {
        char* data = pieces[i].data;
        const int n = pieces[i].n;
        // The sizes of the fixed-size values first.
        switch (n) {
            case 4:
                UnscrambleFresh(data, k, std::make_index_sequence<4>{});
                break;
            case 8:
                UnscrambleFresh(data, k, std::make_index_sequence<8>{});
                break;
            default:
                if (n <= kGroup)
                    UnscrambleShort(data, n, k);
                else
                    TavrileDecodifica(data, n, key);
        }
    }
}

void TavrileCodifica(char* data, int n, int key) {
    TavrileWalk walk(key);
    TavrileCodifica(walk, data, n, data);
}

void TavrileDecodifica(char* data, int n, int key) {
    TavrileWalk walk(key);
    Unscramble(walk, data, n);
}

void TavrileCodifica(TavrileWalk& walk, const char* data, int n, char* out) {
    Scramble(walk, data, n, PlainOut{out});
}

void TavrileCodificaHex(TavrileWalk& walk, const char* data, int n, char* hex) {
    Scramble(walk, data, n, HexOut{hex});
}

void TavrileDecodificaHex(TavrileWalk& walk, const char* hex, int n, char* data) {
    if (n <= 0) return;
    HexBytes(hex, n, data);
    Unscramble(walk, data, n);
}

// ---------------------------------------------------------------- the key-text form

void KeyTextFirstPass(const char* data, int n, std::uint32_t k, char* work) {
    if (n <= 0) return;
    TavrileWalk walk(static_cast<int>(k));
    TavrileCodifica(walk, data, n, work);
    std::swap(work[0], work[n - 1]);
}

TavrileWalk KeyTextSecondWalk(std::uint32_t k) {
    return TavrileWalk(static_cast<int>(k ^ kScrambleSecondPass));
}

void KeyTextLastPass(char* data, int n, std::uint32_t k) {
    if (n <= 0) return;
    std::swap(data[0], data[n - 1]);
    TavrileDecodifica(data, n, static_cast<int>(k));
}

}  // namespace dorvbase
