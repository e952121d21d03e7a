// Which Debian package provides each shared library the game loads, and what the game lacks on this system.
#pragma once

#include <string>
#include <vector>

// The Debian package that provides a library (by its file name, e.g. "libQt6Gui.so.6"), or null when the
// table does not know it.
const char *libtable_package(const char *library);

// The names of the libraries that the dynamic loader's listing reports as not found (lines such as
// "\tlibfoo.so.1 => not found"), each once, in their order.
std::vector<std::string> libtable_missing(const char *listing);

// The libraries of `names` that the listing shows no line for ("\tname => ..."). A library the loader was
// asked to preload and could not find leaves none, where a missing dependency says "not found".
std::vector<std::string> libtable_unlisted(const char *listing, const std::vector<std::string> &names);

// The dynamic loader a program asks for (its ELF interpreter), or "" when the file is no dynamic program.
std::string libtable_interpreter(const char *program_path);

// The message for missing libraries: the packages to install and the libraries no package is known for.
std::string libtable_message(const std::vector<std::string> &missing);
