// TextTables.cpp
// The XML entity pairs, built during static initialisation.
#include "dorvbase/TextTables.h"

#include "dorvbase/clsString.h"

namespace dorvbase {

const clsString xmlReplaces[10] = {
    "&", "&amp;", "'", "&apos;", "\"", "&quot;", "<", "&lt;", ">", "&gt;",
};

}  // namespace dorvbase
