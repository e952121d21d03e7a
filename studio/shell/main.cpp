// Crafton, the creation studio.
#include "studio/shell/startup.h"

int main(int argc, char **argv) { return studio_main(argc, argv); }
