// Program entry of the jigsaw game: the kernel does the rest.
#include "game/kernel/kcore.h"

// The program's own resources (frame skin, icon, hand cursor) live in a static library, so they are
// registered here by hand; before they exist the frame draws a plain caption instead.
#if __has_include("game/res/game.qrc")
#define GAME_HAS_RESOURCES 1
extern int qInitResources_game();
#endif

int main(int argc, char **argv) {
#ifdef GAME_HAS_RESOURCES
  qInitResources_game();
#endif
  return kernel_main(argc, argv);
}
