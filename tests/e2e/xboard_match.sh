#!/usr/bin/env bash
# xboard_match.sh VELMORA WORKDIR
# One short game of velmora (White) against fairymax, played by the real xboard in two-machines
# match mode under a private X server, with xboard's debug log kept in WORKDIR. Passes when the
# game ends by mate, draw or resignation, with no illegal move, no protocol error and no loss
# on time by velmora, and the saved PGN holds the game. Exits 77 (skipped) without xboard.
set -u

velmora=$(realpath -e "$1") || { echo "FAIL: no program $1"; exit 1; }
work=$(realpath -m "$2")
xboard=/usr/games/xboard
fairymax=/usr/games/fairymax
xvfb_run=/usr/bin/xvfb-run
for program in "$xboard" "$fairymax" "$xvfb_run" /usr/bin/Xvfb; do
    if [[ ! -x $program ]]; then
        echo "skipped: $program is not installed (scripts/install-deps.sh installs it as root)"
        exit 77
    fi
done

fail() {
    echo "FAIL: $*"
    echo "--- PGN"; cat "$pgn" 2>/dev/null
    echo "--- end of the debug log"; tail -n 40 "$log" 2>/dev/null
    exit 1
}

rm -rf "$work"
mkdir -p "$work"
pgn=$work/game.pgn
log=$work/xboard-debug.log

# Every path in full: xboard waits on an invisible error box for a program it cannot find.
# 15 seconds + 0.1 per move and side keep the game within about half a minute.
timeout 100 "$xvfb_run" -a "$xboard" -noGUI \
    -fcp "$velmora" -fd "$work" -scp "$fairymax" -sd "$work" \
    -mg 1 -tc 0:15 -inc 0.1 -xexit -autoCallFlag true -ponderNextMove false \
    -popupExitMessage false -saveSettingsOnExit false \
    -sgf "$pgn" -debug -nameOfDebugFile "$log" > "$work/xboard.out" 2>&1
status=$?
[[ $status -eq 124 ]] && fail "xboard did not finish within 100 seconds"
[[ -s $pgn ]] || fail "no PGN saved (xboard exit status $status)"
[[ -s $log ]] || fail "no debug log"

# The game: a result, moves, and an ending by mate, draw or resignation.
result=$(sed -n 's/^\[Result "\(.*\)"\]/\1/p' "$pgn")
case $result in
    1-0 | 0-1 | 1/2-1/2) ;;
    *) fail "the game has no result: '$result'" ;;
esac
grep -q '^1\. ' "$pgn" || fail "the PGN holds no moves"
ending=$(grep -o '{[^{}]*} *\(1-0\|0-1\|1/2-1/2\)[[:space:]]*$' "$pgn" | tail -n 1)
echo "ending: $ending"
if grep -qiE 'time|flag|forfeit|illegal|disconnect|crash|exit' <<<"$ending"; then
    fail "the game did not end by mate, draw or resignation: $ending"
fi
grep -qiE 'mate|resign|draw|stalemate|repetition|material|50|rule' <<<"$ending" ||
    fail "unexpected ending: $ending"

# The conversation: velmora moved, never sent an illegal move or an error (other than for
# "random", a command it does not know), and xboard did not complain about it.
grep -q '^[0-9]* <first : move ' "$log" || fail "velmora never moved"
grep -n '^[0-9]* <first : Illegal move' "$log" && fail "velmora refused a move of xboard"
grep -n '^[0-9]* <first : Error' "$log" | grep -v 'unknown command): random$' &&
    fail "velmora reported an error"
grep -niE 'illegal move|protocol|wins on time|flag fell' "$log" | grep -v ' <second: ' &&
    fail "xboard reported a fault"
echo "PASS: $result $ending"
exit 0
