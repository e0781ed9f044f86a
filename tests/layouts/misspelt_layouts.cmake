# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the layout checker on copies of the shipped layouts, each with one
# name misspelt, in a folder of its own under the temporary folder. Every
# copy must fail the check with FILE:LINE: and the name; the unchanged copies
# must pass, so a failure comes from the misspelling alone.
#
#   cmake -DCHECKER=check_layouts -DSOURCE=program -DBUILT=build/program -P misspelt_layouts.cmake
foreach(variable CHECKER SOURCE BUILT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "misspelt_layouts.cmake needs -D${variable}=...")
  endif()
endforeach()

if(DEFINED ENV{TMPDIR} AND IS_DIRECTORY "$ENV{TMPDIR}")
  set(temp "$ENV{TMPDIR}")
else()
  set(temp /tmp)
endif()
string(RANDOM LENGTH 12 tag)
set(work "${temp}/korvatin-layouts-${tag}")
file(MAKE_DIRECTORY "${work}")

# The about window's layout is checked as it is built in, pictures and all,
# and reported under its source's name, as the build does.
set(layout_List.form "${SOURCE}/List.form")
set(layout_Pytanko.form "${SOURCE}/Pytanko.form")
set(layout_O_Programie.form "${BUILT}/O_Programie.form")
set(shown_List.form List.form)
set(shown_Pytanko.form Pytanko.form)
set(shown_O_Programie.form program/O_Programie.form)

function(run_checker layout result_variable output_variable)
  execute_process(COMMAND "${CHECKER}" --as ${shown_${layout}} ${layout}
                  WORKING_DIRECTORY "${work}"
                  RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_VARIABLE output)
  set(${result_variable} "${result}" PARENT_SCOPE)
  set(${output_variable} "${output}${errors}" PARENT_SCOPE)
endfunction()

foreach(layout List.form Pytanko.form O_Programie.form)
  file(COPY_FILE "${layout_${layout}}" "${work}/${layout}")
  run_checker(${layout} result output)
  if(NOT result EQUAL 0 OR NOT output STREQUAL "")
    message(SEND_ERROR "the shipped ${layout} fails the check (${result}):\n${output}")
  endif()
endforeach()

# Puts `misspelt` in place of the first `original` in a copy of the layout
# and expects the check to fail at that line with `fault`.
function(expect_fault layout original misspelt fault)
  file(READ "${layout_${layout}}" text)
  string(FIND "${text}" "${original}" at)
  if(at EQUAL -1)
    message(SEND_ERROR "${layout} holds no '${original}'")
    return()
  endif()
  string(SUBSTRING "${text}" 0 ${at} before)
  string(LENGTH "${original}" length)
  math(EXPR after "${at} + ${length}")
  string(SUBSTRING "${text}" ${after} -1 rest)
  string(REGEX MATCHALL "\n" breaks "${before}")
  list(LENGTH breaks line)
  math(EXPR line "${line} + 1")
  file(WRITE "${work}/${layout}" "${before}${misspelt}${rest}")

  run_checker(${layout} result output)
  set(expected "${shown_${layout}}:${line}: error: ${fault}\n")
  string(FIND "${output}" "${expected}" found)
  if(result EQUAL 0 OR found EQUAL -1)
    message(SEND_ERROR "'${misspelt}' in ${layout}: expected a failure with\n  ${expected}"
                       "got (${result}):\n${output}")
  endif()
endfunction()

expect_fault(List.form "OnClick = Button1Click" "OnClick = Buton1Click"
             "TForm1 has no handler Buton1Click")
expect_fault(List.form "object Memo2: TMemo" "object Memo2: TMemmo" "class TMemmo not found")
expect_fault(List.form "Caption = 'Zamknij'" "Captoin = 'Zamknij'"
             "property Captoin of TButton does not exist")
expect_fault(Pytanko.form "object Label2: TLabel" "object Labl2: TLabel"
             "TForm3 has no field Labl2")
expect_fault(Pytanko.form "OnActivate = FormActivate" "OnActivate = FormActivat"
             "TForm3 has no handler FormActivat")
expect_fault(Pytanko.form "object CSpinEdit1: TCSpinEdit" "object CSpinEdit1: TEdit"
             "field CSpinEdit1 is not a TEdit")
expect_fault(O_Programie.form "OnClick = Button1Click" "OnClick = Button1Clik"
             "TForm2 has no handler Button1Clik")

file(REMOVE_RECURSE "${work}")
