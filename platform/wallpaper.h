// Desktop wallpaper: the folder wallpaper pictures go to, and the desktop's own command to show one.
#pragma once

enum { WALLPAPER_TIMEOUT_MS = 15000 };

// Desktops told apart by their wallpaper command.
enum {
  WALLPAPER_GNOME = 0,     // GNOME and relatives that share its settings (Unity, Budgie, Pantheon): gsettings
  WALLPAPER_KDE = 1,       // plasma-apply-wallpaperimage
  WALLPAPER_XFCE = 2,      // xfconf-query, every monitor and workspace
  WALLPAPER_OTHER = 3,     // feh --bg-scale
  WALLPAPER_CINNAMON = 4,  // gsettings, Cinnamon's own schema
  WALLPAPER_MATE = 5,      // gsettings, MATE's own schema
};

// "$XDG_DATA_HOME/backgrounds/" (or "$HOME/.local/share/backgrounds/"), created when missing, with the
// trailing "/". Result: the length, 0 when it does not fit or cannot be created.
int wallpaper_dir(char *out, int size);

// The desktop named by XDG_CURRENT_DESKTOP (else DESKTOP_SESSION), one of the values above.
int wallpaper_desktop(void);

// Hands the picture file (an absolute path) to the desktop's wallpaper setting and waits for the command.
// Commands run with their arguments as a list, never through a shell, found on PATH; one that has not ended
// after WALLPAPER_TIMEOUT_MS is stopped. 1 when the desktop took the picture (every required command ran
// and exited with status 0); 0 when a command is missing, failed or the path is not absolute.
int wallpaper_apply(const char *path);
