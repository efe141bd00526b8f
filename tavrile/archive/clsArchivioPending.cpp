// clsArchivioPending.cpp
// Stand-ins for the system-table members until they land.
#include "tavrile/archive/clsArchivio.h"

namespace tavrile {

// Gives fixed results for the system-table members: CreateSystemTables only marks the archive
// modified, LoadSubsts and RemoveTable return 1, AddFolder returns -1, GetOption returns an empty
// string, and the rest do nothing.
void clsArchivio::CreateSystemTables() { modified_ = true; }
void clsArchivio::LoadOptions() {}
int clsArchivio::LoadSubsts() { return 1; }
dorvbase::clsString clsArchivio::GetOption(const dorvbase::clsString&) { return {}; }
void clsArchivio::SetOption(const dorvbase::clsString&, const dorvbase::clsString&, bool) {}
int clsArchivio::RemoveTable(const dorvbase::clsString&, bool) { return 1; }
int clsArchivio::AddFolder(const dorvbase::clsString&, int, int) { return -1; }
void clsArchivio::CreateFileTable() {}

}  // namespace tavrile
