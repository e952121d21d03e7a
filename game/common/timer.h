// The solving timer: whole seconds a game has been played, counted from the platform clock.
//
// A game calls timer_start when a game begins, timer_add at the solve (the time so far is kept and counting
// goes on from there) and at the end of an unsolved game; timer_seconds is what the completion window shows.
#pragma once

void timer_start(void);         // 0 seconds, counting from now
void timer_add(void);           // adds the whole seconds since the last start or add; counts on from now
int timer_seconds(void);        // the seconds added so far
int timer_running_seconds(void);  // the same with the part since the last start or add (for a live display)
