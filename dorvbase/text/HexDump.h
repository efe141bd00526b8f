// HexDump.h
// A hex dump of a byte range for logs and debugging: 16 bytes a line, each line the prefix,
// two blanks, the offset as four lower-case hexadecimal digits and the bytes.
#pragma once

#include <cstdio>

namespace dorvbase {

// Prints the dump of count bytes to file ("\n" alone for count < 1); returns the result of
// the last print call, or -1 for a null file. A null prefix prints as empty.
int hexdump(std::FILE* file, const char* prefix, const unsigned char* bytes, int count);

}  // namespace dorvbase
