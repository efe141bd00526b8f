// clsRowSetJoin.cpp
// Joins: the select with joins (the first table's select, then each "left", "right" or
// "inner" join of the from clause, then where and order by over the joined rows) and the
// sort-merge Join that combines this row set with another table's rows on key fields.
#include <climits>
#include <memory>
#include <utility>
#include <vector>

#include "tavrile/archive/clsArchivio.h"
#include "tavrile/rowsets/QueryClauses.h"
#include "tavrile/rowsets/clsRowSet.h"

namespace tavrile {

using dorvbase::clsCStrings;
using dorvbase::clsString;

namespace {

// The join type of a word, 0 for any other word.
int JoinType(const clsString& word) {
    if (word == "left") return clsRowSet::jLeft;
    if (word == "right") return clsRowSet::jRight;
    if (word == "inner") return clsRowSet::jInner;
    return 0;
}

// The key pairs of a condition "A.x=B.y A.z=B.w": the left fields and the right fields, each
// joined by ",". Reading stops at a pair with an empty side.
void ReadKeyPairs(const clsString& condition, clsString& lefts, clsString& rights) {
    int pos = 0;
    while (pos < condition.Length()) {
        const int equals = condition.FindChar('=', pos);
        if (equals < 0) return;
        int end = condition.FindChar(' ', equals + 1);
        if (end < 0) end = condition.Length();
        clsString left = condition.xMid(pos, equals - pos);
        clsString right = condition.xMid(equals + 1, end - equals - 1);
        left.Trim();
        right.Trim();
        if (left.IsEmpty() || right.IsEmpty()) return;
        lefts.Append(left, ",");
        rights.Append(right, ",");
        pos = end + 1;
    }
}

}  // namespace

// ---------------------------------------------------------------- select with joins

int clsRowSet::SelectWithJoins(const clsString& table, const clsString& joinText,
                               const dorvbase::clsStrings& clauses, bool deleteMode,
                               bool firstOnly) {
    // The first table alone; having filters it and names its columns unprefixed.
    const clsString selectList = Clause(clauses, "select ");
    const clsString having = Clause(clauses, "having ");
    dorvbase::clsStrings first;
    first.AddString(clsString("select "), selectList, false, false);
    first.AddString(clsString("from "), table, false, false);
    if (!having.IsEmpty()) first.AddString(clsString("where "), having, false, false);
    const int n = Select(first, deleteMode, firstOnly);

    // The joins, word by word: [left|right|inner] [join] Table on L=R L=R ...
    if (n > 0) {
        tableInfo_.AddPrefix(table + ".");
        clsCStrings words;
        words.SetText(joinText, ' ', true);
        const auto word = [&](int i) { return i < words.Count() ? *words[i] : clsString(); };
        for (int i = 0; i < words.Count();) {
            const int type = JoinType(word(i++));
            if (type == 0) continue;
            if (word(i) == "join") ++i;
            const clsString joined = word(i++);
            if (word(i++) != "on") return -3;
            clsString condition;
            while (i < words.Count() && JoinType(word(i)) == 0) condition.Append(word(i++), " ");
            clsString lefts;
            clsString rights;
            ReadKeyPairs(condition, lefts, rights);
            if (Join(static_cast<jType>(type), selectList, lefts, rights, joined) < 0) {
                Clear();
                return -1;
            }
        }
    }
    // Where and order by name the prefixed columns; their failures leave the rows as
    // they are.
    AddFiltered(Clause(clauses, "where "), deleteMode, firstOnly, true);
    Sort(Clause(clauses, "order by "));
    return rows_.Count();
}

// ---------------------------------------------------------------- join

int clsRowSet::Join(jType type, const clsString& selectList, const clsString& leftFields,
                    const clsString& rightFields, const clsString& table) {
    // The key lists, this row set in key order, the joined table's rows in key order.
    clsCStrings lefts;
    clsCStrings rights;
    const clsString prefix = table + ".";
    int handle = -1;
    try {
        lefts.SetText(leftFields, ',', true);
        rights.SetText(rightFields, ',', true);
        if (lefts.Count() != rights.Count() || !Sort(leftFields)) {
            Clear();
            return -1;
        }
        handle = archive_->SqlQuery("select " + selectList.Replace(prefix, clsString::sEmpty) +
                                        " from " + table + " order by " +
                                        rightFields.Replace(prefix, clsString::sEmpty),
                                    clsString::sEmpty, false);
    } catch (...) {
        Clear();
        return -1;
    }

    try {
        clsRowSet* right = archive_->GetRowSet(handle);
        if (!right) {
            Clear();
            archive_->SqlClose(handle);
            First();
            return 0;
        }
        // The joined table's columns get its prefix.
        right->tableInfo_.AddPrefix(prefix);
        // This row set's rows aside, owned by the list.
        DetachProxies(nullptr);
        std::vector<std::unique_ptr<clsRow>> left;
        left.reserve(static_cast<std::size_t>(rows_.Count()));
        for (int slot = 0; slot < rows_.Count(); ++slot)
            if (clsRow* row = rows_.GetItem(slot)) left.emplace_back(row);
        rows_.Clear(false, false);
        // The joined columns after this row set's own.
        const int leftColumns = GetFieldsCount();
        for (int column = 0; column < right->GetFieldsCount(); ++column)
            AddField(right->GetFieldName(column), right->GetFieldTypeByColumn(column),
                     clsString::sEmpty, false);
        // The key columns on both sides.
        std::vector<std::pair<int, int>> keys;
        for (int k = 0; k < lefts.Count(); ++k) {
            const int l = GetLocalFieldColumn(*lefts[k]);
            const int r = right->GetLocalFieldColumn(*rights[k]);
            if (l < 0 || r < 0) {
                Clear();
                archive_->SqlClose(handle);
                return 0;
            }
            keys.emplace_back(l, r);
        }
        // Merge: both sides are in key order, so each run of equal keys on the other side
        // is read again only for rows with the same key.
        std::vector<const clsRow*> others;
        for (int slot = 0; slot < right->rows_.Count(); ++slot)
            if (const clsRow* row = right->rows_.GetItem(slot)) others.push_back(row);
        const auto compare = [&keys](const clsRow* l, const clsRow* r) {
            for (const auto& [lk, rk] : keys)
                if (const int c = l->CompareFields(lk, r, rk)) return c;
            return 0;
        };
        // Each pair of rows that meet, or a row that meets none where the type keeps it.
        const auto merge = [&](const auto& emit) {
            std::size_t start = 0;
            if (type == jRight) {
                for (const clsRow* r : others) {
                    while (start < left.size() && compare(left[start].get(), r) < 0) ++start;
                    std::size_t k = start;
                    for (; k < left.size() && compare(left[k].get(), r) == 0; ++k)
                        emit(left[k].get(), r);
                    if (k == start) emit(nullptr, r);
                }
            } else {
                for (const auto& l : left) {
                    while (start < others.size() && compare(l.get(), others[start]) > 0) ++start;
                    std::size_t k = start;
                    for (; k < others.size() && compare(l.get(), others[k]) == 0; ++k)
                        emit(l.get(), others[k]);
                    if (k == start && type == jLeft) emit(l.get(), nullptr);
                }
            }
        };
        // The result's slots are made once: the rows are counted first.
        std::size_t results = 0;
        merge([&results](const clsRow*, const clsRow*) { ++results; });
        if (results > static_cast<std::size_t>(INT_MAX) || !rows_.Resize(static_cast<int>(results)))
            throw "not enough memory";
        merge([&](const clsRow* l, const clsRow* r) {
            clsRow* row = NewResultRow();
            if (!row) throw "not enough memory";
            if (l) row->CopyFrom(l, 0, false);
            if (r) row->CopyFrom(r, leftColumns, false);
        });
        // The rows set aside go with the list.
        archive_->SqlClose(handle);
        First();
        return rows_.Count();
    } catch (...) {
        Clear();
        archive_->SqlClose(handle);
        return 0;
    }
}

}  // namespace tavrile
