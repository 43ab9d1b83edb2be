# Fails when a source file includes a header from a folder above its own: the folders of each
# source tree are stacked, and a folder may include its own headers and those of the folders
# below it, never one above it. Files at a tree's root sit on top of it.
#   cmake -DSOURCE_DIR=<the repository's src folder> -P CheckIncludeLayers.cmake
#
# The stack, lowest first. The application's folders sit above all of the core's.
set(core_layers util model scanning platform)
set(ui_layers Storage Text Theming Configuration Diagnostics Commands Treemap Services ViewModels
              Adapters Controls Dialogs)

if(NOT DEFINED SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

# The rank of `folder` (an include's or a file's first path component) in `tree`, or -1 for a
# folder outside the stack (Qt, the system, a file at the tree's root).
function(layer_rank tree folder out_var)
  set(rank -1)
  list(FIND core_layers ${folder} core_rank)
  list(FIND ui_layers ${folder} ui_rank)
  list(LENGTH core_layers core_count)
  if(NOT core_rank EQUAL -1)
    set(rank ${core_rank})
  elseif(tree STREQUAL "Tamsek.UI" AND NOT ui_rank EQUAL -1)
    math(EXPR rank "${core_count} + ${ui_rank}")
  endif()
  set(${out_var} ${rank} PARENT_SCOPE)
endfunction()

set(violations "")
foreach(tree core Tamsek.UI)
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}/${tree} ${SOURCE_DIR}/${tree}/*.h
       ${SOURCE_DIR}/${tree}/*.cpp)
  foreach(file IN LISTS files)
    string(FIND ${file} "/" slash)
    if(slash EQUAL -1)
      continue()  # the tree's root includes whatever it needs
    endif()
    string(SUBSTRING ${file} 0 ${slash} own_folder)
    layer_rank(${tree} ${own_folder} own_rank)
    if(own_rank EQUAL -1)
      list(APPEND violations "${tree}/${file}: its folder '${own_folder}' is in no layer")
      continue()
    endif()
    file(STRINGS ${SOURCE_DIR}/${tree}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"/]+)/.*$" "\\1" included "${line}")
      if(included STREQUAL line)
        continue()  # a header without a folder
      endif()
      layer_rank(${tree} ${included} included_rank)
      if(included_rank GREATER own_rank)
        list(APPEND violations "${tree}/${file}: '${own_folder}' includes '${included}' above it")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "Includes that run back up the layers:\n  ${text}")
endif()
