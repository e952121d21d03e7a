// The message window: the game's question box, a framed modal window with a wrapped text and two icon buttons.
#pragma once

// Flags: which buttons show, and the text's alignment.
enum {
  MSG_OK = 0x1,        // the result-1 button
  MSG_CANCEL = 0x2,    // the result-0 button
  MSG_YES = 0x4,       // the result-1 button
  MSG_NO = 0x8,        // the result-0 button
  MSG_CENTRE = 0x10,   // centred text
};

enum {
  MSGWIN_W = 320,
  MSGWIN_MIN_H = 150,
  MSGWIN_WRAP = 300,
  MSGWIN_BAR_H = 24,
  MSGWIN_BUTTON_W = 90,
  MSGWIN_ICON_YES = 45,   // result 1
  MSGWIN_ICON_NO = 43,    // result 0
};

// At start-up, after the fonts and the game setup: the window titled with the game's name; drawn only while it
// is the modal layer.
int msgwin_create(void);
// Shows the text modally; 1 for the result-1 button or Enter, 0 for the result-0 button or Escape.
int msgwin_show(const char *text, int flags);
int msgwin_show_text(int number, int flags);   // the language text with that number

// What the message window looks like now (tests).
int msgwin_window(void);
int msgwin_button(int result);                 // window index of the result-1 or result-0 button
// The window's height for a text block of that height, and for a text (font12, wrap 300).
int msgwin_height(int text_height);
int msgwin_height_for(const char *text, int flags);
