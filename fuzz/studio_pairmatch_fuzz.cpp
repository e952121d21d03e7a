// Fuzz target: the input is a file offered as a Pair Match card. It is taken or refused without harm; a
// taken card has the digest of the bytes, a framed 128 x 128 thumbnail and its copy in the work folder,
// and deleting it leaves the slot and the folder as they were.
#include <QByteArray>
#include <QCryptographicHash>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "studio/pairmatch/cards.h"
#include "studio/projects/codec.h"
#include "studio/projects/project.h"
#include "studio/projects/storage.h"

namespace fs = std::filesystem;

namespace {

fs::path root;

void check(bool ok, const char *what) {
  if (ok) return;
  std::fprintf(stderr, "studio pairmatch fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  root = fs::temp_directory_path() / ("studio_pairmatch_fuzz_" + std::to_string(getpid()));
  fs::create_directories(root / "projects");
  project_folders_init_at((root / "projects").c_str(), (root / "work").c_str());
#ifdef FUZZ_CODEC_LIBRARY
  pic_codec_set_library_name(FUZZ_CODEC_LIBRARY);
#endif
  // Without the codec library only the reduced-scale JPEG decoding is fuzzed: say so.
  if (!pic_codec_open()) std::fprintf(stderr, "studio pairmatch fuzz: no codec library: %s\n", pic_codec_error());
  std::atexit([] {
    project_folders_done();
    std::error_code ignored;
    fs::remove_all(root, ignored);
  });
  project_new(KIND_PAIR_MATCH);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const fs::path input = root / "card.jpg";
  {
    std::ofstream f(input, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char *>(data), (std::streamsize)size);
  }
  const int slot = cards_add(input.c_str());
  check(slot >= CARD_UNREADABLE && slot < CARDS_MAX, "result out of range");
  const fs::path copy = root / "work" / "mem_0.jpg";
  if (slot < 0) {
    check(cards_used_count() == 0 && !fs::exists(copy), "a refused card left something behind");
    return 0;
  }
  check(slot == 0, "not the lowest free slot");
  const QByteArray md5 = QCryptographicHash::hash(QByteArray::fromRawData((const char *)data, (qsizetype)size),
                                                  QCryptographicHash::Md5).toHex();
  check(std::strcmp(project.cards[0].digest, md5.constData()) == 0, "digest is not the MD5 of the bytes");
  const img_view *t = cards_thumbnail(0);
  check(t && t->w == 128 && t->h == 128, "thumbnail is not 128 x 128");
  for (int i = 0; i < 128; i++) {
    const uint8_t *top = t->pixels + i * 3, *left = t->pixels + (long)i * t->stride;
    check(!top[0] && !top[1] && !top[2] && !left[0] && !left[1] && !left[2], "thumbnail frame is not black");
  }
  check(fs::exists(copy), "the card's copy is missing");
  check(cards_add(input.c_str()) == CARD_DUPLICATE, "the same bytes were taken twice");
  cards_delete(0);
  check(cards_used_count() == 0 && !fs::exists(copy) && !project.cards[0].digest[0], "delete left the slot in use");
  return 0;
}
