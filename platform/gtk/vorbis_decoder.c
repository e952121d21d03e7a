/* The Ogg Vorbis decoder the game's music and sounds use (Debian's libstb-dev), compiled once here. */
#include <stb/stb_vorbis.h>
