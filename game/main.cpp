// Program entry of the jigsaw game: the kernel does the rest.
#include "game/kernel/kcore.h"

int main(int argc, char **argv) {
  return kernel_main(argc, argv);
}
