# The Debian package of the suite (`cmake --build <dir> --target package`): what `cmake --install` puts in
# /usr, with the runtime packages of the studio, the codec, the games inside their cabinets (which no tool can
# see from outside a cabinet), the MIDI sound font and the desktop helpers as dependencies.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orv-fotoplay)
set(CPACK_PACKAGE_VENDOR "Kelvane Software")
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Orv Fotoplay Studio: turn photos into picture games for friends")
set(CPACK_PACKAGE_DESCRIPTION
  "Orv Fotoplay Studio (the Crafton command) turns a home user's photos into small self-running\n\
jigsaw puzzles and picture games, each a single file to send to a friend.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Kelvane Software <support@example.com>")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.example.com/")
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)

# Debian 12 names. Found with `dpkg -S` on what `ldd` lists for Crafton, Pixolan.dll and game.exe; the
# libraries those pull in themselves come with these packages' own dependencies.
set(SUITE_DEB_DEPENDS
  libc6 libstdc++6 libgcc-s1
  libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6
  libsdl2-2.0-0 libsdl2-mixer-2.0-0 libturbojpeg0 libpng16-16 libexif12 libwebp7 libheif1 libfluidsynth3 libvorbisenc2
  timgm6mb-soundfont xdg-utils)
list(JOIN SUITE_DEB_DEPENDS ", " CPACK_DEBIAN_PACKAGE_DEPENDS)

include(CPack)
