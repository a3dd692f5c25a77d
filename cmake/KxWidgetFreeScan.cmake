# cmake -DKX_FOLDER=<folder> -DKX_WIDGET_HEADERS=<Qt Widgets include folder> -DKX_TARGET=<name> -P
# Fails when a source of the folder includes a header that only Qt Widgets has (<QLabel>,
# <qlabel.h>, <QtWidgets/...>, <QtWidgets>). Headers that Qt Gui or Qt Core have too are allowed.

cmake_minimum_required(VERSION 3.20)

get_filename_component(_qt_root ${KX_WIDGET_HEADERS} DIRECTORY)
file(GLOB _widget_names RELATIVE ${KX_WIDGET_HEADERS} ${KX_WIDGET_HEADERS}/*)
file(GLOB _lower_names RELATIVE ${_qt_root}/QtGui ${_qt_root}/QtGui/*)
file(GLOB _core_names RELATIVE ${_qt_root}/QtCore ${_qt_root}/QtCore/*)
list(APPEND _lower_names ${_core_names})
list(REMOVE_ITEM _widget_names ${_lower_names})
list(APPEND _widget_names QtWidgets)

file(GLOB _src ${KX_FOLDER}/*.cpp ${KX_FOLDER}/*.h)
set(_found)
foreach(_f ${_src})
  file(STRINGS ${_f} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*<[^>]+>")
  foreach(_line ${_lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*<([^>]+)>.*$" "\\1" _h "${_line}")
    string(REGEX REPLACE "^QtWidgets/" "" _name "${_h}")
    if(_h MATCHES "^QtWidgets/" OR _name IN_LIST _widget_names)
      file(RELATIVE_PATH _rel ${KX_FOLDER}/.. ${_f})
      list(APPEND _found "${_rel}: #include <${_h}>")
    endif()
  endforeach()
endforeach()
if(_found)
  list(JOIN _found "\n  " _list)
  message(FATAL_ERROR "${KX_TARGET} is a widget-free floor but includes Qt Widgets headers:\n  ${_list}")
endif()
