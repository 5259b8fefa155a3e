# The program file's version resource and icon (app/seatrush.rc), for Windows builds.
# include() this file at directory scope, then call seatrush_add_version_resource(<target>).
# The company name comes from the SEATRUSH_COMPANY cache variable, the numbers from the
# project's version; the icon is assets/mainicon.ico.
enable_language(RC)

set(SEATRUSH_RC_FILE ${CMAKE_CURRENT_LIST_DIR}/seatrush.rc)
set(SEATRUSH_ICON_FILE ${CMAKE_CURRENT_LIST_DIR}/../assets/mainicon.ico)
cmake_path(NORMAL_PATH SEATRUSH_ICON_FILE)

function(seatrush_add_version_resource target)
  # The name is put into a resource string as it stands.
  if(SEATRUSH_COMPANY MATCHES "[\"\\\\]")
    message(FATAL_ERROR "SEATRUSH_COMPANY must not contain a quote or a backslash: ${SEATRUSH_COMPANY}")
  endif()
  if(NOT EXISTS ${SEATRUSH_ICON_FILE})
    message(FATAL_ERROR "The program icon ${SEATRUSH_ICON_FILE} is missing")
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_rc)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/version.h.in ${dir}/seatrush_version.h @ONLY)
  get_filename_component(icon_dir ${SEATRUSH_ICON_FILE} DIRECTORY)
  target_sources(${target} PRIVATE ${SEATRUSH_RC_FILE})
  target_include_directories(${target} PRIVATE $<$<COMPILE_LANGUAGE:RC>:${dir};${icon_dir}>)
  # windres finds the icon through the include path, but nothing tells make about it.
  set_property(SOURCE ${SEATRUSH_RC_FILE} APPEND PROPERTY OBJECT_DEPENDS ${SEATRUSH_ICON_FILE})
endfunction()
