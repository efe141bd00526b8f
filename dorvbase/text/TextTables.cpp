// TextTables.cpp
// The XML entity pairs, built during static initialisation.
#include "dorvbase/text/TextTables.h"

#include "dorvbase/text/clsString.h"

namespace dorvbase {

const clsString xmlReplaces[10] = {
    "&", "&amp;", "'", "&apos;", "\"", "&quot;", "<", "&lt;", ">", "&gt;",
};

}  // namespace dorvbase
