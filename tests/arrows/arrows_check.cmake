# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the build's arrows check (platform/CheckArrows.cmake) on a folder of
# its own: a file that includes the core must fail it, naming the file and
# the include; files that include only the Qt side, the pane, the text and
# the value TFont.h must pass.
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
     "#include \"platform/text/AnsiString.h\"\n#include \"platform/TFont.h\"\n")
file(WRITE "${work}/pane/Fine.h" "#include <string>\n")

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

foreach(folder qt pane)
  foreach(header TForm.h TApplication.h TControl.h)
    file(WRITE "${work}/${folder}/Reaching.cpp" "#include \"platform/${header}\"\n")
    run_check(result output)
    file(REMOVE "${work}/${folder}/Reaching.cpp")
    if(result EQUAL 0 OR NOT output MATCHES "${folder}/Reaching.cpp"
       OR NOT output MATCHES "platform/${header}")
      file(REMOVE_RECURSE "${work}")
      message(FATAL_ERROR "${folder}/ including ${header} passed the check, or it did not say "
                          "where:\n${output}")
    endif()
  endforeach()
endforeach()
file(REMOVE_RECURSE "${work}")
