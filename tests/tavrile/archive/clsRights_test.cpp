// Tests of the legacy rights record: its bytes, reading it back, and short files.
#include <gtest/gtest.h>

#include "tavrile/archive/clsRights.h"
#include "tavrile/helpers/Records.h"

using tavrile::clsRights;

TEST(clsRights, RecordIsTwoSevenBitInts) {
    records::File f = records::NewFile();
    EXPECT_EQ(clsRights(300, -1).SaveToKzo(f.get(), 77), 1);
    // 300 is written low seven bits first with the high bit set to go on (0xAC, then 0x02), and -1
    // takes five bytes as 0xFFFFFFFF.
    EXPECT_EQ(records::Hex(records::Bytes(f.get())), "AC 02 FF FF FF FF 0F");

    std::rewind(f.get());
    clsRights read;
    EXPECT_EQ(read.LoadFromKzo(f.get(), 0, 0), 1);
    EXPECT_EQ(read.GetA(), 300);
    EXPECT_EQ(read.GetB(), -1);
}

TEST(clsRights, ShortRecordsAndWriteFailuresGiveZero) {
    // These are an empty file, a first int with no second, and a second int whose 0x86 byte says
    // more follows but nothing does.
    for (const char* bytes : {"", "\x05", "\x05\x86"}) {
        SCOPED_TRACE(records::Hex(bytes));
        records::File f = records::FileWith(bytes);
        clsRights read;
        EXPECT_EQ(read.LoadFromKzo(f.get(), 0, 0), 0);
    }
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    // Without a buffer the write to /dev/full fails inside SaveToKzo rather than later at fclose.
    std::setvbuf(full, nullptr, _IONBF, 0);
    EXPECT_EQ(clsRights(1, 2).SaveToKzo(full, 0), 0);
    std::fclose(full);
}
