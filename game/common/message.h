// The message windows every game shows: the congratulations window (the solving time and the author's text)
// and the notice window, both modal, centred on the screen, closed with OK, Enter or Escape.
//
// message_setup once the fonts and the window manager run (after the game's own windows, so that they lie
// above); message_show_completion at the solve (with timer_seconds and the setup's keys); message_show_notice
// for anything the player should read (nothing shows while another modal window is up); message_release at
// the end. The congratulations window's OK turns the final music back to the background music.
#pragma once

enum {
  MESSAGE_CONGRATS_W = 400,
  MESSAGE_CONGRATS_H = 300,
  MESSAGE_NOTICE_W = 320,
  MESSAGE_NOTICE_H = 150,
  MESSAGE_ROOM = 1024,                  // the completion message's buffer: the text's length + this
};

void message_setup(void);
void message_release(void);
// Builds the congratulations text and shows the window unless another modal window is up. game_ms: the
// game time of the last tick (the text box scrolls from it).
void message_show_completion(int show_time, int seconds, const char *text, int game_ms);
void message_show_notice(const char *text);

// A new buffer (counted memory, the caller frees it) holding the completion message.
char *message_completion_text(int show_time, int seconds, const char *text, int placeholder);

int message_congrats_window(void);
int message_congrats_ok(void);
int message_notice_window(void);
int message_notice_ok(void);
const char *message_text_shown(void);   // the congratulations text last built ("" before)
const char *message_notice_text(void);
