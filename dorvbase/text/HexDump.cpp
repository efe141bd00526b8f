// HexDump.cpp
// The hex dump printer.
#include "dorvbase/text/HexDump.h"

namespace dorvbase {

int hexdump(std::FILE* file, const char* prefix, const unsigned char* bytes, int count) {
    if (!file) return -1;
    if (!prefix) prefix = "";
    // A null bytes prints only the closing newline; each line starts with a newline, and %04x
    // grows past four digits once offsets exceed 0xffff.
    for (int i = 0; bytes && i < count; ++i) {
        if (i % 16 == 0) std::fprintf(file, "\n%s  %04x", prefix, static_cast<unsigned>(i));
        std::fprintf(file, " %02x", bytes[i]);
    }
    return std::fprintf(file, "\n");
}

}  // namespace dorvbase
