# Sprite-frame sheets: every picture listed in art/sheets.txt is drawn from
# its SVG (render_svg.py with rsvg-convert) into the build tree, and the
# pictures of each sheet are packed by tools/atlas into <sheet>.png and its
# frame list <sheet>.plist in the resource folder. Included by
# resources/CMakeLists.txt; adds the sheets to `_outputs`.

set(_sheet_manifest "${CMAKE_CURRENT_SOURCE_DIR}/art/sheets.txt")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_sheet_manifest}")
set(_frames_dir "${CMAKE_CURRENT_BINARY_DIR}/frames")
file(STRINGS "${_sheet_manifest}" _sheet_lines)
set(_sheet_names "")
set(_frame_names "")
set(_line_no 0)
foreach(_line IN LISTS _sheet_lines)
  math(EXPR _line_no "${_line_no} + 1")
  string(STRIP "${_line}" _line)
  if(_line STREQUAL "" OR _line MATCHES "^#")
    continue()
  endif()
  string(REGEX REPLACE "[ \t]+" ";" _f "${_line}")
  list(LENGTH _f _n)
  if(NOT _n EQUAL 4)
    message(FATAL_ERROR "art/sheets.txt:${_line_no}: expected 'sheet frame width height'")
  endif()
  list(GET _f 0 _sheet)
  list(GET _f 1 _frame)
  list(GET _f 2 _w)
  list(GET _f 3 _h)
  if(NOT _sheet MATCHES "^[A-Za-z0-9_/]+$" OR NOT _frame MATCHES "^[A-Za-z0-9_/@~.-]+\\.png$"
     OR _frame MATCHES "\\.\\.")
    message(FATAL_ERROR "art/sheets.txt:${_line_no}: bad sheet or frame name")
  endif()
  if(NOT _w MATCHES "^[1-9][0-9]*$" OR NOT _h MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "art/sheets.txt:${_line_no}: width and height must be positive whole numbers")
  endif()
  if("${_frame}" IN_LIST _frame_names)
    message(FATAL_ERROR "art/sheets.txt:${_line_no}: ${_frame} is listed twice")
  endif()
  list(APPEND _frame_names "${_frame}")
  string(REGEX REPLACE "\\.png$" ".svg" _src "${CMAKE_CURRENT_SOURCE_DIR}/art/${_frame}")
  if(NOT EXISTS "${_src}")
    message(FATAL_ERROR "art/sheets.txt:${_line_no}: drawing art/${_frame} (.svg) does not exist")
  endif()
  set(_pic "${_frames_dir}/${_frame}")
  add_custom_command(OUTPUT "${_pic}"
    COMMAND Python3::Interpreter "${_tools}/render_svg.py" --rsvg "${TESSARY_RSVG_CONVERT}"
            "${_src}" "${_pic}" ${_w} ${_h}
    DEPENDS "${_tools}/render_svg.py" "${_src}"
    COMMENT "Drawing frame ${_frame}")
  string(MAKE_C_IDENTIFIER "${_sheet}" _id)
  if(NOT "${_sheet}" IN_LIST _sheet_names)
    list(APPEND _sheet_names "${_sheet}")
    set(_sheet_args_${_id} "")
    set(_sheet_deps_${_id} "")
  endif()
  list(APPEND _sheet_args_${_id} --frame "${_frame}" "${_pic}")
  list(APPEND _sheet_deps_${_id} "${_pic}")
endforeach()

foreach(_sheet IN LISTS _sheet_names)
  string(MAKE_C_IDENTIFIER "${_sheet}" _id)
  set(_png "${_res}/${_sheet}.png")
  set(_plist "${_res}/${_sheet}.plist")
  add_custom_command(OUTPUT "${_png}" "${_plist}"
    COMMAND $<TARGET_FILE:tessary_atlas> --png "${_png}" --plist "${_plist}" --max 2048 --padding 2
            ${_sheet_args_${_id}}
    DEPENDS tessary_atlas ${_sheet_deps_${_id}}
    COMMENT "Packing sheet ${_sheet}"
    VERBATIM)
  list(APPEND _outputs "${_png}" "${_plist}")
endforeach()
