#!/usr/bin/env bash
# Fails when a public header declares a data member or a virtual function of a class inside an
# NDEBUG conditional (#ifdef NDEBUG, #ifndef NDEBUG, #if !defined(NDEBUG), an #elif naming it,
# and whatever is nested in one, in either branch): such a class has another layout or virtual
# table in a program built with the other setting than the library, which then reads it wrongly.
# A declaration is caught when any of its text lies in the conditional. Asserts and other code
# in function bodies are not declarations and pass. Public headers: every .h of the libraries.
# Usage: check-ndebug-layout.sh [ROOT] (default: the project folder). One find and one awk pass.
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"

folders=()
for folder in dorvbase qvodbc tavrile kzoChess; do
    [[ -d $folder ]] && folders+=("$folder")
done
files=()
if ((${#folders[@]} > 0)); then
    while IFS= read -r file; do
        files+=("$file")
    done < <(find "${folders[@]}" -type f -name '*.h' | LC_ALL=C sort)
fi

((${#files[@]} == 0)) || awk '
BEGIN {
    WORD = "[A-Za-z0-9_]"
    # What a brace opens: a class body (whose declarations are checked) or a namespace; any
    # other brace opens a function body, an initializer or an enum, whose text is no member.
    CLASS = "(^|[^A-Za-z0-9_])(class|struct|union)([^A-Za-z0-9_]|$)"
    NAMESPACE = "(^|[^A-Za-z0-9_])(namespace|extern)([^A-Za-z0-9_]|$)"
    ENUM = "(^|[^A-Za-z0-9_])enum([^A-Za-z0-9_]|$)"
    VIRTUAL = "(^|[^A-Za-z0-9_])(virtual|override|final)([^A-Za-z0-9_]|$)"
}

function reset_file() {
    depth = 0; conditionals = 0; in_block = 0; continued = 0
    reset_statement()
}

function reset_statement() {
    statement = ""; statement_line = 0; statement_ndebug = 0
}

function in_ndebug(    i) {
    for (i = 1; i <= conditionals; i++) if (ndebug[i]) return 1
    return 0
}

# The statement text without template arguments, so that the parentheses of a function type
# argument (std::function<void(int)>) do not make a member look like a function.
function without_templates(s) {
    while (gsub(/<[^<>]*>/, "", s)) {}
    return s
}

# A statement of a class body ends (at ";" or at a function body): a fault when it declares a
# data member or a virtual function and some of it lies in an NDEBUG conditional.
function check_statement(    s, plain) {
    s = statement
    gsub(/[ \t]+/, " ", s); sub(/^ /, "", s); sub(/ $/, "", s)
    if (s == "" || !statement_ndebug) return
    if (s ~ VIRTUAL) { fault("virtual function", s); return }
    if (s ~ /^(using|typedef|friend|static_assert|template)([^A-Za-z0-9_]|$)/) return
    if (s ~ /^(class|struct|union|enum)( class| struct)? [A-Za-z_][A-Za-z0-9_:]*( : .*)?$/) return
    plain = without_templates(s)
    if (plain ~ /(^|[^A-Za-z0-9_])operator([^A-Za-z0-9_]|$)/) return
    sub(/=.*/, "", plain)  # an initializer
    if (plain !~ /\(/ || plain ~ /\([ \t]*[*&]/) fault("data member", s)
}

function fault(what, text) {
    print FILENAME ":" statement_line ": " what " under an NDEBUG conditional: " text
    faults++
}

# Preprocessor lines: only the conditionals count.
function directive(line,    word) {
    word = line
    sub(/^[ \t]*#[ \t]*/, "", word)
    sub(/[^A-Za-z].*/, "", word)
    if (word ~ /^if(def|ndef)?$/) {
        ndebug[++conditionals] = line ~ ("(^|[^A-Za-z0-9_])NDEBUG([^A-Za-z0-9_]|$)")
    } else if (word == "elif" || word == "elifdef" || word == "elifndef") {
        if (line ~ ("(^|[^A-Za-z0-9_])NDEBUG([^A-Za-z0-9_]|$)")) ndebug[conditionals] = 1
    } else if (word == "endif" && conditionals > 0) {
        conditionals--
    }
}

# Text that belongs to the statement of the current scope (class and namespace scopes only).
function add_text(s) {
    if (depth > 0 && kind[depth] == "other") return
    if (s ~ /[^ \t]/) {
        if (statement_line == 0) statement_line = FNR
        if (in_ndebug()) statement_ndebug = 1
    }
    statement = statement s
}

# Code outside comments and literals: braces open scopes, ";" ends statements, and an access
# label ends nothing but is no declaration.
function scan_code(s,    c, i, before, head) {
    while (s != "") {
        if (in_block) {
            i = index(s, "*/")
            if (i == 0) return
            s = substr(s, i + 2); in_block = 0
            continue
        }
        if (!match(s, /[{};:"'\''\/]/)) { add_text(s); return }
        add_text(substr(s, 1, RSTART - 1))
        c = substr(s, RSTART, 1)
        before = RSTART > 1 ? substr(s, RSTART - 1, 1) : ""
        s = substr(s, RSTART + 1)
        if (c == "/") {
            if (substr(s, 1, 1) == "/") return
            if (substr(s, 1, 1) == "*") { in_block = 1; s = substr(s, 2) }
            else add_text("/")
        } else if (c == "\"") {
            if (match(s, /^([^"\\]|\\.)*"/)) s = substr(s, RLENGTH + 1)
            else return
            add_text("\"\"")
        } else if (c == "'\''") {
            if (before ~ /[0-9A-Fa-f]/ && substr(s, 1, 1) ~ /[0-9A-Fa-f]/) continue
            if (match(s, /^([^'\''\\]|\\.)*'\''/)) s = substr(s, RLENGTH + 1)
            else return
            add_text("'\'''\''")
        } else if (c == ":") {
            if (substr(s, 1, 1) == ":") { add_text("::"); s = substr(s, 2); continue }
            head = statement
            gsub(/[ \t]/, "", head)
            if (head ~ /^(public|protected|private)$/) reset_statement()
            else add_text(":")
        } else if (c == "{") {
            if (depth > 0 && kind[depth] == "other") {
                kind[++depth] = "other"
                continue
            }
            head = without_templates(statement)
            if (head ~ ENUM) {
                # Its enumerators are no members; a member may follow the closing brace.
                kind[++depth] = "other"
                reset_statement()
            } else if (head ~ /\(/ || !(head ~ CLASS || head ~ NAMESPACE)) {
                # A function body ends its declaration; an initializer belongs to it.
                if (depth > 0 && kind[depth] == "class" && head ~ /\(/) {
                    check_statement(); reset_statement()
                }
                kind[++depth] = "other"
            } else {
                kind[++depth] = head ~ CLASS ? "class" : "namespace"
                reset_statement()
            }
        } else if (c == "}") {
            if (depth > 0 && kind[depth--] != "other") reset_statement()
        } else if (c == ";") {
            if (depth > 0 && kind[depth] == "other") continue
            if (depth > 0 && kind[depth] == "class") check_statement()
            reset_statement()
        }
    }
}

FNR == 1 { reset_file() }
{
    if (in_block) { scan_code($0); add_text(" "); next }
    if (continued || $0 ~ /^[ \t]*#/) {
        if (!continued) directive($0)
        continued = $0 ~ /\\$/
        next
    }
    scan_code($0)
    add_text(" ")
}
END {
    if (faults > 0) {
        print "FAIL: " faults " declaration(s) that change a class with NDEBUG"
        exit 1
    }
    print "PASS: no class of a public header changes with NDEBUG"
}' "${files[@]}"
