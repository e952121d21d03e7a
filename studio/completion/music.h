// The studio's music: choosing the background and completion music of the open project, and the one
// preview player that plays them while their pages are shown.
//
// Where the pages call it: every change of page and the end of the studio call music_preview_stop(); the
// picture page and the card images page call music_play_background() when shown and after
// choose_background_music() answers true; the completion page does the same with the completion music.
#pragma once

#include <QString>

class QWidget;

#define MUSIC_NO_SOUND_TEXT "This computer has no sound output: the music is kept and will play where there is sound"
#define MUSIC_NOT_AUDIO_TEXT                                                                   \
  "\"%1\" is not a music file.\nPlease choose a MIDI file (.mid, .midi, .rmi) or a WAV file (.wav).\n" \
  "The music of the project stays as it was."

// ---- Preview player ----------------------------------------------------------------------------------------
// Stops any preview, then plays the file from its start: looping (again at its end without a pause) or once
// (the player closes itself at the end). A file that cannot be played shows the box "mci_error: %s - %s"
// with the mixer's text and leaves the player closed; false then. Without a sound device the box
// MUSIC_NO_SOUND_TEXT comes once per run instead (information icon) and nothing plays.
bool music_preview_play(const char *path, bool loop);
void music_preview_stop(void);
bool music_preview_open(void);           // a piece is open (playing, or looping)
bool music_preview_looping(void);
const char *music_preview_path(void);    // "" when closed

// Stop the preview, then play the project's background music looping / its completion music once; nothing
// more when the project has none.
void music_play_background(void);
void music_play_completion(void);

// ---- Choosing ------------------------------------------------------------------------------------------------
// Whether the file starts as a music file the preview and the games play: WAV ("RIFF" ... "WAVE"), MIDI
// ("MThd") or RIFF MIDI ("RIFF" ... "RMID"). A text renamed to ".wav" is none.
bool music_file_is_audio(const QString &path);
// The media choice dialog on the current name ("Background Music" / "Completion Music"); on OK the music is
// replaced (the preview stops first) or removed, and true is answered. Nothing changes on Cancel, nor when
// the chosen file is no music file (a box MUSIC_NOT_AUDIO_TEXT says so; false then).
bool choose_background_music(QWidget *parent);
bool choose_completion_music(QWidget *parent);
// A music file offered to a page (dropped, or named on a second start): it becomes the project's music and
// its preview starts. true when the project now has it; a file that is no music file is refused (the box
// says so).
bool take_background_music(const QString &path);
bool take_completion_music(const QString &path);
