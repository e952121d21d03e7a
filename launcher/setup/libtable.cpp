// Which Debian package provides each shared library the game loads, and what the game lacks on this system.
#include "launcher/setup/libtable.h"

#include <elf.h>  // the program header layout, to find the interpreter

#include <algorithm>
#include <cstdio>
#include <cstring>

// Every library "game.exe" and "Pixolan.dll" load on Debian 12, directly, through another library or by
// name at run time (the sound server's), for the games on GTK and for those built on Qt before them.
static const struct {
  // The library's file name as the dynamic loader reports it, compared exactly: case and version
  // suffix must match.
  const char *library;
  // The Debian package named in the apt command; several libraries may share one package, and
  // libtable_message names each package once.
  const char *package;
} libtable[] = {
    {"ld-linux-x86-64.so.2", "libc6"},
    {"libc.so.6", "libc6"},
    {"libm.so.6", "libc6"},
    {"libpthread.so.0", "libc6"},
    {"libdl.so.2", "libc6"},
    {"libstdc++.so.6", "libstdc++6"},
    {"libgcc_s.so.1", "libgcc-s1"},
    {"libgomp.so.1", "libgomp1"},
    {"libgtk-3.so.0", "libgtk-3-0"},
    {"libgdk-3.so.0", "libgtk-3-0"},
    {"libpangocairo-1.0.so.0", "libpangocairo-1.0-0"},
    {"libpango-1.0.so.0", "libpango-1.0-0"},
    {"libpangoft2-1.0.so.0", "libpangoft2-1.0-0"},
    {"libatk-1.0.so.0", "libatk1.0-0"},
    {"libatk-bridge-2.0.so.0", "libatk-bridge2.0-0"},
    {"libatspi.so.0", "libatspi2.0-0"},
    {"libcairo.so.2", "libcairo2"},
    {"libcairo-gobject.so.2", "libcairo-gobject2"},
    {"libgdk_pixbuf-2.0.so.0", "libgdk-pixbuf-2.0-0"},
    {"libgio-2.0.so.0", "libglib2.0-0"},
    {"libfribidi.so.0", "libfribidi0"},
    {"libepoxy.so.0", "libepoxy0"},
    {"libXdamage.so.1", "libxdamage1"},
    {"libXcomposite.so.1", "libxcomposite1"},
    {"libXinerama.so.1", "libxinerama1"},
    {"libthai.so.0", "libthai0"},
    {"libdatrie.so.1", "libdatrie1"},
    {"libpixman-1.so.0", "libpixman-1-0"},
    {"libxcb-shm.so.0", "libxcb-shm0"},
    {"libxcb-render.so.0", "libxcb-render0"},
    {"libjpeg.so.62", "libjpeg62-turbo"},
    {"libmount.so.1", "libmount1"},
    {"libblkid.so.1", "libblkid1"},
    {"libselinux.so.1", "libselinux1"},
    {"libQt6Core.so.6", "libqt6core6"},
    {"libQt6Gui.so.6", "libqt6gui6"},
    {"libQt6Widgets.so.6", "libqt6widgets6"},
    {"libQt6PrintSupport.so.6", "libqt6printsupport6"},
    {"libQt6DBus.so.6", "libqt6dbus6"},
    {"libSDL2-2.0.so.0", "libsdl2-2.0-0"},
    {"libSDL2_mixer-2.0.so.0", "libsdl2-mixer-2.0-0"},
    {"libturbojpeg.so.0", "libturbojpeg0"},
    {"libpng16.so.16", "libpng16-16"},
    {"libz.so.1", "zlib1g"},
    {"libEGL.so.1", "libegl1"},
    {"libGLX.so.0", "libglx0"},
    {"libGLdispatch.so.0", "libglvnd0"},
    {"libOpenGL.so.0", "libopengl0"},
    {"libgbm.so.1", "libgbm1"},
    {"libdrm.so.2", "libdrm2"},
    {"libX11.so.6", "libx11-6"},
    {"libX11-xcb.so.1", "libx11-xcb1"},
    {"libXau.so.6", "libxau6"},
    {"libXcursor.so.1", "libxcursor1"},
    {"libXdmcp.so.6", "libxdmcp6"},
    {"libXext.so.6", "libxext6"},
    {"libXfixes.so.3", "libxfixes3"},
    {"libXi.so.6", "libxi6"},
    {"libXrandr.so.2", "libxrandr2"},
    {"libXrender.so.1", "libxrender1"},
    {"libXss.so.1", "libxss1"},
    {"libxcb.so.1", "libxcb1"},
    {"libxkbcommon.so.0", "libxkbcommon0"},
    {"libwayland-client.so.0", "libwayland-client0"},
    {"libwayland-cursor.so.0", "libwayland-cursor0"},
    {"libwayland-egl.so.1", "libwayland-egl1"},
    {"libwayland-server.so.0", "libwayland-server0"},
    {"libdecor-0.so.0", "libdecor-0-0"},
    {"libfontconfig.so.1", "libfontconfig1"},
    {"libfreetype.so.6", "libfreetype6"},
    {"libharfbuzz.so.0", "libharfbuzz0b"},
    {"libgraphite2.so.3", "libgraphite2-3"},
    {"libbrotlicommon.so.1", "libbrotli1"},
    {"libbrotlidec.so.1", "libbrotli1"},
    {"libexpat.so.1", "libexpat1"},
    {"libglib-2.0.so.0", "libglib2.0-0"},
    {"libgmodule-2.0.so.0", "libglib2.0-0"},
    {"libgobject-2.0.so.0", "libglib2.0-0"},
    {"libffi.so.8", "libffi8"},
    {"libpcre2-8.so.0", "libpcre2-8-0"},
    {"libpcre2-16.so.0", "libpcre2-16-0"},
    {"libicudata.so.72", "libicu72"},
    {"libicui18n.so.72", "libicu72"},
    {"libicuuc.so.72", "libicu72"},
    {"libdouble-conversion.so.3", "libdouble-conversion3"},
    {"libb2.so.1", "libb2-1"},
    {"libmd4c.so.0", "libmd4c0"},
    {"libdbus-1.so.3", "libdbus-1-3"},
    {"libsystemd.so.0", "libsystemd0"},
    {"libcap.so.2", "libcap2"},
    {"libgcrypt.so.20", "libgcrypt20"},
    {"libgpg-error.so.0", "libgpg-error0"},
    {"liblz4.so.1", "liblz4-1"},
    {"liblzma.so.5", "liblzma5"},
    {"libzstd.so.1", "libzstd1"},
    {"libbsd.so.0", "libbsd0"},
    {"libmd.so.0", "libmd0"},
    {"libasound.so.2", "libasound2"},
    {"libpulse.so.0", "libpulse0"},
    {"libpulse-simple.so.0", "libpulse0"},
    {"libpulsecommon-16.1.so", "libpulse0"},
    {"libasyncns.so.0", "libasyncns0"},
    {"libjack.so.0", "libjack0"},
    {"libdb-5.3.so", "libdb5.3"},
    {"libfluidsynth.so.3", "libfluidsynth3"},
    {"libinstpatch-1.0.so.2", "libinstpatch-1.0-2"},
    {"libreadline.so.8", "libreadline8"},
    {"libtinfo.so.6", "libtinfo6"},
    {"libsndfile.so.1", "libsndfile1"},
    {"libsamplerate.so.0", "libsamplerate0"},
    {"libFLAC.so.12", "libflac12"},
    {"libogg.so.0", "libogg0"},
    {"libvorbis.so.0", "libvorbis0a"},
    {"libvorbisenc.so.2", "libvorbisenc2"},
    {"libvorbisfile.so.3", "libvorbisfile3"},
    {"libopus.so.0", "libopus0"},
    {"libopusfile.so.0", "libopusfile0"},
    {"libmpg123.so.0", "libmpg123-0"},
    {"libmp3lame.so.0", "libmp3lame0"},
    {"libmodplug.so.1", "libmodplug1"},
};

// Linear search in table order, so a library listed twice would always yield its first row.
const char *libtable_package(const char *library) {
  for (const auto &row : libtable)
    if (std::strcmp(row.library, library) == 0) return row.package;
  // A name the table lacks gives null, and libtable_message then lists it among the libraries no
  // package is known for.
  return nullptr;
}

// Walks the listing line by line and keeps the name before " => not found". For "\tlibfoo.so.1 =>
// not found", the arrow is found at index 12 and the first non-blank at 1, so substr(1, 11) yields
// "libfoo.so.1".
std::vector<std::string> libtable_missing(const char *listing) {
  std::vector<std::string> missing;
  const char *line = listing;
  // A null or empty listing ends the loop at once and gives an empty result.
  while (line && *line) {
    const char *end = std::strchr(line, '\n');
    std::string text(line, end ? (size_t)(end - line) : std::strlen(line));
    // A last line without a newline is still read; after it, `line` becomes null and the loop
    // stops.
    line = end ? end + 1 : nullptr;
    size_t arrow = text.find(" => not found");
    // Lines for found libraries, and any other line without the marker, are skipped.
    if (arrow == std::string::npos) continue;
    size_t start = text.find_first_not_of(" \t");
    std::string name = text.substr(start, arrow - start);
    // A library that several dependents lack is reported once per dependent; this keeps only its
    // first appearance, in listing order.
    if (std::find(missing.begin(), missing.end(), name) == missing.end()) missing.push_back(name);
  }
  return missing;
}

std::vector<std::string> libtable_unlisted(const char *listing, const std::vector<std::string> &names) {
  std::vector<std::string> unlisted;
  // The leading "\n" lets the listing's first line match the same "\n\t" pattern as every later
  // line. A null listing counts as empty, so then every name is unlisted.
  const std::string text = std::string("\n") + (listing ? listing : "");
  for (const std::string &name : names)
    if (text.find("\n\t" + name + " => ") == std::string::npos) unlisted.push_back(name);
  return unlisted;
}

// Yields "" when the file cannot be opened or is not a 64-bit ELF file. It also yields "" when the
// program headers have an unexpected entry size, when there is no interpreter entry, or when a
// read fails.
std::string libtable_interpreter(const char *program_path) {
  std::FILE *f = std::fopen(program_path, "rb");
  if (!f) return "";
  std::string interp;
  Elf64_Ehdr eh;
  if (std::fread(&eh, sizeof eh, 1, f) == 1 && std::memcmp(eh.e_ident, ELFMAG, SELFMAG) == 0 &&
      eh.e_ident[EI_CLASS] == ELFCLASS64 && eh.e_phentsize == sizeof(Elf64_Phdr)) {
    for (int i = 0; i < eh.e_phnum; i++) {
      Elf64_Phdr ph;
      // Header i lies at e_phoff + i * 56. With e_phoff 64 and i 2, that is offset 176. A failed
      // seek or short read ends the search.
      if (std::fseek(f, (long)(eh.e_phoff + (Elf64_Off)i * sizeof ph), SEEK_SET) != 0 ||
          std::fread(&ph, sizeof ph, 1, f) != 1)
        break;
      // Only an interpreter segment of 1 to 4096 bytes is read; other segment types are passed
      // over.
      if (ph.p_type != PT_INTERP || ph.p_filesz == 0 || ph.p_filesz > 4096) continue;
      std::string text(ph.p_filesz, '\0');
      if (std::fseek(f, (long)ph.p_offset, SEEK_SET) == 0 &&
          std::fread(text.data(), 1, text.size(), f) == text.size())
        interp = text.c_str();
      // Only the first interpreter entry is tried, even when reading it failed.
      break;
    }
  }
  std::fclose(f);
  return interp;
}

// Splits the missing libraries into known packages, each once in first-seen order, and names the
// table lacks. For {"libgtk-3.so.0", "libgdk-3.so.0", "libfoo.so.1"} the text ends with "sudo apt
// install libgtk-3-0" and "Missing libraries: libfoo.so.1".
std::string libtable_message(const std::vector<std::string> &missing) {
  std::vector<std::string> packages, unknown;
  for (const std::string &lib : missing) {
    const char *pkg = libtable_package(lib.c_str());
    if (!pkg) {
      unknown.push_back(lib);
    } else if (std::find(packages.begin(), packages.end(), pkg) == packages.end()) {
      packages.push_back(pkg);
    }
  }
  std::string text = "This game needs programs that are missing on this computer.";
  // Each part is added only when it has entries, so an empty input leaves just the first sentence.
  if (!packages.empty()) {
    text += "\n\nInstall them with:\n\nsudo apt install";
    for (const std::string &p : packages) text += " " + p;
  }
  if (!unknown.empty()) {
    text += "\n\nMissing libraries:";
    for (const std::string &l : unknown) text += " " + l;
  }
  return text;
}
