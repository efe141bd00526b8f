#!/usr/bin/env bash
# xboard_match.sh VELMORA WORKDIR
# The README's Two Machines example: one game of velmora (White) against the opponent its xboard
# line names (-scp), as it is, played by the real xboard in two-machines match mode under a
# private X server, with xboard's debug log kept in WORKDIR. Passes when the game ends by mate,
# draw, resignation, adjudication or the opponent's loss on time, with no illegal move, no
# protocol error and no loss on time by velmora, and the saved PGN holds the game. Exits 77
# (skipped) without xboard, Xvfb or the opponent.
set -u

velmora=$(realpath -e "$1") || { echo "FAIL: no program $1"; exit 1; }
work=$(realpath -m "$2")
readme=$(realpath "$(dirname "$0")/../../README.md")
opponent=$(grep -m 1 -- ' -scp ' "$readme" | sed 's/.* -scp \([^ ]*\).*/\1/')
[[ -n $opponent ]] || { echo "FAIL: no -scp opponent in $readme"; exit 1; }
xboard=/usr/games/xboard
xvfb=/usr/bin/Xvfb
for program in "$xboard" "$opponent" "$xvfb"; do
    if [[ ! -x $program ]]; then
        echo "skipped: $program is not installed (scripts/install-deps.sh installs it as root)"
        exit 77
    fi
done

fail() {
    echo "FAIL: $*"
    echo "--- PGN"; cat "$pgn" 2>/dev/null
    echo "--- end of the debug log"; tail -n 40 "$log" 2>/dev/null
    echo "--- X server"; cat "$work/xvfb.log" 2>/dev/null
    exit 1
}

rm -rf "$work"
mkdir -p "$work"
pgn=$work/game.pgn
log=$work/xboard-debug.log

# A private X server on a display it picks itself: it writes the number once it accepts
# connections. No xauth is needed: the server admits local clients.
"$xvfb" -displayfd 3 -nolisten tcp -screen 0 800x600x24 3> "$work/display" \
    > "$work/xvfb.log" 2>&1 &
xvfbPid=$!
trap 'kill "$xvfbPid" 2>/dev/null; wait "$xvfbPid" 2>/dev/null' EXIT
for ((tries = 0; tries < 300; ++tries)); do
    display=$(head -n 1 "$work/display")
    [[ -n $display ]] && break
    kill -0 "$xvfbPid" 2>/dev/null || fail "the X server did not start"
    sleep 0.1
done
[[ -n $display ]] || fail "the X server named no display within 30 seconds"

# Every path in full: xboard waits on an invisible error box for a program it cannot find.
# 30 seconds + 0.5 per move and side keep a loaded machine from costing velmora the game on
# time; a game still undecided after 100 moves is a draw, so it ends within about 3 minutes.
DISPLAY=:$display timeout 400 "$xboard" -noGUI \
    -fcp "$velmora" -fd "$work" -scp "$opponent" -sd "$work" \
    -mg 1 -tc 0:30 -inc 0.5 -xexit -autoCallFlag true -ponderNextMove false \
    -adjudicateDrawMoves 100 -popupExitMessage false -saveSettingsOnExit false \
    -sgf "$pgn" -debug -nameOfDebugFile "$log" > "$work/xboard.out" 2>&1
status=$?
[[ $status -eq 124 ]] && fail "xboard did not finish within 400 seconds"
[[ -s $pgn ]] || fail "no PGN saved (xboard exit status $status)"
[[ -s $log ]] || fail "no debug log"

# The game: a result, moves, and an ending by mate, draw, resignation or adjudication, or by
# the opponent (Black) running out of time.
result=$(sed -n 's/^\[Result "\(.*\)"\]/\1/p' "$pgn")
case $result in
    1-0 | 0-1 | 1/2-1/2) ;;
    *) fail "the game has no result: '$result'" ;;
esac
grep -q '^1\. ' "$pgn" || fail "the PGN holds no moves"
ending=$(grep -o '{[^{}]*} *\(1-0\|0-1\|1/2-1/2\)[[:space:]]*$' "$pgn" | tail -n 1)
echo "ending: $ending"
if [[ $ending != *"White wins on time"* ]]; then
    grep -qiE 'time|flag|forfeit|illegal|disconnect|crash|exit' <<<"$ending" &&
        fail "the game did not end by mate, draw, resignation or adjudication: $ending"
    grep -qiE 'mate|resign|draw|stalemate|repetition|material|50|rule|long game' <<<"$ending" ||
        fail "unexpected ending: $ending"
fi

# The conversation: velmora moved, never sent an illegal move or an error (other than for
# "random", a command it does not know), and xboard did not complain about it.
grep -q '^[0-9]* <first : move ' "$log" || fail "velmora never moved"
grep -n '^[0-9]* <first : Illegal move' "$log" && fail "velmora refused a move of xboard"
grep -n '^[0-9]* <first : Error' "$log" | grep -v 'unknown command): random$' &&
    fail "velmora reported an error"
grep -niE "illegal move|protocol|Black wins on time|White's flag fell|both flags fell" "$log" |
    grep -v ' <second: ' && fail "xboard reported a fault"
echo "PASS: $result $ending"
exit 0
