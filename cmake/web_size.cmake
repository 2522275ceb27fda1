# SPDX-License-Identifier: GPL-3.0-or-later
# The web module's code is downloaded before the first chart, so what a cast
# spends no time in is compiled for size (-Oz), the rest for speed. The hot
# files were found by profiling qdl cast --batch: the ephemeris and the
# calendar's day arithmetic, the engine, the text view, the JSON writers,
# the batch's loop and the GBK decoding under them. A file not named here is compiled for
# size: a new file costs a little speed rather than download.
set(QD_WEB_FAST_SOURCES
  # base/
  encoding.cpp gbk_map.cpp json_text.cpp richtext_plain.cpp
  # calendar/
  ephemeris.cpp julian.cpp lunar.cpp lunar_corrections.cpp yidate.cpp
  # cli/
  cast_batch.cpp cast_json.cpp)

# Appends -Oz to the sources of `target` (in the folder that made it) that
# QD_WEB_FAST_SOURCES does not name.
function(qd_web_size_over_speed target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  foreach(src ${sources})
    cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${dir})
    get_filename_component(name ${src} NAME)
    if(NOT name IN_LIST QD_WEB_FAST_SOURCES AND name MATCHES "\\.(c|cpp)$")
      set_property(SOURCE ${src} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS -Oz)
    endif()
  endforeach()
endfunction()
