# Interface images: SVG drawings of the repository rendered into PNG files of the build tree
# by tools/imagegen and compiled into the target as one resource, each PNG at
# <PREFIX>/<FOLDER>/<drawing's name>.png. Nothing rendered is committed. The resource is
# registered with Q_INIT_RESOURCE(<NAME>), which a static library's user must call.
function(sf_svg_resources target)
  cmake_parse_arguments(ARG "" "NAME;PREFIX;FOLDER" "SOURCES" ${ARGN})
  set(_pictures "")
  set(_drawings "")
  foreach(_svg ${ARG_SOURCES})
    get_filename_component(_svg ${_svg} ABSOLUTE)
    get_filename_component(_stem ${_svg} NAME_WE)
    list(APPEND _pictures ${_stem} ${_svg})
    list(APPEND _drawings ${_svg})
  endforeach()
  sf_painted_resources(${target} NAME ${ARG_NAME} PREFIX ${ARG_PREFIX} FOLDER ${ARG_FOLDER}
                       PICTURES ${_pictures} DEPENDS ${_drawings})
endfunction()

# The same for pictures made by any imagegen call. PICTURES lists pairs: the picture's path
# below FOLDER without ".png", then the imagegen arguments before the output file, joined
# by "|". DEPENDS names the files the calls read.
function(sf_painted_resources target)
  cmake_parse_arguments(ARG "" "NAME;PREFIX;FOLDER" "PICTURES;DEPENDS" ${ARGN})
  set(_out ${CMAKE_BINARY_DIR}/images/${ARG_NAME})
  set(_entries "")
  set(_pngs "")
  set(_pictures ${ARG_PICTURES})
  while(_pictures)
    list(POP_FRONT _pictures _stem _joined)
    string(REPLACE "|" ";" _args "${_joined}")
    set(_png ${_out}/${_stem}.png)
    # The tool runs in sanitizer builds too; Qt's own start-up allocations are not ours.
    add_custom_command(OUTPUT ${_png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${_out}
      COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
              $<TARGET_FILE:imagegen> ${_args} ${_png}
      DEPENDS imagegen ${ARG_DEPENDS}
      COMMENT "Rendering ${_stem}.png" VERBATIM)
    string(APPEND _entries "    <file alias=\"${ARG_FOLDER}/${_stem}.png\">${_png}</file>\n")
    list(APPEND _pngs ${_png})
  endwhile()
  set(_qrc ${_out}/${ARG_NAME}.qrc)
  file(CONFIGURE OUTPUT ${_qrc} CONTENT
       "<RCC>\n  <qresource prefix=\"${ARG_PREFIX}\">\n${_entries}  </qresource>\n</RCC>\n")
  set(_cpp ${_out}/qrc_${ARG_NAME}.cpp)
  add_custom_command(OUTPUT ${_cpp}
    COMMAND Qt6::rcc --name ${ARG_NAME} --output ${_cpp} ${_qrc}
    DEPENDS ${_qrc} ${_pngs} Qt6::rcc
    COMMENT "Compiling the ${ARG_NAME} images into a resource")
  # Every generated resource file defines the same static tables: each compiles alone.
  set_source_files_properties(${_cpp} PROPERTIES SKIP_AUTOGEN ON SKIP_UNITY_BUILD_INCLUSION ON
                                                 SKIP_PRECOMPILE_HEADERS ON)
  target_sources(${target} PRIVATE ${_cpp})
endfunction()
