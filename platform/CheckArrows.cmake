# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a file of the Qt side or of the pane's document includes what
# its folder may not reach. Both report up through what they declare
# themselves, callbacks and interfaces that the core fills in, so neither
# includes the core (the application, forms, controls, hosts, exceptions),
# the controls or the layout reader:
# - qt/ includes the Qt side, the pane, the text, the file names, and of the
#   core only the interface its dialogs implement (DialogHost.h) and the
#   value TFont.h, the font a layout designs;
# - pane/ includes only itself and the standard library: no Qt either.
#
#   cmake -DFOLDERS=platform/qt,platform/pane [-DSTAMP=arrows.stamp] -P CheckArrows.cmake
if(NOT DEFINED FOLDERS)
  message(FATAL_ERROR "CheckArrows.cmake needs -DFOLDERS=...")
endif()
set(allowed_qt "platform/(qt|pane|text)/[^/]+|platform/files/FileNames\\.h|platform/DialogHost\\.h|platform/TFont\\.h")
set(allowed_pane "platform/pane/[^/]+")
string(REPLACE "," ";" folders "${FOLDERS}")
set(faults "")
foreach(folder IN LISTS folders)
  get_filename_component(kind "${folder}" NAME)
  if(NOT DEFINED allowed_${kind})
    message(FATAL_ERROR "CheckArrows.cmake has no rule for a folder named ${kind}")
  endif()
  file(GLOB files "${folder}/*")
  foreach(file IN LISTS files)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](platform/|Q)")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*" "\\1" header "${line}")
      if(header MATCHES "^Q")
        if(kind STREQUAL "pane")
          string(APPEND faults "${file}: ${line}\n")
        endif()
      elseif(NOT header MATCHES "^(${allowed_${kind}})$")
        string(APPEND faults "${file}: ${line}\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "These include what their folder must not reach:\n${faults}")
endif()
if(DEFINED STAMP)
  file(TOUCH "${STAMP}")
endif()
