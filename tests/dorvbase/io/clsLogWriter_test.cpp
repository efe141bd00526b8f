// clsLogWriter_test.cpp
// The log appender on real files and named pipes: appends to a regular file, files it cannot
// open or write, and pipes whose reader is missing, stalls, leaves or reads slowly. No call
// may wait on the reader: a test that ends shows it.
#include "dorvbase/io/clsLogWriter.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "support/FileNodes.h"
#include "support/TempFolder.h"

using dorvbase::clsLogWriter;

namespace {

using clsLogWriterTest = TempFolderTest;

// The n-th entry of a numbered stream of entries, 100 bytes or so each.
std::string Entry(int n) {
    return "entry " + std::to_string(n) + " " + std::string(90, 'x') + "\t";
}

}  // namespace

// Entries go to the end of the file, whole and in order; a file is made when missing.
TEST_F(clsLogWriterTest, AppendsToARegularFile) {
    Write("old.log", "old\t");
    for (const char* name : {"old.log", "new.log"}) {
        SCOPED_TRACE(name);
        clsLogWriter log;
        ASSERT_EQ(log.Open(Path(name).c_str()), 0);
        EXPECT_TRUE(log.IsOpen());
        EXPECT_EQ(log.Append("ping\t3"), 0);
        EXPECT_EQ(log.Append("quit\t"), 0);
        EXPECT_EQ(log.Pending(), 0u);
        EXPECT_EQ(log.Close(0), 0);
        EXPECT_FALSE(log.IsOpen());
        EXPECT_EQ(log.Append("lost"), 0);  // a closed log takes nothing
    }
    EXPECT_EQ(Read("old.log"), "old\tping\t3quit\t");
    EXPECT_EQ(Read("new.log"), "ping\t3quit\t");
}

// What cannot be opened or written gives the system's reason once and closes the log; a pipe
// without a reader is refused at once.
TEST_F(clsLogWriterTest, FilesThatCannotBeWritten) {
    std::filesystem::create_directory(Path("folder"));
    ASSERT_TRUE(MakeFifo(Path("pipe")));
    struct Case {
        std::string path;
        int openError;
        int appendError;
    };
    std::vector<Case> cases = {
        {Path("folder"), EISDIR, 0},
        {Path("missing/x.log"), ENOENT, 0},
        {Path("pipe"), ENXIO, 0},
    };
    if (std::filesystem::exists("/dev/full")) cases.push_back({"/dev/full", 0, ENOSPC});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        clsLogWriter log;
        EXPECT_EQ(log.Open(c.path.c_str()), c.openError);
        EXPECT_EQ(log.IsOpen(), c.openError == 0);
        EXPECT_EQ(log.Append("new\t"), c.appendError);
        EXPECT_FALSE(log.IsOpen());
        EXPECT_EQ(log.Append("new\t"), 0);
        EXPECT_EQ(log.Close(0), 0);
    }
}

// A reader that holds the pipe and never reads: the pipe fills, then the buffer, and the
// append past kMaxPending fails with EAGAIN; a close that finds bytes still held fails the
// same way after its wait.
TEST_F(clsLogWriterTest, StalledReader) {
    ASSERT_TRUE(MakeFifo(Path("pipe")));
    FifoReader reader(Path("pipe"));
    ASSERT_TRUE(reader.Open());
    clsLogWriter log;
    ASSERT_EQ(log.Open(Path("pipe").c_str()), 0);
    int error = 0;
    std::size_t appended = 0;
    for (int n = 0; error == 0; ++n) {
        const std::string entry = Entry(n);
        error = log.Append(entry);
        appended += entry.size();
        ASSERT_LE(log.Pending(), clsLogWriter::kMaxPending);
        ASSERT_LT(appended, 4 * clsLogWriter::kMaxPending) << "the pipe never filled";
    }
    EXPECT_EQ(error, EAGAIN);
    EXPECT_FALSE(log.IsOpen());
    EXPECT_EQ(log.Pending(), 0u);
    reader.Take();  // empties the pipe: the log stays dropped

    ASSERT_EQ(log.Open(Path("pipe").c_str()), 0);
    for (int n = 0; log.Pending() == 0; ++n) ASSERT_EQ(log.Append(Entry(n)), 0);
    EXPECT_EQ(log.Close(10), EAGAIN);
    EXPECT_FALSE(log.IsOpen());
}

// A reader that leaves: the next write fails with EPIPE, and the process lives on.
TEST_F(clsLogWriterTest, ReaderThatLeaves) {
    ASSERT_TRUE(MakeFifo(Path("pipe")));
    FifoReader reader(Path("pipe"), true);
    ASSERT_TRUE(reader.Open());
    clsLogWriter log;
    ASSERT_EQ(log.Open(Path("pipe").c_str()), 0);
    EXPECT_EQ(log.Append("ping\t1"), 0);
    EXPECT_EQ(reader.Take(), "ping\t1");
    reader.Leave();
    EXPECT_EQ(log.Append("ping\t2"), EPIPE);
    EXPECT_FALSE(log.IsOpen());
}

// A reader that falls far behind and reads in small bites still gets every entry, in order:
// what the pipe cannot take waits in the buffer and goes out on later appends and flushes.
TEST_F(clsLogWriterTest, SlowReaderGetsEverything) {
    ASSERT_TRUE(MakeFifo(Path("pipe")));
    FifoReader reader(Path("pipe"), true);
    ASSERT_TRUE(reader.Open());
    clsLogWriter log;
    ASSERT_EQ(log.Open(Path("pipe").c_str()), 0);
    std::string expected, got;
    bool held = false;  // the buffer was used
    for (int n = 0; n < 3000; ++n) {
        expected += Entry(n);
        ASSERT_EQ(log.Append(Entry(n)), 0);
        held = held || log.Pending() > 0;
        if (n % 10 == 0) got += reader.Take(512);  // about half of what comes in
    }
    EXPECT_TRUE(held);
    while (log.Pending() > 0) {
        got += reader.Take(512);
        ASSERT_EQ(log.Flush(), 0);
    }
    EXPECT_EQ(log.Close(0), 0);
    got += reader.Take();
    EXPECT_EQ(got, expected);
}
