# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the build's arrows check (platform/CheckArrows.cmake) on a folder of
# its own: a file that includes what its folder may not reach must fail it,
# naming the file and the include; files that include only what their
# folder may must pass.
#
#   cmake -DCHECK=platform/CheckArrows.cmake -P arrows_check.cmake
if(NOT DEFINED CHECK)
  message(FATAL_ERROR "arrows_check.cmake needs -DCHECK=...")
endif()
if(DEFINED ENV{TMPDIR} AND IS_DIRECTORY "$ENV{TMPDIR}")
  set(temp "$ENV{TMPDIR}")
else()
  set(temp /tmp)
endif()
string(RANDOM LENGTH 12 tag)
set(work "${temp}/korvatin-arrows-${tag}")
file(MAKE_DIRECTORY "${work}/qt" "${work}/pane")
file(WRITE "${work}/qt/Fine.cpp"
     "#include \"platform/qt/Look.h\"\n#include \"platform/pane/PaneDocument.h\"\n"
     "#include \"platform/text/AnsiString.h\"\n#include \"platform/TFont.h\"\n"
     "#include \"platform/DialogHost.h\"\n#include \"platform/files/FileNames.h\"\n"
     "#include <QWidget>\n")
file(WRITE "${work}/pane/Fine.h" "#include <string>\n#include \"platform/pane/PaneStore.h\"\n")

function(run_check result_variable output_variable)
  execute_process(COMMAND ${CMAKE_COMMAND} "-DFOLDERS=${work}/qt,${work}/pane" -P "${CHECK}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  set(${result_variable} "${result}" PARENT_SCOPE)
  set(${output_variable} "${output}${errors}" PARENT_SCOPE)
endfunction()

run_check(result output)
if(NOT result EQUAL 0)
  file(REMOVE_RECURSE "${work}")
  message(FATAL_ERROR "files that include no core header failed the check:\n${output}")
endif()

# folder|header: every one a fault in that folder.
set(faults
    "qt|platform/TForm.h" "qt|platform/TApplication.h" "qt|platform/TControl.h"
    "qt|platform/FormHost.h" "qt|platform/Dialogs.h" "qt|platform/Exceptions.h"
    "qt|platform/controls/TMemo.h" "qt|platform/layouts/FormText.h" "qt|platform/files/FileSaving.h"
    "pane|platform/TForm.h" "pane|platform/Exceptions.h" "pane|platform/text/AnsiString.h"
    "pane|platform/qt/PaneWidget.h" "pane|QString")
foreach(fault IN LISTS faults)
  string(REPLACE "|" ";" parts "${fault}")
  list(GET parts 0 folder)
  list(GET parts 1 header)
  if(header MATCHES "^Q")
    file(WRITE "${work}/${folder}/Reaching.cpp" "#include <${header}>\n")
  else()
    file(WRITE "${work}/${folder}/Reaching.cpp" "#include \"${header}\"\n")
  endif()
  run_check(result output)
  file(REMOVE "${work}/${folder}/Reaching.cpp")
  string(REPLACE "." "\\." header_pattern "${header}")
  if(result EQUAL 0 OR NOT output MATCHES "${folder}/Reaching.cpp"
     OR NOT output MATCHES "${header_pattern}")
    file(REMOVE_RECURSE "${work}")
    message(FATAL_ERROR "${folder}/ including ${header} passed the check, or it did not say "
                        "where:\n${output}")
  endif()
endforeach()
file(REMOVE_RECURSE "${work}")
