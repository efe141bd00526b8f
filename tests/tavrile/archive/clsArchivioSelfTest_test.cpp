// Tests of the run-time self-test: its lines through sfout, and the single report line of a
// failed check.
#include <gtest/gtest.h>

#include <string>

#include "support/CoutCapture.h"
#include "tavrile/archive/clsArchivio.h"

using tavrile::clsArchivio;

TEST(clsArchivioSelfTest, PassesAndSaysSo) {
    clsArchivio archive;
    CoutCapture capture;
    EXPECT_TRUE(archive.RunTimeTest());
    EXPECT_EQ(capture.text(), "run-time test...\nrun-time test ok\n");
}

TEST(clsArchivioSelfTest, WithoutCurrentUserFailsAtTheFirstFormula) {
    clsArchivio archive;
    ASSERT_FALSE(archive.SetUser(99));  // no current user
    CoutCapture capture;
    EXPECT_FALSE(archive.RunTimeTest());
    EXPECT_EQ(capture.text(),
              "run-time test...\n"
              "run-time test failed: formula 12*-4: expected -48 got \n");
}
