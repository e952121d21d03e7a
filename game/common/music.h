// A game's music from its setup: `bckgmusic` while playing (looped), `finalmusic` once solved.
//
// music_start at a game start, music_restart at Scramble (the background music from the start, or silence
// when there is none), music_solved at the solve, music_end when the game ends. The congratulations
// window's OK calls music_after_completion (message.cpp).
#pragma once

void music_start(void);
void music_restart(void);
void music_solved(void);
void music_end(void);
void music_after_completion(void);   // the final music stops, the background music starts over
