#!/usr/bin/env bash
# Fails when a public header names NDEBUG. A class of such a header can change with the setting
# in ways no reader of declarations follows (a member under the conditional, or a macro, a
# constant or a base class chosen by it), so that a program built with the other setting than
# the library reads its objects wrongly; asserts in the headers' bodies stay, as <cassert>
# names NDEBUG for them. Public headers: public_headers of source-files.sh.
# Usage: check-ndebug-layout.sh [ROOT] (default: the project folder). One find and one grep.
set -euo pipefail
source "$(dirname "$0")/source-files.sh"
root=${1:-"$(dirname "$0")/.."}
cd "$root"
public_headers

found=$( ((${#files[@]} == 0)) || grep -HnwF NDEBUG "${files[@]}" || true)
if [[ -n $found ]]; then
    sed 's/^\([^:]*:[0-9]*\):/\1: NDEBUG in a public header: /' <<<"$found"
    echo "FAIL: $(wc -l <<<"$found") line(s) of public headers name NDEBUG"
    exit 1
fi
echo "PASS: no public header names NDEBUG"
