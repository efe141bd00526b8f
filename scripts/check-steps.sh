#!/usr/bin/env bash
# Fails when the numbered step comments of a function do not count 1, 2, 3.
# A step is a line comment that opens with a number and a dot ("// 2. The moves", "// Step 5.
# Null move"), or such a number after ";", ",", "." or "and" and before words ("// 1. Sort;
# 2. merge"); a comment line that goes on with the sentence above opens with no step.
# Sub-steps ("// a.", "// b.") count the same way within their step.
# Rule: within a function the steps run 1, 2, 3, ... in file order, each in its own words: a
# first step other than 1, a gap, a repeat or a step back is a fault, and so is a range
# ("2.-3.", "2-4.", "d.-e.") or a pair ("1, 2.", "1. and 2.") wherever it stands. A function
# is a top-level brace pair that opens no namespace, class, struct, union or enum, with the
# comments above it; braces in strings, character literals and comments do not count.
# Files: source_files of source-files.sh.
# Usage: check-steps.sh [ROOT] (default: the project folder). One find and one awk pass.
set -euo pipefail
source "$(dirname "$0")/source-files.sh"
root=${1:-"$(dirname "$0")/.."}
cd "$root"
source_files

((${#files[@]} == 0)) || awk '
BEGIN {
    STEP = "(Step )?[0-9]+(\\.?( ?-+ ?|, ?| and | & )[0-9]+)?\\."
    SUBSTEP = "[a-z](\\.?( ?-+ ?|, ?| and | & )[a-z])?\\."
    INLINE = "([;.,]| and) +" STEP " [A-Za-z]"  # a step after a separator, then its words
    LETTERS = "abcdefghijklmnopqrstuvwxyz"
    # What a top-level brace opens when it opens no function.
    TYPE = "(^|[^A-Za-z0-9_])(namespace|class|struct|union|enum|extern)([^A-Za-z0-9_]|$)"
}

function reset_file() {
    depth = 0; counted = 0; head = ""; in_block = 0; raw_end = ""; open = 0
    last = 0; letter = 0
}

# The steps of one comment line. A line that goes on with the sentence of the line above opens
# with no step; steps after a separator stand in any line.
function check_comment(text,    s, pattern) {
    s = text
    sub(/^[ \t]*\/\/+[ \t]*/, "", s)
    if (!open && match(s, "^" SUBSTEP "( |$)")) lettered(substr(s, 1, RLENGTH), text)
    pattern = open ? INLINE : "^" STEP "( |$)"
    while (match(s, pattern)) {
        numbered(substr(s, RSTART, RLENGTH), text)
        s = substr(s, RSTART + RLENGTH)
        pattern = INLINE
    }
    open = s !~ /(^|[.:;!?])[ \t]*$/
}

function numbered(token, text,    n, parts, nums, i, k, a, b) {
    sub(/^[;., ]*(and )?(Step )?/, "", token)
    n = split(token, parts, /[^0-9]+/)
    k = 0
    for (i = 1; i <= n; i++) if (parts[i] != "") nums[++k] = parts[i] + 0
    a = nums[1]; b = nums[k]
    if (k > 1)
        fault((token ~ /-/ ? "range of steps " a "-" b : "pair of steps " a ", " b), text)
    else if (a != last + 1)
        fault((last == 0 ? "first step is " a : "step " a " after step " last), text)
    last = b; letter = 0
}

# Sub-steps a., b., c. count within their step as steps do within the function.
function lettered(token, text,    a, b) {
    sub(/ $/, "", token)
    a = substr(token, 1, 1); b = substr(token, length(token) - 1, 1)
    if (a != b)
        fault((token ~ /-/ ? "range of sub-steps " a "-" b : "pair of sub-steps " a ", " b), text)
    else if (index(LETTERS, a) != letter + 1)
        fault((letter == 0 ? "first sub-step is " a : \
               "sub-step " a " after sub-step " substr(LETTERS, letter, 1)), text)
    letter = index(LETTERS, b)
}

function fault(what, text) {
    sub(/^[ \t]+/, "", text)
    print FILENAME ":" FNR ": " what ": " text
    faults++
}

# Code outside comments, strings and literals: braces open and close functions.
function scan_code(s,    c, i, before) {
    while (s != "") {
        if (raw_end != "") {
            i = index(s, raw_end)
            if (i == 0) return
            s = substr(s, i + length(raw_end)); raw_end = ""
            continue
        }
        if (in_block) {
            i = index(s, "*/")
            if (i == 0) return
            s = substr(s, i + 2); in_block = 0
            continue
        }
        if (!match(s, /[{};"'\''\/]/)) { if (counted == 0) head = head " " s; return }
        if (counted == 0) head = head " " substr(s, 1, RSTART - 1)
        c = substr(s, RSTART, 1)
        before = RSTART > 1 ? substr(s, RSTART - 1, 1) : ""
        s = substr(s, RSTART + 1)
        if (c == "/") {
            if (substr(s, 1, 1) == "/") return
            if (substr(s, 1, 1) == "*") { in_block = 1; s = substr(s, 2) }
        } else if (c == "\"") {
            if (before == "R" && match(s, /^[^( ]*\(/)) {
                raw_end = ")" substr(s, 1, RLENGTH - 1) "\""
                s = substr(s, RLENGTH + 1)
            } else if (match(s, /^([^"\\]|\\.)*"/)) {
                s = substr(s, RLENGTH + 1)
            } else {
                return
            }
        } else if (c == "'\''") {
            if (before ~ /[0-9A-Fa-f]/ && substr(s, 1, 1) ~ /[0-9A-Fa-f]/) continue
            if (match(s, /^([^'\''\\]|\\.)*'\''/)) s = substr(s, RLENGTH + 1)
            else return
        } else if (c == "{") {
            kind[++depth] = counted > 0 || head !~ TYPE || head ~ /\(/
            counted += kind[depth]
            head = ""
        } else if (c == "}") {
            if (depth > 0) {
                counted -= kind[depth--]
                if (counted == 0 && kind[depth + 1]) last = letter = 0
            }
            head = ""
        } else if (c == ";") {
            if (counted == 0) head = ""
        }
    }
}

FNR == 1 { reset_file() }
{
    if (raw_end == "" && !in_block) {
        if ($0 ~ /^[ \t]*\/\//) { check_comment($0); next }
        open = 0
        if ($0 ~ /^[ \t]*#/) next
    }
    scan_code($0)
}
END {
    if (faults > 0) {
        print "FAIL: " faults " numbered step comment(s) out of the order 1, 2, 3"
        exit 1
    }
    print "PASS: every function numbers its steps 1, 2, 3 in order"
}' "${files[@]}"
