// The completion message: the solving time and the author's text, as the game and the studio's preview show it.
#pragma once

// Bytes the message for this text needs, terminator included (text null reads as "").
long completion_message_size(const char *text);
// Writes the message into out (size bytes, cut there if smaller than completion_message_size):
// with show_time, "CONGRATULATIONS!\nYou have solved the puzzle in M:SS minutes." (placeholder: "X:XX"),
// then "\n-------\n" and the text when the text is not empty; without show_time the text alone.
void completion_message(int show_time, int seconds, const char *text, int placeholder, char *out, long size);
