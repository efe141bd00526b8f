#include <gtest/gtest.h>

#include "tavrile/archive/clsArchivio.h"

using dorvbase::clsString;

TEST(clsParser, Smoke) {
    tavrile::clsArchivio archive;
    tavrile::clsParser& parser = *archive.GetCurrentUser();
    EXPECT_EQ(std::string(parser.RisolviStringa("(1*(2*(3/(4+2)+6)+7)+8)*9.4", false, false)), "263.2");
}
