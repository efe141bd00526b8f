#!/usr/bin/env python3
# make_engine_games.py
# Makes the PGN file of real engine games that book_bench reads: the Debian Stockfish against
# itself at short fixed node counts and varied strengths, from varied openings, with each move's
# score, depth and time as a comment, in standard algebraic notation (by pgn-extract). Made once
# and cached: the file is left where it is when it already exists.
#
#   make_engine_games.py [OUTPUT [GAMES [WORKERS]]]
#
# OUTPUT defaults to $VELMORA_BENCH_CACHE/engine_games.pgn (~/.cache/velmora without it),
# GAMES to 10000, WORKERS to 24 (each
# mostly waits for its engine). The games depend only on the seed of each game, not on timing.

import multiprocessing
import os
import random
import shutil
import subprocess
import sys
import tempfile

STOCKFISH = shutil.which("stockfish") or "/usr/games/stockfish"
PGN_EXTRACT = shutil.which("pgn-extract") or "/usr/games/pgn-extract"
MAX_PLIES = 400        # a longer game is stopped unfinished
RESIGN_CP = 1000       # a side this far behind ...
RESIGN_PLIES = 8       # ... for this many plies in a row resigns


def default_output():
    cache = os.environ.get("VELMORA_BENCH_CACHE") or os.path.join(
        os.path.expanduser("~"), ".cache", "velmora")
    return os.path.join(cache, "engine_games.pgn")


class Engine:
    """One Stockfish process spoken to over UCI."""

    def __init__(self):
        self.proc = subprocess.Popen([STOCKFISH], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     text=True, bufsize=1)
        self.send("uci")
        self.read_until("uciok")

    def send(self, line):
        self.proc.stdin.write(line + "\n")

    def read_until(self, prefix):
        lines = []
        while True:
            line = self.proc.stdout.readline()
            if not line:
                raise RuntimeError("stockfish ended")
            line = line.rstrip("\n")
            lines.append(line)
            if line.startswith(prefix):
                return lines

    def ready(self):
        self.send("isready")
        self.read_until("readyok")

    # One ply costs one exchange: the position, its description and the move asked for are
    # sent at once, the answers read after (on a loaded machine each wait for the engine costs
    # far more than its search).
    def ask(self, moves, skill, nodes):
        self.send("position startpos moves " + " ".join(moves))
        self.send("d")
        if nodes:
            self.send("setoption name Skill Level value %d" % skill)
            self.send("go nodes %d" % nodes)
        else:
            self.send("go perft 1")

    def state(self):
        """Key, halfmove clock, piece placement and whether the side to move is in check."""
        key = fen = ""
        for line in self.read_until("Checkers:"):
            if line.startswith("Fen: "):
                fen = line[5:]
            elif line.startswith("Key: "):
                key = line[5:]
        checkers = line[len("Checkers:"):].strip()
        fields = fen.split()
        return key, int(fields[4]), fields[0], bool(checkers)

    def legal_moves(self):
        lines = self.read_until("Nodes searched")
        return [l.split(":")[0] for l in lines if ":" in l and not l.startswith("Nodes")]

    def think(self):
        """Best move (None without one), score in centipawns from the mover's view, depth."""
        score, depth, mate = 0, 0, None
        for line in self.read_until("bestmove"):
            words = line.split()
            if words[0] == "info" and "score" in words:
                depth = int(words[words.index("depth") + 1])
                kind, value = words[words.index("score") + 1:words.index("score") + 3]
                if kind == "cp":
                    score, mate = int(value), None
                else:
                    mate = int(value)
                    score = 30000 - abs(mate) if mate > 0 else -30000 + abs(mate)
        best = words[1]
        return (None if best == "(none)" else best), score, depth, mate

    def quit(self):
        self.send("quit")
        self.proc.wait()


def insufficient(placement):
    pieces = [c for c in placement if c.isalpha() and c not in "kK"]
    return not pieces or (len(pieces) == 1 and pieces[0] in "nNbB")


def comment(score, depth, mate):
    if mate is not None:
        text = ("+M%d" if mate > 0 else "-M%d") % abs(mate)
    else:
        text = "%+.2f" % (score / 100)
    return "{%s/%d}" % (text, depth)


def play(engine, number, seed):
    rng = random.Random(seed)
    engine.send("ucinewgame")
    engine.ready()
    skill = [rng.randint(8, 20), rng.randint(8, 20)]
    nodes = [rng.randint(300, 1500), rng.randint(300, 1500)]
    moves, texts = [], []
    seen = {}
    result, reason = "*", "unterminated"
    behind = [0, 0]  # plies in a row each side has seen itself lost
    opening = rng.randint(2, 6)
    while True:
        side = len(moves) % 2
        book = len(moves) < opening
        engine.ask(moves, skill[side], 0 if book else nodes[side])
        key, clock, placement, check = engine.state()
        answer = engine.legal_moves() if book else engine.think()
        if book:
            move = rng.choice(answer) if answer else None
            note = "{book}"
        else:
            move, score, depth, mate = answer
            note = comment(score, depth, mate)
        # Mate and stalemate first: a mating move may also complete a repetition.
        if move is None:
            if check:
                result = "0-1" if side == 0 else "1-0"
                reason = ("Black" if side == 0 else "White") + " mates"
            else:
                result, reason = "1/2-1/2", "Draw by stalemate"
            break
        seen[key] = seen.get(key, 0) + 1
        if seen[key] >= 3:
            result, reason = "1/2-1/2", "Draw by 3-fold repetition"
            break
        if clock >= 100:
            result, reason = "1/2-1/2", "Draw by fifty moves rule"
            break
        if insufficient(placement):
            result, reason = "1/2-1/2", "Draw by insufficient mating material"
            break
        if len(moves) >= MAX_PLIES:
            break
        if not book:
            behind[side] = behind[side] + 1 if score <= -RESIGN_CP else 0
            if behind[side] >= RESIGN_PLIES:
                result = "0-1" if side == 0 else "1-0"
                reason = ("White" if side == 0 else "Black") + " resigns"
                break
        moves.append(move)
        texts.append((move, note))

    body = []
    for i, (move, note) in enumerate(texts):
        if i % 2 == 0:
            body.append("%d." % (i // 2 + 1))
        body.append(move)
        body.append(note)
    body.append("{%s}" % reason)
    body.append(result)
    tags = [("Event", "Engine games"), ("Site", "localhost"), ("Date", "2026.01.01"),
            ("Round", str(number + 1)), ("White", "Stockfish skill %d, %d nodes" % (skill[0], nodes[0])),
            ("Black", "Stockfish skill %d, %d nodes" % (skill[1], nodes[1])), ("Result", result),
            ("PlyCount", str(len(moves))), ("Termination", "adjudication" if "resigns" in reason
                                            else "normal" if result != "*" else "unterminated")]
    head = "".join('[%s "%s"]\n' % tag for tag in tags)
    return head + "\n" + " ".join(body) + "\n\n"


def worker(args):
    first, count, path = args
    engine = Engine()
    with open(path, "w") as out:
        for number in range(first, first + count):
            out.write(play(engine, number, 20260101 + number))
    engine.quit()
    return path


def main():
    output = sys.argv[1] if len(sys.argv) > 1 else default_output()
    games = int(sys.argv[2]) if len(sys.argv) > 2 else 10000
    workers = int(sys.argv[3]) if len(sys.argv) > 3 else 24
    if os.path.exists(output):
        print(output, "exists")
        return 0
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    with tempfile.TemporaryDirectory() as folder:
        share = (games + workers - 1) // workers
        jobs = [(w * share, min(share, games - w * share), os.path.join(folder, "%d.pgn" % w))
                for w in range(workers) if w * share < games]
        with multiprocessing.Pool(len(jobs)) as pool:
            parts = pool.map(worker, jobs)
        coordinates = os.path.join(folder, "all.pgn")
        with open(coordinates, "w") as out:
            for part in parts:
                with open(part) as f:
                    out.write(f.read())
        # Standard algebraic notation, written to a temporary beside the output, then renamed.
        temporary = output + ".part"
        subprocess.run([PGN_EXTRACT, "-s", "-o", temporary, coordinates],
                       check=True)
        os.replace(temporary, output)
    print(output)
    return 0


if __name__ == "__main__":
    sys.exit(main())
