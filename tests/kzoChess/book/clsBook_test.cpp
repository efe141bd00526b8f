// Tests of the opening book: sorted insertion and its bulk form, game replay counters, the
// byte layout of book files, save/load/merge round trips, damaged files and MergeBooks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "kzoChess/book/clsBook.h"
#include "kzoChess/engine/clsEngine.h"
#include "support/CoutCapture.h"
#include "support/FileNodes.h"
#include "support/ForkedChild.h"
#include "support/SaveFaults.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using kzoChess::clsBook;
using kzoChess::clsBookEntry;
using kzoChess::clsEngine;
using Bytes = std::vector<unsigned char>;

namespace {

struct Counters {
    int wins = 0, losses = 0, draws = 0;
    bool operator==(const Counters&) const = default;
};

// The book as key -> counters, failing when the keys are not strictly ascending.
std::map<std::uint64_t, Counters> Contents(const clsBook& book) {
    std::map<std::uint64_t, Counters> contents;
    const clsBookEntry* previous = nullptr;
    for (int i = 0; i < book.Count(); ++i) {
        const clsBookEntry* entry = book[i];
        EXPECT_NE(entry, nullptr) << "empty slot " << i;
        if (!entry) continue;
        if (previous) {
            EXPECT_GT(entry->key_, previous->key_) << "order at " << i;
        }
        contents[entry->key_] = {entry->wins_, entry->losses_, entry->draws_};
        previous = entry;
    }
    return contents;
}

void Append(Bytes& bytes, std::initializer_list<unsigned char> more) {
    bytes.insert(bytes.end(), more);
}

// Header, 32 reserved zero codes; entries and trailer are appended by the caller.
Bytes Header(int count) {
    Bytes bytes = {'K', 'Z', 'O', 'B', 'K', 0, 1, 0, 0, 0};
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(count >> (8 * i)));
    bytes.insert(bytes.end(), 32, 0);
    return bytes;
}

const Bytes kTrailer = {'*', 'E', 'N', 'D', '*', 0};

// Book files are bytes, not text.
class BookFiles : public TempFolderTest {
protected:
    std::string Write(const char* name, const Bytes& bytes) const {
        const char* data = reinterpret_cast<const char*>(bytes.data());
        return TempFolderTest::Write(name, std::string_view(data, bytes.size()));
    }
    Bytes Read(const std::string& path) const {
        const std::string text = TempFolderTest::Read(path);
        return Bytes(text.begin(), text.end());
    }
};

}  // namespace

TEST(clsBook, AddEntryKeepsKeysOrderedAndMergesEqualOnes) {
    // Enough keys for the halving phase, with repeats, against a map as the model.
    std::mt19937_64 random(7);
    clsBook book;
    std::map<std::uint64_t, Counters> model;
    for (int i = 0; i < 2000; ++i) {
        const std::uint64_t key = random() % 700 * 0x9E3779B97F4A7C15ULL;
        const int wins = i % 3, losses = i % 5, draws = 1;
        const int before = book.Count();
        const bool known = model.count(key) != 0;
        clsBookEntry* added = book.AddEntry(new clsBookEntry(key, wins, losses, draws));
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->key_, key);
        EXPECT_EQ(book.Count(), before + (known ? 0 : 1));
        Counters& c = model[key];
        c.wins += wins;
        c.losses += losses;
        c.draws += draws;
    }
    EXPECT_EQ(Contents(book), model);
    for (const auto& [key, counters] : model) {
        const clsBookEntry* found = book.Find(key);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->draws_, counters.draws);
    }
    EXPECT_EQ(book.Find(12345), nullptr);
}

TEST(clsBook, AddEntriesGivesTheBookOfAddEntry) {
    struct Case {
        const char* name;
        int held, added;
        std::uint64_t range;
    };
    const Case cases[] = {
        {"empty book", 0, 500, 300},
        {"nothing added", 200, 0, 300},
        {"overlapping keys", 300, 3000, 400},
        {"all new above", 50, 100, 1000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937_64 random(11);
        clsBook one, bulk;
        for (int i = 0; i < c.held; ++i) {
            const clsBookEntry entry(random() % c.range, 1, 0, i % 2);
            one.AddEntry(new clsBookEntry(entry));
            bulk.AddEntry(new clsBookEntry(entry));
        }
        std::vector<clsBookEntry> entries;
        for (int i = 0; i < c.added; ++i) {
            const clsBookEntry entry(random() % c.range * 3, 0, 1, i % 3);
            one.AddEntry(new clsBookEntry(entry));
            entries.push_back(entry);
        }
        bulk.AddEntries(entries);
        EXPECT_EQ(Contents(bulk), Contents(one));
        EXPECT_EQ(bulk.Count(), one.Count());
    }
}

TEST(clsBook, AddGameCountsEachPlayedMoveForTheSideThatMadeIt) {
    auto engine = std::make_unique<clsEngine>();
    struct Case {
        const char* name;
        const char* moves;
        int white, black;
        std::vector<Counters> perMove;  // by position after each move
    };
    const Case cases[] = {
        {"white wins", "e2e4 e7e5 g1f3", 2, 0, {{1, 0, 0}, {0, 1, 0}, {1, 0, 0}}},
        {"black wins", "e2e4 e7e5 g1f3", 0, 2, {{0, 1, 0}, {1, 0, 0}, {0, 1, 0}}},
        {"draw", "e2e4 e7e5 g1f3 ", 1, 1, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}},
        {"unknown result", "e2e4 e7e5", 0, 0, {{0, 0, 1}, {0, 0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsBook book;
        EXPECT_EQ(book.AddGame(engine.get(), c.moves, c.white, c.black),
                  static_cast<int>(c.perMove.size()));
        // The keys of the positions, replayed by hand.
        engine->SetFEN("");
        int pos = 0;
        const dorvbase::clsString moves(c.moves);
        for (const Counters& expected : c.perMove) {
            ASSERT_EQ(engine->UserMove(moves.Token(' ', pos)), 1);
            const clsBookEntry* entry = book.Find(engine->GetBookHash());
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ((Counters{entry->wins_, entry->losses_, entry->draws_}), expected);
        }
    }

    // A position reached twice merges; the start position gets an entry only when a move
    // leads back to it.
    clsBook book;
    EXPECT_EQ(book.AddGame(engine.get(), "g1f3 g8f6 f3g1", 1, 1), 3);
    engine->SetFEN("");
    EXPECT_EQ(book.Find(engine->GetBookHash()), nullptr);
    EXPECT_EQ(book.AddGame(engine.get(), "g1f3 g8f6 f3g1 f6g8 g1f3", 1, 1), 4);
    engine->SetFEN("");
    EXPECT_EQ(book.Find(engine->GetBookHash())->draws_, 1);
    engine->UserMove("g1f3");
    EXPECT_EQ(book.Find(engine->GetBookHash())->draws_, 3);

    // A move that cannot be played adds nothing of the game.
    EXPECT_EQ(book.AddGame(engine.get(), "d2d4 d7d5 e1e3", 2, 0), 4);
}

TEST_F(BookFiles, EmptyBookIs52Bytes) {
    const clsBook empty;
    ASSERT_TRUE(empty.SaveBook(Path("empty.vlk"), 0));
    Bytes expected = Header(0);
    expected.insert(expected.end(), kTrailer.begin(), kTrailer.end());
    ASSERT_EQ(expected.size(), 52u);
    EXPECT_EQ(Read(Path("empty.vlk")), expected);

    CoutCapture capture;
    clsBook book;
    book.AddEntry(new clsBookEntry(5, 1, 1, 1));
    EXPECT_TRUE(book.LoadBook(Path("empty.vlk"), 0));
    EXPECT_EQ(book.Count(), 0);
    EXPECT_EQ(capture.text(), "#     loading 0 positions\r# ok  \n");
    EXPECT_EQ(Names(), std::set<std::string>{"empty.vlk"});  // no temporary file left
}

TEST_F(BookFiles, EntriesAreWrittenInKeyOrderByteForByte) {
    clsBook book;
    book.AddEntry(new clsBookEntry(0xFFFFFFFFFFFFFFFFULL, 0, 0, 0));
    book.AddEntry(new clsBookEntry(0x0102030405060708ULL, 300, 1, 2));
    book.AddEntry(new clsBookEntry(2, 1, 0, 0));
    ASSERT_TRUE(book.SaveBook(Path("three.vlk"), 0));
    Bytes expected = Header(3);
    Append(expected, {1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0});
    Append(expected, {0xAC, 0x02, 1, 2, 8, 7, 6, 5, 4, 3, 2, 1});
    Append(expected, {0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    expected.insert(expected.end(), kTrailer.begin(), kTrailer.end());
    EXPECT_EQ(Read(Path("three.vlk")), expected);

    // Limit 1 drops the entries of fewer than two games and writes the count kept.
    ASSERT_TRUE(book.SaveBook(Path("limited.vlk"), 1));
    expected = Header(1);
    Append(expected, {0xAC, 0x02, 1, 2, 8, 7, 6, 5, 4, 3, 2, 1});
    expected.insert(expected.end(), kTrailer.begin(), kTrailer.end());
    EXPECT_EQ(Read(Path("limited.vlk")), expected);
}

TEST_F(BookFiles, SaveLoadAndMergeRoundTrips) {
    CoutCapture capture;
    clsBook book;
    for (std::uint64_t key = 1; key <= 300; ++key)
        book.AddEntry(new clsBookEntry(key * 1000003, static_cast<int>(key % 4), 1, 2));
    ASSERT_TRUE(book.SaveBook(Path("a.vlk"), 0));

    clsBook loaded;
    ASSERT_TRUE(loaded.LoadBook(Path("a.vlk"), 0));
    EXPECT_EQ(Contents(loaded), Contents(book));
    ASSERT_TRUE(loaded.SaveBook(Path("b.vlk"), 0));
    EXPECT_EQ(Read(Path("b.vlk")), Read(Path("a.vlk")));

    // Merging into a book that shares some keys sums their counters.
    clsBook merged;
    merged.AddEntry(new clsBookEntry(1000003, 10, 10, 10));
    merged.AddEntry(new clsBookEntry(7, 1, 0, 0));
    ASSERT_TRUE(merged.MergeBook(Path("a.vlk"), 0, false));
    auto expected = Contents(book);
    expected[1000003] = {11, 11, 12};
    expected[7] = {1, 0, 0};
    EXPECT_EQ(Contents(merged), expected);

    // With a limit only the entries of enough games are read; append adds at the end.
    clsBook appended;
    appended.AddEntry(new clsBookEntry(0xFFFFFFFFFFFFFFFFULL, 1, 0, 0));
    ASSERT_TRUE(appended.MergeBook(Path("a.vlk"), 3, true));  // 3 + 1 + 2 games: key % 4 == 3
    EXPECT_EQ(appended.Count(), 1 + 75);
    EXPECT_EQ(appended[0]->key_, 0xFFFFFFFFFFFFFFFFULL);
    EXPECT_EQ(appended[1]->key_, 3u * 1000003);
    EXPECT_NE(capture.text().find("# 99%\r"), std::string::npos);
}

TEST_F(BookFiles, DamagedFilesAreRefused) {
    Bytes good = Header(2);
    Append(good, {1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0});
    Append(good, {0, 1, 0, 2, 0, 0, 0, 0, 0, 0, 0});
    Bytes cut(good.begin(), good.end() - 5);  // inside the second entry's key
    Bytes noTrailer = good;
    Append(good, {'*', 'E', 'N', 'D', '*', 0});
    Bytes badTrailer = noTrailer;
    Append(badTrailer, {'*', 'E', 'N', 'D', '!', 0});
    Bytes noNul = good;
    noNul[5] = ' ';
    Bytes version2 = good;
    version2[6] = 2;
    Bytes negative = good;
    negative[13] = 0x80;
    Bytes absurd = good;  // two entries present, two billion announced
    absurd[10] = absurd[11] = absurd[12] = 0xFF;
    absurd[13] = 0x7F;

    std::filesystem::create_directory(Path("folder.vlk"));
    struct Case {
        const char* name;
        const Bytes* bytes;  // null: the file named by missing
        bool result;
        int entries;
        std::string output;  // its end
        const char* missing = "none.vlk";
    };
    // A file that is not there, or no regular file (a pipe would hold the reader), is named.
    const Case cases[] = {
        {"good", &good, true, 2, "# ok  \n"},
        {"missing", nullptr, false, 0, "# file not found: " + Path("none.vlk") + "\n"},
        {"a folder", nullptr, false, 0, "# not a regular file: " + Path("folder.vlk") + "\n",
         "folder.vlk"},
        {"magic without NUL", &noNul, false, 0, ""},
        {"version 2", &version2, false, 0, ""},
        {"negative count", &negative, false, 0, "# BAD BOOK!!!\n"},
        {"cut in an entry", &cut, false, 1, "# ok  \n"},
        {"no trailer", &noTrailer, false, 2, "# ok  \n"},
        {"bad trailer", &badTrailer, false, 2, "# ok  \n"},
        {"absurd count", &absurd, false, 2, "# ok  \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.bytes ? Write("book.vlk", *c.bytes) : Path(c.missing);
        CoutCapture capture;
        clsBook book;
        book.AddEntry(new clsBookEntry(99, 1, 1, 1));
        EXPECT_EQ(book.LoadBook(path, 0), c.result);
        EXPECT_EQ(book.Count(), c.entries);
        EXPECT_LE(book.Capacity(), 8);  // room only for what the file can hold
        const std::string out = capture.text();
        const std::string end = c.output;
        EXPECT_EQ(out.substr(out.size() - std::min(out.size(), end.size())), end);
        if (end.empty()) {
            EXPECT_EQ(out, "");
        }
    }
}

TEST_F(BookFiles, SaveReportsAFileThatCannotBeWritten) {
    CoutCapture capture;
    clsBook book;
    book.AddEntry(new clsBookEntry(1, 1, 0, 0));
    EXPECT_FALSE(book.SaveBook(Path("no/such/folder/book.vlk"), 0));
    EXPECT_EQ(capture.text().rfind("# error ", 0), 0u);
    EXPECT_NE(capture.text().find(": No such file or directory\n"), std::string::npos);

    // A failed save leaves the old file as it was, and no temporary file.
    ASSERT_TRUE(book.SaveBook(Path("keep.vlk"), 0));
    const Bytes before = Read(Path("keep.vlk"));
    for (std::uint64_t key = 2; key < 100; ++key) book.AddEntry(new clsBookEntry(key, 1, 0, 0));
    ForkedChild child([&] {
        ForkedChild::LimitFileSize(before.size() + 100);  // the new book does not fit
        return book.SaveBook(Path("keep.vlk"), 0) ? 1 : 0;
    });
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(child.Wait(), 0);
    EXPECT_EQ(Read(Path("keep.vlk")), before);
    EXPECT_EQ(Names(), std::set<std::string>{"keep.vlk"});
}

// A failed save of a book that was not there yet said "# error 2": the check for a pipe made
// after the failure overwrote the reason. The failing call's reason is told, for a book that is
// there and one that is not.
TEST_F(BookFiles, SaveTellsTheReasonOfAFailure) {
    clsBook book;
    for (std::uint64_t key = 1; key <= 20; ++key) book.AddEntry(new clsBookEntry(key, 1, 0, 0));
    bool skipped = false;
    for (const SaveFault& fault : kSaveFaults) {
        SCOPED_TRACE(fault.name);
        // The child's code: the number of a whole "# error N: <text of N>" line, else 255.
        const int code = RunUnderSaveFault(dir_, fault, [&](const std::string& path) {
            const CoutCapture capture;
            if (book.SaveBook(path, 0)) return 0;
            const std::string said = capture.text();
            const int error = std::atoi(said.c_str() + std::min<std::size_t>(said.size(), 8));
            const bool whole =
                said == "# error " + std::to_string(error) + ": " + std::strerror(error) + "\n";
            return whole ? error : 255;
        });
        if (code == kSaveFaultNotMade) {
            skipped = true;
            continue;
        }
        EXPECT_EQ(code, fault.error);
    }
    if (skipped) GTEST_SKIP() << "a full disk needs the right to mount";
}

// Books of names of 218 bytes or more could not be saved: their temporary file's name passed
// the 255-byte limit of a name.
TEST_F(BookFiles, SavesBooksOfLongNames) {
    clsBook book;
    for (std::uint64_t key = 1; key <= 5; ++key) book.AddEntry(new clsBookEntry(key, 1, 0, 0));
    for (const std::size_t length : {200, 230, 255}) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length - 4, 'b') + ".vlk";
        ASSERT_TRUE(book.SaveBook(Path(name), 0));
        ASSERT_TRUE(book.SaveBook(Path(name), 0));  // over the first
        EXPECT_EQ(Names(), std::set<std::string>{name});
        CoutCapture capture;
        clsBook loaded;
        ASSERT_TRUE(loaded.LoadBook(Path(name), 0));
        EXPECT_EQ(Contents(loaded), Contents(book));
        std::filesystem::remove(Path(name));
    }
}

// A save through a link to a missing book replaced the link by the book: the book is written
// where the link leads, and the link stays. A link into a missing folder fails, saying why.
TEST_F(BookFiles, SaveThroughALinkToAMissingBook) {
    clsBook book;
    book.AddEntry(new clsBookEntry(3, 1, 0, 0));
    std::filesystem::create_symlink("target.vlk", Path("link.vlk"));
    ASSERT_TRUE(book.SaveBook(Path("link.vlk"), 0));
    EXPECT_TRUE(std::filesystem::is_symlink(Path("link.vlk")));
    CoutCapture quiet;
    clsBook loaded;
    ASSERT_TRUE(loaded.LoadBook(Path("target.vlk"), 0));
    EXPECT_EQ(Contents(loaded), Contents(book));

    std::filesystem::create_symlink("nowhere/target.vlk", Path("lost.vlk"));
    const CoutCapture capture;
    EXPECT_FALSE(book.SaveBook(Path("lost.vlk"), 0));
    EXPECT_EQ(capture.text(), "# error 2: No such file or directory\n");
    EXPECT_TRUE(std::filesystem::is_symlink(Path("lost.vlk")));
    EXPECT_EQ(Names(), (std::set<std::string>{"link.vlk", "lost.vlk", "target.vlk"}));
}

// Saves used to write the fixed name FILE.tmp and rename it over the book: a file of the
// user's of that name was overwritten and then gone.
TEST_F(BookFiles, SaveLeavesAFileNamedLikeItsTemporaryAlone) {
    const Bytes mine = {'m', 'i', 'n', 'e'};
    Write("book.vlk.tmp", mine);
    clsBook book;
    book.AddEntry(new clsBookEntry(7, 1, 0, 0));
    ASSERT_TRUE(book.SaveBook(Path("book.vlk"), 0));
    EXPECT_EQ(Read(Path("book.vlk.tmp")), mine);
    EXPECT_EQ(Names(), (std::set<std::string>{"book.vlk", "book.vlk.tmp"}));

    CoutCapture capture;
    clsBook loaded;
    ASSERT_TRUE(loaded.LoadBook(Path("book.vlk"), 0));
    EXPECT_EQ(Contents(loaded), Contents(book));
}

// A save killed by the file-size signal left its hidden temporary file beside the book for
// good (the book stayed whole): the next save of the book removes it. Another book's
// temporary file stays.
TEST_F(BookFiles, TheNextSaveRemovesTheTemporaryOfAKilledSave) {
    clsBook book;
    book.AddEntry(new clsBookEntry(1, 1, 0, 0));
    ASSERT_TRUE(book.SaveBook(Path("book.vlk"), 0));
    const Bytes before = Read(Path("book.vlk"));
    const std::string other = ".other.vlk." + std::string(32, 'C') + ".tmp";
    Write(other.c_str(), {'o'});
    for (std::uint64_t key = 2; key < 2000; ++key) book.AddEntry(new clsBookEntry(key, 1, 0, 0));
    ForkedChild child([&] {
        ForkedChild::DieAtFileSize(before.size() + 100);  // the new book does not fit
        return book.SaveBook(Path("book.vlk"), 0) ? 1 : 0;
    });
    ASSERT_TRUE(child.Started());
    ASSERT_EQ(child.Wait(), -SIGXFSZ);
    EXPECT_EQ(Read(Path("book.vlk")), before);
    EXPECT_EQ(Names().size(), 3u);  // the book, the other's and the killed save's temporary

    ASSERT_TRUE(book.SaveBook(Path("book.vlk"), 0));
    EXPECT_EQ(Names(), (std::set<std::string>{"book.vlk", other}));
}

// A save onto a named pipe or a device node, or through a link to one, used to put a regular
// file in its place: it fails, tells why, and leaves the node and the link alone.
TEST_F(BookFiles, SaveLeavesPipesAndDevicesAlone) {
    clsBook book;
    book.AddEntry(new clsBookEntry(1, 1, 0, 0));
    for (const NodeTarget& node : kNodeTargets) {
        SCOPED_TRACE(node.name);
        if (node.device && !IsRoot()) continue;  // reported as skipped below
        const std::string target = MakeNodeTarget(dir_, node);
        ASSERT_FALSE(target.empty());
        CoutCapture capture;
        EXPECT_FALSE(book.SaveBook(target, 0));
        EXPECT_EQ(capture.text(), "# not a regular file: " + target + "\n");
        EXPECT_TRUE(NodeTargetIntact(dir_, node));
    }
    if (!IsRoot()) GTEST_SKIP() << "device nodes need root";
}

TEST_F(BookFiles, DebugFlagsEntriesOutOfOrder) {
    Bytes bytes = Header(3);
    Append(bytes, {1, 0, 0, 0x20, 0, 0, 0, 0, 0, 0, 0});
    Append(bytes, {1, 0, 0, 0x10, 0, 0, 0, 0, 0, 0, 0});
    Append(bytes, {1, 0, 0, 0x30, 0, 0, 0, 0, 0, 0, 0xAB});
    bytes.insert(bytes.end(), kTrailer.begin(), kTrailer.end());
    clsBook book;
    {
        CoutCapture quiet;
        ASSERT_TRUE(book.LoadBook(Write("unsorted.vlk", bytes), 0));  // kept in file order
    }
    CoutCapture capture;
    book.Debug();
    EXPECT_EQ(capture.text(),
              "0: 0000000000000020\n# BAD BOOK!!!\n1: 0000000000000010\n2: AB00000000000030\n");
}

TEST(clsBook, MergeBooksSumsSharedKeysInOnePass) {
    clsBook a, b;
    for (std::uint64_t key : {1, 4, 6, 9}) a.AddEntry(new clsBookEntry(key, 1, 0, 0));
    for (std::uint64_t key : {2, 4, 10}) b.AddEntry(new clsBookEntry(key, 0, 1, 2));
    const std::unique_ptr<clsBook> merged = clsBook::MergeBooks(a, b);
    ASSERT_NE(merged, nullptr);
    const std::map<std::uint64_t, Counters> expected = {
        {1, {1, 0, 0}}, {2, {0, 1, 2}}, {4, {1, 1, 2}},
        {6, {1, 0, 0}}, {9, {1, 0, 0}}, {10, {0, 1, 2}},
    };
    EXPECT_EQ(Contents(*merged), expected);
    EXPECT_EQ(a.Count(), 4);  // the sources stay as they were
    EXPECT_EQ(a[1]->wins_, 1);

    const clsBook empty;
    EXPECT_EQ(clsBook::MergeBooks(empty, empty)->Count(), 0);
    EXPECT_EQ(Contents(*clsBook::MergeBooks(empty, b)), Contents(b));
}
