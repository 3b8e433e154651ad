#pragma once

namespace eng::testing {
class Driver;
}

// Plays `games` whole classic games through the real screens, headless: the
// classic screen opened at start, tray tiles dragged onto free cells until
// the board is full, the game-over screen's replay, the next game. Prints
// what it played and the resident memory after each game, summed up (p50,
// p99, max, and p99 over p50 after the first games). 0 when every game was
// played to its end; 1 (with a line saying where) when one got stuck.
int playSoak(eng::testing::Driver& driver, int games);
