#!/usr/bin/env bash
# check-ndebug-layout_test.sh: the NDEBUG layout check names each data member and virtual
# function that a public header declares under an NDEBUG conditional, in either branch, nested
# or through #elif, and passes a tree whose NDEBUG code stays in function bodies, in non-virtual
# member functions and in source files.
set -u
source "$(dirname "$0")/../support/script-check.sh"
use_check check-ndebug-layout.sh

mkdir -p "$tree"/{dorvbase/text,qvodbc,tavrile/fields,kzoChess/engine,tests/tavrile}
cat > "$tree/tavrile/fields/Store.h" <<'CODE'
#pragma once
#include <unordered_map>
class Store {
public:
    void* Allocate(int bytes);
private:
    char* next_ = nullptr;  // ok: in every build
#ifndef NDEBUG
    std::unordered_map<const void*, std::size_t> blockSizes_;  // debug: "{" sizes
#endif
};
CODE
cat > "$tree/kzoChess/engine/Side.h" <<'CODE'
#pragma once
struct Base {
    virtual ~Base();
};
struct Side : Base {
    int Count() const {
#ifndef NDEBUG
        int checked = 0;  // ok: a local of a body
#endif
        return 1;
    }
#ifdef NDEBUG
    void Fast();  // ok: not virtual
#else
    virtual void Check() const;
    void Audit() const override;
#endif
#if !defined(NDEBUG)
#if 1
    struct Trace {
        int depth_ = 0;
    };
#endif
    void (*hook_)(int) = nullptr;
#endif
};
CODE
cat > "$tree/dorvbase/text/Wide.h" <<'CODE'
#pragma once
namespace dorvbase {
template <class T>
class Wide {
    T value_{};
#if defined(WIDE_FAST)
    int fast_;
#elif !defined NDEBUG
    std::function<void(int)> onChange_;
#endif
};
}  // namespace dorvbase
CODE
# Allowed: a source file, a test, free functions and a body's assert.
cat > "$tree/qvodbc/Link.cpp" <<'CODE'
struct Link {
#ifndef NDEBUG
    int checks_ = 0;
#endif
};
CODE
cp "$tree/qvodbc/Link.cpp" "$tree/tests/tavrile/Link.h"
cat > "$tree/qvodbc/Link.h" <<'CODE'
#pragma once
#include <cassert>
#ifndef NDEBUG
void DumpLinks();
#endif
class Link {
public:
    int Open(int handle) {
        assert(handle > 0);
        return handle;
    }
};
CODE

expect_failure "members under NDEBUG" \
    'dorvbase/text/Wide.h:9: data member under an NDEBUG conditional: std::function<void(int)> onChange_' \
    'kzoChess/engine/Side.h:15: virtual function under an NDEBUG conditional: virtual void Check() const' \
    'kzoChess/engine/Side.h:16: virtual function under an NDEBUG conditional: void Audit() const override' \
    'kzoChess/engine/Side.h:21: data member under an NDEBUG conditional: int depth_ = 0' \
    'kzoChess/engine/Side.h:24: data member under an NDEBUG conditional: void (*hook_)(int) = nullptr' \
    'tavrile/fields/Store.h:9: data member under an NDEBUG conditional: std::unordered_map<const void*, std::size_t> blockSizes_' \
    'FAIL: 6 declaration(s) that change a class with NDEBUG'

rm "$tree/tavrile/fields/Store.h" "$tree/kzoChess/engine/Side.h" "$tree/dorvbase/text/Wide.h"
expect_pass "NDEBUG code outside class layouts"
