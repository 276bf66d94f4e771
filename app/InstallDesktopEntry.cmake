# Run by `cmake --install`: writes the desktop entry with the installed program's full path, which
# is known only now (--prefix), so that the application menu starts it wherever it went.
# QX_DESKTOP_TEMPLATE, QX_BINDIR and QX_DATADIR come from the install rules; the two folders are
# under the prefix unless absolute.
cmake_path(ABSOLUTE_PATH QX_BINDIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE OUTPUT_VARIABLE bindir)
cmake_path(ABSOLUTE_PATH QX_DATADIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE OUTPUT_VARIABLE datadir)
set(program "${bindir}/qxapp")
if(program MATCHES "^[A-Za-z0-9/._+-]+$")
  set(QX_EXEC "${program}")
else()
  # Quoted, with the characters that stay special inside quotes escaped; the entry's own
  # escaping doubles the backslash.
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\\\\\1" escaped "${program}")
  set(QX_EXEC "\"${escaped}\"")
endif()
set(entry "$ENV{DESTDIR}${datadir}/applications/qxapp.desktop")
message(STATUS "Installing: ${entry}")
configure_file("${QX_DESKTOP_TEMPLATE}" "${entry}" @ONLY)
