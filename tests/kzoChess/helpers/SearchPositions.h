// SearchPositions.h
// Twenty middlegame and endgame positions: search_bench times the search on them, and the
// search tests pin the best move, score and node count the search finds in each.
#pragma once

inline constexpr const char* kSearchPositions[20] = {
    // Middlegames
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq -",
    "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - -",
    "rnbqkb1r/pp3ppp/4pn2/2pp4/2PP4/2N1PN2/PP3PPP/R1BQKB1R w KQkq -",
    "r2q1rk1/pp2bppp/2n1pn2/3p4/3P1B2/2PBPN2/PP1N1PPP/R2Q1RK1 b - -",
    "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 w - -",
    "2rq1rk1/pp1bppbp/3p1np1/4n3/3NP3/1BN1BP2/PPPQ2PP/2KR3R w - -",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -",
    "r1bqr1k1/pp1nbppp/2p2n2/3p2B1/3P4/2NBP3/PPQ1NPPP/R3K2R w KQ -",
    "3r1rk1/pp3ppp/2n1b3/q1pp4/8/P1PBPN2/2Q2PPP/R4RK1 w - -",
    "r2qk2r/pb1nbppp/1pn1p3/2ppP3/3P4/2PB1N2/PP1N1PPP/R1BQK2R w KQkq -",
    "rnb1k2r/ppp1qppp/3p1n2/4p3/1bP5/2N1PN2/PPQP1PPP/R1B1KB1R w KQkq -",
    // Endgames
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
    "8/8/4k3/3p4/3P4/4K3/8/8 w - -",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 b - -",
    "8/5pk1/6p1/3R4/7P/6P1/r4PK1/8 w - -",
    "8/8/1p3k2/p1p5/P1P2K2/1P6/8/8 w - -",
    "4r1k1/5ppp/8/8/2B5/8/5PPP/4R1K1 w - -",
    "8/3k4/8/2N5/8/8/4B3/4K3 w - -",
    "2r3k1/5pp1/7p/8/2R5/6P1/5P1P/6K1 w - -",
};
