# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a file of the Qt side or of the pane's document includes a
# header of the layer's core (platform/T*.h: the application, forms,
# controls and their bases): those report up through what they declare
# themselves, callbacks and interfaces that the core fills in. TFont.h is
# only a value, the font a layout designs, and may be named.
#
#   cmake -DFOLDERS=platform/qt,platform/pane [-DSTAMP=arrows.stamp] -P CheckArrows.cmake
if(NOT DEFINED FOLDERS)
  message(FATAL_ERROR "CheckArrows.cmake needs -DFOLDERS=...")
endif()
string(REPLACE "," ";" folders "${FOLDERS}")
set(FILES "")
foreach(folder IN LISTS folders)
  file(GLOB found "${folder}/*")
  list(APPEND FILES ${found})
endforeach()
set(faults "")
foreach(file IN LISTS FILES)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]platform/T[^/]*\\.h[\">]")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "platform/TFont\\.h")
      string(APPEND faults "${file}: ${line}\n")
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "These include the core, which they must not reach:\n${faults}")
endif()
if(DEFINED STAMP)
  file(TOUCH "${STAMP}")
endif()
