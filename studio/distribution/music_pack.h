// The project's music as the games play it: a MIDI piece rendered to Ogg Vorbis with the studio's synthesiser
// and soundfont, a big WAV encoded as Ogg Vorbis; everything else as it is.
#pragma once

#include <string>

enum { MUSIC_PACK_WAV_LIMIT = 1024 * 1024 };   // WAV files larger than this go in as Ogg Vorbis

struct music_pack {
  std::string game_file;    // what goes into the package for the game: the source or a temporary file
  std::string game_entry;   // under this entry name (the setup file names it)
  bool keep_source = false; // the source goes in as well, under its own name (a MIDI for the friend's studio)
  bool temporary = false;   // game_file is ours to delete (music_pack_release)
};

// Prepares the music file `name` of `folder` for the game. A MIDI piece becomes "<stem>.ogg" and is kept as
// well; a WAV over MUSIC_PACK_WAV_LIMIT goes in as Ogg Vorbis under its own name (the games and the studio
// tell the kind by the content). Whatever cannot be rendered or encoded goes in unchanged.
void music_pack_prepare(const std::string &folder, const std::string &name, music_pack *out);
void music_pack_release(music_pack *pack);

// The soundfont the studio's music plays with (SDL_SOUNDFONTS, else Debian's General MIDI fonts), or "".
std::string music_soundfont(void);
// Renders the MIDI file to an Ogg Vorbis file with the soundfont. False when it cannot.
bool music_render_midi(const char *midi_path, const char *ogg_path, const char *soundfont);
// Encodes an 8- or 16-bit PCM WAV file as Ogg Vorbis. False when it is no such file or cannot be written.
bool music_encode_wav(const char *wav_path, const char *ogg_path);
