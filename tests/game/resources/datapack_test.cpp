// Data pack reader: opening, name lookup, the one-current-file reads, whole-file loads and copies.
#include "game/resources/datapack.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game/kernel/support.h"
#include "tests/game/resources/pack_writer.h"

using namespace testpack;

namespace {

class DataPack : public ::testing::Test {
 protected:
  // throwing_hook lets fatal_text return a fatal error's text to the test; TearDown closes every
  // pack and removes the hook.
  void SetUp() override { io_fatal_set_hook(throwing_hook); }
  void TearDown() override {
    dp_done();
    io_fatal_set_hook(nullptr);
  }
  // Writes the pack into the test's own folder and opens it.
  std::string open_pack(const bytes &pack, const std::string &path = "data.pck") {
    write_file(path, pack);
    EXPECT_EQ(dp_open(path.c_str()), 1);
    return path;
  }
};

const std::vector<file> kSkinAndText = {
    {"skin.ini", text("[colors]\n")},
    {"img/font12.img", text("0123456789")},
    {"english.ini", text("abcdef")},
};

// As this test uses them, the header holds the table offset at byte 4, the table length at byte 8
// and the entry count at byte 12. Each table entry starts with its own length.
TEST_F(DataPack, OpenFailuresAreFatalWithTheirTexts) {
  bytes good = make_pack(kSkinAndText);
  bytes wrong_magic = make_pack(kSkinAndText, "PCK1");
  bytes short_head(good.begin(), good.begin() + 10);
  bytes table_past_end = good;
  // The table length is one byte more than the file holds.
  set_u32(table_past_end, 8, get_u32(good, 8) + 1);
  bytes entry_past_table = good;  // the first entry claims more than the whole table
  set_u32(entry_past_table, get_u32(good, 4), get_u32(good, 8) + 1);
  bytes zero_length_entry = good;  // would never advance
  // An entry length of 0 would leave the table walk on the same entry forever, so it must be
  // rejected.
  set_u32(zero_length_entry, get_u32(good, 4), 0);
  bytes more_entries_than_table = good;
  set_u32(more_entries_than_table, 12, 4);
  bytes unterminated_name = good;  // last entry's name runs to the table's end without its zero
  unterminated_name.back() = 'x';

  struct Case {
    const char *what;
    const bytes *pack;
    const char *expected;
  } cases[] = {
      {"magic PCK1", &wrong_magic, "dp_open: invalid magic (p.pck)"},
      {"10-byte file", &short_head, "dp_open: fread of packhead (p.pck)"},
      {"table past the end", &table_past_end, "dp_open: fread packfiles (p.pck)"},
      {"entry past the table", &entry_past_table, "dp_open: fread packfiles (p.pck)"},
      {"entry of length 0", &zero_length_entry, "dp_open: fread packfiles (p.pck)"},
      {"4 entries promised, 3 present", &more_entries_than_table, "dp_open: fread packfiles (p.pck)"},
      {"name without its zero", &unterminated_name, "dp_open: fread packfiles (p.pck)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    write_file("p.pck", *c.pack);
    EXPECT_EQ(fatal_text([] { dp_open("p.pck"); }), c.expected);
    // dp_done clears whatever a failed open left behind before the next case.
    dp_done();
  }
  EXPECT_EQ(fatal_text([] { dp_open("missing.pck"); }), "dp_open: not found (missing.pck)");
}

// Every open of the same file takes a new pack slot, until one open past DP_MAX_PACKS is fatal.
TEST_F(DataPack, ThirtyThreePacksAreTooMany) {
  write_file("p.pck", make_pack({}));
  for (int i = 0; i < DP_MAX_PACKS; i++) ASSERT_EQ(dp_open("p.pck"), 1);
  EXPECT_EQ(fatal_text([] { dp_open("p.pck"); }), "dp_open: datapacks id full");
}

TEST_F(DataPack, ZeroEntryPackOpensAndEveryLookupMisses) {
  open_pack(make_pack({}));
  // With a second argument of 0 a missing name returns -1; with 1 it is fatal.
  EXPECT_EQ(dp_get_index("skin.ini", 0), -1);
  EXPECT_EQ(fatal_text([] { dp_get_index("skin.ini", 1); }), "dp_get_hfile: file not found (skin.ini)");
}

TEST_F(DataPack, NamesAreCaseSensitiveAndResolvedOnce) {
  open_pack(make_pack(kSkinAndText));
  EXPECT_EQ(dp_get_index("Skin.ini", 0), -1);
  int skin = dp_get_index("skin.ini", 1);
  int english = dp_get_index("english.ini", 1);
  // Ids are given in the order of first lookup; repeating a lookup returns the existing id.
  EXPECT_EQ(skin, 0);  // ids follow the order of first lookup, not the pack's order
  EXPECT_EQ(english, 1);
  EXPECT_EQ(dp_get_index("skin.ini", 1), skin);
  EXPECT_STREQ(dp_name(english), "english.ini");
  EXPECT_EQ(dp_size(english), 6);
  EXPECT_EQ(dp_get_index("img/font12.img", 1), 2);
}

TEST_F(DataPack, KnownNamesUseNoNewFileIdWhenTheTableIsFull) {
  std::vector<file> files;
  for (int i = 0; i < DP_MAX_FILES; i++) files.push_back({"f" + std::to_string(i), text("x")});
  open_pack(make_pack(files));
  for (int i = 0; i < DP_MAX_FILES; i++) ASSERT_EQ(dp_get_index(("f" + std::to_string(i)).c_str(), 1), i);
  EXPECT_EQ(dp_get_index("f0", 1), 0);
  EXPECT_EQ(dp_get_index("f511", 1), 511);
  // A new name is fatal once all DP_MAX_FILES ids are in use, even when its flag asks for -1 on a
  // miss.
  EXPECT_EQ(fatal_text([] { dp_get_index("other", 0); }), "dp_get_index: fileinfos is full");
}

// skin.ini resolves to a.pck's 5-byte "first", not b.pck's 7 bytes; only.txt, absent from a.pck,
// comes from b.pck.
TEST_F(DataPack, EarlierPackWinsAndLaterPacksFillTheGaps) {
  open_pack(make_pack({{"skin.ini", text("first")}}), "a.pck");
  open_pack(make_pack({{"skin.ini", text("second!")}, {"only.txt", text("later")}}), "b.pck");
  int skin = dp_get_index("skin.ini", 1);
  EXPECT_EQ(dp_size(skin), 5);
  char buffer[8] = {};
  dp_fopen(skin);
  dp_fread(buffer, 5);
  dp_fclose();
  EXPECT_STREQ(buffer, "first");
  int only = dp_get_index("only.txt", 1);
  void *block = dp_load(only);
  EXPECT_EQ(memcmp(block, "later", 5), 0);
  io_mem_free(block);
}

TEST_F(DataPack, PaddedEntriesAreSteppedByTheirStoredLength) {
  // Entries b and c must be found after entry a's extra stored bytes, and their sizes stay their
  // data lengths.
  open_pack(make_pack({{"a", text("AA"), 7}, {"b", text("BBB"), 1}, {"c", text("C")}}));
  EXPECT_EQ(dp_size(dp_get_index("c", 1)), 1);
  EXPECT_EQ(dp_size(dp_get_index("b", 1)), 3);
}

TEST_F(DataPack, OneCurrentFileAtATime) {
  open_pack(make_pack(kSkinAndText));
  int skin = dp_get_index("skin.ini", 1), english = dp_get_index("english.ini", 1);
  // Seeking or closing with no current file is fatal.
  EXPECT_EQ(fatal_text([] { dp_fseek(0); }), "dp_fseek: file is not open");
  EXPECT_EQ(fatal_text([] { dp_fclose(); }), "dp_fclose: file is not open");
  dp_fopen(skin);
  EXPECT_EQ(dp_size(english), 6);  // sizes may be asked while a file is current
  EXPECT_EQ(fatal_text([&] { dp_fopen(english); }), "dp_fopen: next open");
  dp_fclose();
  dp_fopen(english);
  dp_fclose();
}

TEST_F(DataPack, SeekAndReadWithinThePackButNotPastIt) {
  // Data lies in pack order: skin.ini, img/font12.img, english.ini, then the table.
  open_pack(make_pack(kSkinAndText));
  int font = dp_get_index("img/font12.img", 1);
  char buffer[16] = {};
  dp_fopen(font);
  // Offsets count from the file's start, and reads are bounded by the pack, not the file. So
  // offset 8 yields "89" and then "ab" from english.ini.
  dp_fseek(8);
  dp_fread(buffer, 4);  // two bytes of the file, then the next file's first two
  EXPECT_EQ(std::string(buffer, 4), "89ab");
  dp_fseek(0);
  dp_fread(buffer, 2);
  EXPECT_EQ(std::string(buffer, 2), "01");
  dp_fseek(100000);
  EXPECT_EQ(fatal_text([&] { dp_fread(buffer, 1); }), "dp_fread: img/font12.img");
  dp_fseek(-1000);  // before the pack's start: a read must not silently take bytes from elsewhere
  EXPECT_EQ(fatal_text([&] { dp_fread(buffer, 1); }), "dp_fread: img/font12.img");
  dp_fclose();
}

TEST_F(DataPack, LoadReadsTheWholeFileAndRejectsDataPastThePackEnd) {
  bytes pack = make_pack(kSkinAndText);
  uint32_t table = get_u32(pack, 4);
  // The entry field at offset 8 is set far past the pack's end.
  set_u32(pack, table + 8, 0x7FFFFFF0);  // skin.ini claims almost 2 GB
  open_pack(pack);
  int font = dp_get_index("img/font12.img", 1);
  // ngetmem counts allocated blocks; a load adds exactly one, which the caller frees with
  // io_mem_free.
  long before = ngetmem;
  void *block = dp_load(font);
  EXPECT_EQ(ngetmem, before + 1);  // one counted block
  EXPECT_EQ(memcmp(block, "0123456789", 10), 0);
  io_mem_free(block);
  EXPECT_EQ(fatal_text([] { dp_load(dp_get_index("skin.ini", 1)); }), "dp_fread: skin.ini");
  dp_fopen(font);  // the failed load left no file current
  dp_fclose();
}

TEST_F(DataPack, CopyWritesTheFileOrReportsZeroWithTheFileEnded) {
  bytes pack = make_pack({{"big.bin", bytes(3000, 0x5A)}, {"short.bin", text("xy")}});
  // The first entry takes 20 bytes, so this sets field 8 of the second entry.
  set_u32(pack, get_u32(pack, 4) + 20 + 8, 100000);  // second entry (20 bytes after the first): past the end
  open_pack(pack);
  int big = dp_get_index("big.bin", 1), cut = dp_get_index("short.bin", 1);

  EXPECT_EQ(dp_copy(big, "out.bin"), 1);
  EXPECT_EQ(read_file("out.bin"), bytes(3000, 0x5A));

  // The copy fails because the folder does not exist, and it still ends the current file.
  EXPECT_EQ(dp_copy(big, "no/such/folder/out.bin"), 0);
  dp_fopen(big);  // ended by the failed copy, so this is not a second open
  dp_fclose();

  EXPECT_EQ(dp_copy(cut, "cut.bin"), 0);
  dp_fopen(cut);
  dp_fclose();
}

TEST_F(DataPack, DoneForgetsPacksAndIds) {
  open_pack(make_pack(kSkinAndText));
  EXPECT_EQ(dp_get_index("english.ini", 1), 0);
  dp_done();
  EXPECT_EQ(dp_get_index("english.ini", 0), -1);
  open_pack(make_pack(kSkinAndText));
  // After dp_done, ids start again from 0.
  EXPECT_EQ(dp_get_index("skin.ini", 1), 0);
}

}  // namespace
