# Run by `cmake --install`: writes the desktop entry, which names the program
# by its installed path, known only now (--prefix may move it). Expects
# HUSHWRITE_SOURCE_DIR.
set(program "${CMAKE_INSTALL_PREFIX}/lib/hushwrite/hushwrite")

# Exec is one quoted argument. Inside the quotes the entry format reserves
# " ` $ and \, each escaped with a backslash, and every backslash is doubled
# once more because the value is also a string; a % stands doubled.
set(exec "${program}")
string(REPLACE "\\" "\\\\\\\\" exec "${exec}")
string(REPLACE "\"" "\\\\\"" exec "${exec}")
string(REPLACE "`" "\\\\`" exec "${exec}")
string(REPLACE "$" "\\\\$" exec "${exec}")
string(REPLACE "%" "%%" exec "${exec}")
set(HUSHWRITE_EXEC "\"${exec}\"")

set(entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications/hushwrite.desktop")
configure_file("${HUSHWRITE_SOURCE_DIR}/resources/hushwrite.desktop.in" "${entry}" @ONLY)
# Listed in install_manifest.txt with the other installed files, so that
# removing those removes the entry too.
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
message(STATUS "Installing: ${entry}")
