# source-files.sh: sourced by the tree checks. The libraries from the bottom up, and the file
# lists the checks read, so that every check sees the same files.

libraries=(dorvbase qvodbc tavrile kzoChess)

# Sets files to the files under the arguments before "--" (folders of the current folder;
# missing ones are skipped) whose names match a pattern after it, in byte order.
find_files() {
    local folders=() names=() file
    while (($# > 0)) && [[ $1 != -- ]]; do
        [[ -d $1 ]] && folders+=("$1")
        shift
    done
    shift
    for file; do
        ((${#names[@]} == 0)) || names+=(-o)
        names+=(-name "$file")
    done
    files=()
    ((${#folders[@]} > 0)) || return 0
    while IFS= read -r file; do
        files+=("$file")
    done < <(find "${folders[@]}" -type f \( "${names[@]}" \) | LC_ALL=C sort)
}

# The headers a program built on the libraries includes: every .h of the libraries.
public_headers() {
    find_files "${libraries[@]}" -- '*.h'
}

# The code the project writes: every .h and .cpp of the libraries, the tests and benchmarks.
source_files() {
    find_files "${libraries[@]}" tests bench -- '*.h' '*.cpp'
}
