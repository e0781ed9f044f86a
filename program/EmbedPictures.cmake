# SPDX-License-Identifier: GPL-3.0-or-later
# Writes a window's layout with the pictures it names inside it:
#
#   cmake -DLAYOUT=List.form -DOUTPUT=resource.form -P EmbedPictures.cmake
#
# Each  Picture.File = 'path'  (the path counts from the layout's folder)
# becomes  Picture.Data = {the file's bytes in hexadecimal}  on the same one
# line, so a line number in a read error still points into the source layout;
# Picture2x.File, the picture at twice the density, likewise.
foreach(variable LAYOUT OUTPUT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "EmbedPictures.cmake needs -D${variable}=...")
  endif()
endforeach()

get_filename_component(folder "${LAYOUT}" DIRECTORY)
file(READ "${LAYOUT}" layout)
string(REGEX MATCHALL "Picture(2x)?\\.File = '[^'\n]*'" references "${layout}")
foreach(reference IN LISTS references)
  string(REGEX REPLACE "^(Picture(2x)?)\\.File = '(.*)'$" "\\1" property "${reference}")
  string(REGEX REPLACE "^Picture(2x)?\\.File = '(.*)'$" "\\2" picture "${reference}")
  if(NOT EXISTS "${folder}/${picture}" OR IS_DIRECTORY "${folder}/${picture}")
    message(FATAL_ERROR "${LAYOUT}: there is no picture ${folder}/${picture}")
  endif()
  file(READ "${folder}/${picture}" bytes HEX)
  string(REPLACE "${reference}" "${property}.Data = {${bytes}}" layout "${layout}")
endforeach()
# The reader knows no Picture.File: it never reads pictures from disk.
if(layout MATCHES "Picture(2x)?\\.File")
  message(FATAL_ERROR "${LAYOUT}: write a picture as Picture.File = 'path' on a line of its own")
endif()

# Written whole or not at all, so a stopped build leaves no half layout.
file(WRITE "${OUTPUT}.part" "${layout}")
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
