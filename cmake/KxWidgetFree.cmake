# The widget-free floors: a library named here may neither link Qt6::Widgets (directly or through
# any library it links) nor include a header of Qt Widgets in its folder's sources.
#
# kx_widget_free(<target>...) checks the links at configure time (after every folder is added) and
# the includes at configure time and again whenever a source of the folder changes (a build step
# the library depends on). Either failure stops the configuration or the build.

set(_kx_widget_free_script ${CMAKE_CURRENT_LIST_DIR}/KxWidgetFreeScan.cmake)

# Every library target reached from target through its links; the first chain that reaches
# Qt6::Widgets is returned in out_chain (empty when none does).
function(_kx_widgets_chain target chain out_chain)
  set(${out_chain} "" PARENT_SCOPE)
  if(target STREQUAL "Qt6::Widgets" OR target STREQUAL "Qt::Widgets")
    set(${out_chain} "${chain}" PARENT_SCOPE)
    return()
  endif()
  if(NOT TARGET ${target})
    return()
  endif()
  get_property(_seen GLOBAL PROPERTY _KX_WIDGETS_SEEN)
  if(target IN_LIST _seen)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY _KX_WIDGETS_SEEN ${target})
  get_target_property(_type ${target} TYPE)
  set(_libs)
  if(NOT _type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(_l ${target} LINK_LIBRARIES)
    if(_l)
      list(APPEND _libs ${_l})
    endif()
  endif()
  get_target_property(_il ${target} INTERFACE_LINK_LIBRARIES)
  if(_il)
    list(APPEND _libs ${_il})
  endif()
  foreach(_lib ${_libs})
    # $<LINK_ONLY:x> and the like: the target inside.
    string(REGEX REPLACE "^\\$<[A-Z_]+:(.*)>$" "\\1" _lib "${_lib}")
    _kx_widgets_chain("${_lib}" "${chain} -> ${_lib}" _found)
    if(_found)
      set(${out_chain} "${_found}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

function(kx_widget_free)
  get_target_property(_widget_dirs Qt6::Widgets INTERFACE_INCLUDE_DIRECTORIES)
  set(_widget_headers_dir)
  foreach(_d ${_widget_dirs})
    if(_d MATCHES "/QtWidgets/?$" AND IS_DIRECTORY ${_d})
      set(_widget_headers_dir ${_d})
    endif()
  endforeach()
  if(NOT _widget_headers_dir)
    message(FATAL_ERROR "Qt Widgets' include folder not found: ${_widget_dirs}")
  endif()
  foreach(_t ${ARGN})
    set_property(GLOBAL PROPERTY _KX_WIDGETS_SEEN "")
    _kx_widgets_chain(${_t} ${_t} _chain)
    if(_chain)
      message(FATAL_ERROR "${_t} is a widget-free floor but links Qt Widgets: ${_chain}")
    endif()
    get_target_property(_folder ${_t} SOURCE_DIR)
    execute_process(COMMAND ${CMAKE_COMMAND} -DKX_FOLDER=${_folder} -DKX_WIDGET_HEADERS=${_widget_headers_dir}
                            -DKX_TARGET=${_t} -P ${_kx_widget_free_script}
                    RESULT_VARIABLE _rc ERROR_VARIABLE _err)
    if(NOT _rc EQUAL 0)
      string(REGEX REPLACE "^.*\\(message\\):[ \n]*" "" _err "${_err}")
      message(FATAL_ERROR "${_err}")
    endif()
    file(GLOB _src CONFIGURE_DEPENDS ${_folder}/*.cpp ${_folder}/*.h)
    set(_stamp ${CMAKE_BINARY_DIR}/widget-free/${_t}.stamp)
    add_custom_command(OUTPUT ${_stamp}
                       COMMAND ${CMAKE_COMMAND} -DKX_FOLDER=${_folder} -DKX_WIDGET_HEADERS=${_widget_headers_dir}
                               -DKX_TARGET=${_t} -P ${_kx_widget_free_script}
                       COMMAND ${CMAKE_COMMAND} -E touch ${_stamp}
                       DEPENDS ${_src} ${_kx_widget_free_script}
                       COMMENT "Checking that ${_t} includes no Qt Widgets header" VERBATIM)
    add_custom_target(${_t}_widget_free DEPENDS ${_stamp})
    add_dependencies(${_t} ${_t}_widget_free)
  endforeach()
endfunction()
