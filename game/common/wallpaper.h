// Wallpaper: the finished picture fitted to the screen, sharpened by the Lanczos-3 resampler, set on the desktop.
#pragma once

// Text of the notice after the desktop took the picture.
#define WALLPAPER_DONE_TEXT "Your desktop wallpaper has been changed."
// Text when the picture could not be made, copied or handed to the desktop.
#define WALLPAPER_FAILED_TEXT "Your desktop wallpaper could not be changed."
// Text when the setup's picture can no longer be loaded; nothing is changed.
#define WALLPAPER_NO_PICTURE_TEXT "The picture could not be loaded."

// The Wallpaper button of any game: loads the setup's `image` (every kind has it), fits it to the screen by
// picture_fit, resamples it with the sharp filter, saves it as a BMP in the wallpaper folder under the game's
// name (a trailing blank kept) and hands it to the desktop. Always ends with one notice. Returns 1 when the desktop
// took the picture, 0 otherwise.
int wallpaper_set(void);
// The same for a screen of the given size (wallpaper_set asks the platform for it).
int wallpaper_make(int screen_w, int screen_h);

// Where the notice goes (message_show_notice); null restores the default, a message box.
typedef void (*wallpaper_notice_fn)(const char *text);
void wallpaper_set_notice(wallpaper_notice_fn notice);

// The wallpaper's size for a stored picture of w x h on a screen of screen_w x screen_h.
void wallpaper_size(int screen_w, int screen_h, int *w, int *h);
// The wallpaper file's name for a game name: the name with folder separators replaced (a name travels by
// e-mail and must not reach outside the folder) followed by ".bmp". Result: the length, 0 when it does not fit.
int wallpaper_file_name(const char *game_name, char *out, int size);
