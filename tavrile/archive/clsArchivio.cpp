// clsArchivio.cpp
// Construction with the two first users, the system variables, the log and the answers of
// the handle facade.
#include "tavrile/archive/clsArchivio.h"

#include <memory>

namespace tavrile {

using dorvbase::clsString;

clsArchivio::clsArchivio() {
    Initialize();
}

// The users go before the log; every user is a parser that may still call the archive.
clsArchivio::~clsArchivio() {
    currentUser_ = nullptr;
    mainUser_ = nullptr;
    users_.Clear(true, false);
}

int clsArchivio::Initialize() {
    users_.Clear(true, false);
    mainUser_ = nullptr;
    currentUser_ = nullptr;
    // User 0 is made while no user is current, so its system variables come after.
    auto main = std::make_unique<clsUser>(this, 0);
    if (users_.Add(main.get(), -1) < 0) return 1;
    mainUser_ = main.release();
    currentUser_ = mainUser_;
    LoadSysVars();
    AddUser();
    return 1;
}

int clsArchivio::AddUser() {
    auto user = std::make_unique<clsUser>(this, users_.Count());
    const int index = users_.Add(user.get(), -1);
    if (index < 0) return -1;
    currentUser_ = user.release();
    LoadSysVars();
    return index;
}

int clsArchivio::LoadSysVars() {
    if (!currentUser_) return 0;
    currentUser_->AggiungiSysVar("CR", "\r");
    currentUser_->AggiungiSysVar("LF", "\n");
    currentUser_->AggiungiSysVar("CRLF", "\r\n");
    currentUser_->AggiungiSysVar("TAB", "\t");
    currentUser_->AggiungiSysVar("NULL", clsString());
    const int handle = SqlQuery("select * from ZSYSVARS order by Name", clsString(), false);
    for (bool row = !SqlEof(handle); row; row = SqlNext(handle) >= 0)
        currentUser_->AggiungiSysVar(SqlGetTextFieldByColumn(handle, 0, -1),
                                     SqlGetTextFieldByColumn(handle, 1, -1));
    SqlClose(handle);
    return 1;
}

// ---------------------------------------------------------------- log

void clsArchivio::Log(const clsString& line) {
    if (log_.Count() > kLogLimit) log_.Remove(0, true);
    log_.cAdd(line, 1);
    (void)log_.SaveToFile(kLogFile, "\r\n", true);  // unwritable: the line stays in memory
}

// ---------------------------------------------------------------- query handles

int clsArchivio::SqlQuery(const clsString&, const clsString&, bool) {
    return -1;
}

int clsArchivio::SqlClose(int) {
    return 0;
}

int clsArchivio::SqlNext(int) {
    return -1;
}

bool clsArchivio::SqlEof(int) const {
    return true;
}

clsString clsArchivio::SqlGetTextFieldByName(int, const clsString&, int) const {
    return clsString();
}

clsString clsArchivio::SqlGetTextFieldByColumn(int, int, int) const {
    return clsString();
}

}  // namespace tavrile
