# The browser build (emcmake cmake --preset web). The libraries come from scripts/web-deps, built
# from Debian's sources into TESSEL_WEB_PREFIX; the header-only ones are the host's own headers,
# reached through a folder that holds only them (the rest of /usr/include is the host's libc).
set(TESSEL_WEB_PREFIX "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH
  "Where scripts/web-deps put the WebAssembly libraries")
if(NOT EXISTS "${TESSEL_WEB_PREFIX}/lib/libSDL2.a" OR NOT EXISTS "${TESSEL_WEB_PREFIX}/lib/libfmt.a")
  message(FATAL_ERROR "No web libraries in ${TESSEL_WEB_PREFIX}: run scripts/web-deps first")
endif()
set(TESSEL_HOST_HEADERS "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY ${TESSEL_HOST_HEADERS})
foreach(dir nlohmann glm)
  if(NOT EXISTS ${TESSEL_HOST_HEADERS}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${TESSEL_HOST_HEADERS}/${dir} SYMBOLIC)
  endif()
endforeach()

function(tessel_web_target name)
  cmake_parse_arguments(T "" "" "INCLUDES;LIBS;DEFINES;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(T_INCLUDES)
    set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${T_INCLUDES}")
  endif()
  if(T_LIBS)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${T_LIBS}")
  endif()
  if(T_DEFINES)
    set_target_properties(${name} PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${T_DEFINES}")
  endif()
  if(T_OPTIONS)
    set_target_properties(${name} PROPERTIES INTERFACE_COMPILE_OPTIONS "${T_OPTIONS}")
  endif()
endfunction()

set(P ${TESSEL_WEB_PREFIX})
# -isystem: warnings in these headers are not ours to fix.
tessel_web_target(fmt::fmt INCLUDES ${P}/include LIBS ${P}/lib/libfmt.a)
tessel_web_target(nlohmann_json::nlohmann_json OPTIONS "-isystem;${TESSEL_HOST_HEADERS}")
tessel_web_target(glm::glm OPTIONS "-isystem;${TESSEL_HOST_HEADERS}")
tessel_web_target(SQLite::SQLite3 INCLUDES ${P}/include LIBS ${P}/lib/libsqlite3.a)
# Given by path: -lSDL2 and friends would pull in emscripten's downloaded ports.
tessel_web_target(SDL2::SDL2 INCLUDES "${P}/include;${P}/include/SDL2" LIBS ${P}/lib/libSDL2.a)
tessel_web_target(SDL2_ttf::SDL2_ttf LIBS "${P}/lib/libSDL2_ttf.a;${P}/lib/libfreetype.a;SDL2::SDL2")
tessel_web_target(SDL2_mixer::SDL2_mixer LIBS "${P}/lib/libSDL2_mixer.a;SDL2::SDL2")
tessel_web_target(SDL2_image::SDL2_image LIBS "${P}/lib/libSDL2_image.a;SDL2::SDL2")
tessel_web_target(PkgConfig::EPOXY INCLUDES ${P}/include)
# Only desktop code uses these; the browser has its own fetch, fonts and a single thread, and
# platform/sha256.cpp derives the pass-code hash.
tessel_web_target(PkgConfig::HTTPLIB)
tessel_web_target(PkgConfig::CRYPTO)
tessel_web_target(PkgConfig::FONTCONFIG)
tessel_web_target(Threads::Threads)
tessel_web_target(CLI11::CLI11)
unset(P)

# emcc defines `unix` outside strict modes; the game has variables of that name.
add_compile_options(-Uunix)

set(TESSEL_WEB_DIR ${CMAKE_SOURCE_DIR}/dist/web)
# Links the game into SITE (default build/<preset>/site) with the page, the manifest, the icons
# and a service worker whose cache name changes with the files it serves.
function(tessel_web_site target)
  set(site ${CMAKE_BINARY_DIR}/site)
  # SDL's audio and main loop call these JavaScript helpers; named in a file, since a "$" does
  # not survive the way to the linker's command line.
  file(WRITE ${CMAKE_BINARY_DIR}/web_library_funcs.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${site})
  set(fonts
    /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
    /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
    /usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf)
  # SHELL: keeps each "--preload-file" with its path (CMake folds repeated options otherwise).
  set(preload "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets")
  foreach(font ${fonts})
    list(APPEND preload "SHELL:--preload-file ${font}@${font}")
  endforeach()
  target_link_options(${target} PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sFETCH=1
    -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -lidbfs.js
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web_library_funcs.json
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_tessel_drive,_tessel_paused,_tessel_frame_cost
    -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,FS,IDBFS
    --pre-js ${TESSEL_WEB_DIR}/pre.js
    ${preload})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${TESSEL_WEB_DIR}/pre.js ${fonts})
  # The page and its companions follow the game and their own sources.
  set(page ${TESSEL_WEB_DIR}/index.html ${TESSEL_WEB_DIR}/manifest.webmanifest
    ${TESSEL_WEB_DIR}/sw.js.in ${CMAKE_SOURCE_DIR}/cmake/web_site.cmake)
  add_custom_command(OUTPUT ${site}/sw.js
    COMMAND ${CMAKE_COMMAND} -DSITE=${site} -DWEB=${TESSEL_WEB_DIR}
      -DICONS=${CMAKE_SOURCE_DIR}/dist/icons -P ${CMAKE_SOURCE_DIR}/cmake/web_site.cmake
    DEPENDS ${target} ${page}
    VERBATIM)
  add_custom_target(${target}_site ALL DEPENDS ${site}/sw.js)
endfunction()
