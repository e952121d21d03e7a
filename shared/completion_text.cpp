// The completion message: the solving time and the author's text, as the game and the studio's preview show it.
#include "shared/completion_text.h"

#include <cstdio>
#include <cstring>

// The congratulation line with the longest time "%i:%02i" can print, and the rule before the text.
enum { MESSAGE_ROOM = 128 };

long completion_message_size(const char *text) { return (long)std::strlen(text ? text : "") + MESSAGE_ROOM; }

void completion_message(int show_time, int seconds, const char *text, int placeholder, char *out, long size) {
  if (!out || size <= 0) return;
  if (!text) text = "";
  if (!show_time) {
    std::snprintf(out, (size_t)size, "%s", text);
    return;
  }
  char time[32];
  if (placeholder)
    std::snprintf(time, sizeof time, "X:XX");
  else
    std::snprintf(time, sizeof time, "%i:%02i", seconds / 60, seconds % 60);
  std::snprintf(out, (size_t)size, "CONGRATULATIONS!\nYou have solved the puzzle in %s minutes.%s%s", time,
                *text ? "\n-------\n" : "", text);
}
