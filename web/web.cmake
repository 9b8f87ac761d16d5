# The web edition: the console and the game over the web host, compiled to
# WebAssembly by emscripten (configure a build directory of its own with
# `emcmake cmake`), and the web host's pure parts, which the native tests
# check too.

# The web host's pure parts: the browser key table, the frame the page
# draws, the constants the page takes from the program, and what the game
# makes of a word file, for the page.
add_library(web web/browser_keys.cpp web/frame.cpp web/page_constants.cpp web/word_file_account.cpp)
target_link_libraries(web PUBLIC console game glyphs)

if(NOT EMSCRIPTEN)
  # Natively only the tests need it.
  set_target_properties(web PROPERTIES EXCLUDE_FROM_ALL ON)
  return()
endif()

# The game waits for keys deep in its call stack: Asyncify suspends the
# stack at that wait. Exceptions in JavaScript form work with Asyncify (the
# wasm form does not), and carry the program's end up to main.
target_compile_options(console PUBLIC -fexceptions)
# Optimised for speed, which here also gives the smaller wasm.
string(REPLACE "-Os" "-O2" CMAKE_CXX_FLAGS_RELEASE "${CMAKE_CXX_FLAGS_RELEASE}")

set(ANAGRAMOPHONE_PAGE_DIR ${CMAKE_BINARY_DIR}/page)
# The program's glue script and wasm; only the wasm is a file of the page.
set(ANAGRAMOPHONE_PROGRAM_DIR ${CMAKE_BINARY_DIR}/program)

add_executable(anagramophone_web web/main.cpp web/web_host.cpp)
target_link_libraries(anagramophone_web PRIVATE game glyphs web)
set_target_properties(anagramophone_web PROPERTIES
  OUTPUT_NAME anagramophone
  SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${ANAGRAMOPHONE_PROGRAM_DIR})
target_link_options(anagramophone_web PRIVATE
  -fexceptions
  -sASYNCIFY
  -sASYNCIFY_STACK_SIZE=65536
  -sENVIRONMENT=web
  -sMODULARIZE
  -sEXPORT_NAME=createAnagramophone
  # Files come from the page (WebHost::Files), not a file system.
  -sFILESYSTEM=0
  # The smaller allocator: the game allocates little, and seldom.
  -sMALLOC=emmalloc
  "-sEXPORTED_RUNTIME_METHODS=[stackSave,stackRestore,stackAlloc,stringToUTF8,lengthBytesUTF8,UTF8ToString,ccall]"
  # noInitialRun: the build reads the program's constants without a game.
  -sINCOMING_MODULE_JS_API=[webHost,instantiateWasm,print,printErr,noInitialRun])
find_program(NODE NAMES node nodejs REQUIRED)
# The program carries its name, the digest of its bytes, which the page is
# built with: a page meeting another build's program says so.
add_custom_command(TARGET anagramophone_web POST_BUILD
  COMMAND ${NODE} ${PROJECT_SOURCE_DIR}/web/tools/name_program.mjs ${ANAGRAMOPHONE_PROGRAM_DIR}/anagramophone.wasm
  VERBATIM)

# The page: index.html with its stylesheet, the glue and the page's modules
# (with the font) inline, written by web/tools/assemble_page.mjs; beside it
# the wasm, the shipped word list and the files a browser asks for later.
set(ANAGRAMOPHONE_PAGE_SOURCE ${PROJECT_SOURCE_DIR}/web/page)
# The shipped word list, which the page holds under its own name: the name
# the game opens, which the page asks for (whole games in the browser tests
# fail if the two part).
set(ANAGRAMOPHONE_WORD_LIST ${PROJECT_SOURCE_DIR}/data/WORD.LST)
get_filename_component(ANAGRAMOPHONE_WORD_FILE_NAME ${ANAGRAMOPHONE_WORD_LIST} NAME)
file(GLOB_RECURSE ANAGRAMOPHONE_INLINED_FILES CONFIGURE_DEPENDS
     ${ANAGRAMOPHONE_PAGE_SOURCE}/index.html ${ANAGRAMOPHONE_PAGE_SOURCE}/style.css
     ${ANAGRAMOPHONE_PAGE_SOURCE}/js/*.js ${ANAGRAMOPHONE_PAGE_SOURCE}/fonts/*.bin
     ${PROJECT_SOURCE_DIR}/web/vendor/*.js)
find_program(ESBUILD esbuild REQUIRED)
# The program's first screen, recorded by running it as the page runs it:
# the page shows it before its own copy of the program has loaded.
set(ANAGRAMOPHONE_FIRST_SCREEN ${ANAGRAMOPHONE_PROGRAM_DIR}/first_screen.json)
add_custom_command(OUTPUT ${ANAGRAMOPHONE_FIRST_SCREEN}
  COMMAND ${NODE} ${PROJECT_SOURCE_DIR}/web/tools/record_first_screen.mjs
    ${ANAGRAMOPHONE_PROGRAM_DIR}/anagramophone.js ${ANAGRAMOPHONE_PROGRAM_DIR}/anagramophone.wasm
    ${ANAGRAMOPHONE_FIRST_SCREEN}
  DEPENDS anagramophone_web ${PROJECT_SOURCE_DIR}/web/tools/record_first_screen.mjs
    ${ANAGRAMOPHONE_PAGE_SOURCE}/js/game_run.js ${ANAGRAMOPHONE_PAGE_SOURCE}/js/frame.js
    ${ANAGRAMOPHONE_PAGE_SOURCE}/js/page_files.js ${ANAGRAMOPHONE_PAGE_SOURCE}/js/program.js
    ${ANAGRAMOPHONE_PAGE_SOURCE}/js/saved_game.js)
# With the page, nginx's rules for serving its files, which carry the page's
# policy as a header (build-web/nginx/).
set(ANAGRAMOPHONE_NGINX_DIR ${CMAKE_BINARY_DIR}/nginx)
set(ANAGRAMOPHONE_NGINX_FILES ${ANAGRAMOPHONE_NGINX_DIR}/anagramophone-web-files.conf)
add_custom_command(OUTPUT ${ANAGRAMOPHONE_PAGE_DIR}/index.html ${ANAGRAMOPHONE_NGINX_FILES}
  COMMAND ${CMAKE_COMMAND} -E env ESBUILD=${ESBUILD}
    ${NODE} ${PROJECT_SOURCE_DIR}/web/tools/assemble_page.mjs ${ANAGRAMOPHONE_PAGE_SOURCE}/index.html
    ${ANAGRAMOPHONE_PAGE_DIR}/index.html ${ANAGRAMOPHONE_PROGRAM_DIR}/anagramophone.js ${ANAGRAMOPHONE_FIRST_SCREEN}
    ${ANAGRAMOPHONE_PROGRAM_DIR}/anagramophone.wasm ${ANAGRAMOPHONE_WORD_LIST}
    ${PROJECT_SOURCE_DIR}/web/nginx/files.conf.in ${ANAGRAMOPHONE_NGINX_FILES}
  DEPENDS anagramophone_web ${ANAGRAMOPHONE_FIRST_SCREEN} ${ANAGRAMOPHONE_INLINED_FILES}
    ${PROJECT_SOURCE_DIR}/web/tools/assemble_page.mjs ${PROJECT_SOURCE_DIR}/web/tools/name_program.mjs
    ${ANAGRAMOPHONE_WORD_LIST}
    ${PROJECT_SOURCE_DIR}/web/nginx/files.conf.in)

file(GLOB_RECURSE ANAGRAMOPHONE_PAGE_FILES CONFIGURE_DEPENDS
     RELATIVE ${ANAGRAMOPHONE_PAGE_SOURCE} ${ANAGRAMOPHONE_PAGE_SOURCE}/*)
list(FILTER ANAGRAMOPHONE_PAGE_FILES EXCLUDE REGEX "^(index\\.html|style\\.css|js/.*|fonts/.*\\.bin)$")
set(ANAGRAMOPHONE_PAGE_OUTPUTS ${ANAGRAMOPHONE_PAGE_DIR}/index.html ${ANAGRAMOPHONE_NGINX_FILES})
foreach(file IN LISTS ANAGRAMOPHONE_PAGE_FILES)
  add_custom_command(OUTPUT ${ANAGRAMOPHONE_PAGE_DIR}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${ANAGRAMOPHONE_PAGE_SOURCE}/${file} ${ANAGRAMOPHONE_PAGE_DIR}/${file}
    DEPENDS ${ANAGRAMOPHONE_PAGE_SOURCE}/${file})
  list(APPEND ANAGRAMOPHONE_PAGE_OUTPUTS ${ANAGRAMOPHONE_PAGE_DIR}/${file})
endforeach()
add_custom_command(OUTPUT ${ANAGRAMOPHONE_PAGE_DIR}/anagramophone.wasm
  COMMAND ${CMAKE_COMMAND} -E copy ${ANAGRAMOPHONE_PROGRAM_DIR}/anagramophone.wasm ${ANAGRAMOPHONE_PAGE_DIR}/anagramophone.wasm
  DEPENDS anagramophone_web)
add_custom_command(OUTPUT ${ANAGRAMOPHONE_PAGE_DIR}/${ANAGRAMOPHONE_WORD_FILE_NAME}
  COMMAND ${CMAKE_COMMAND} -E copy ${ANAGRAMOPHONE_WORD_LIST} ${ANAGRAMOPHONE_PAGE_DIR}/${ANAGRAMOPHONE_WORD_FILE_NAME}
  DEPENDS ${ANAGRAMOPHONE_WORD_LIST})
list(APPEND ANAGRAMOPHONE_PAGE_FILES index.html anagramophone.wasm ${ANAGRAMOPHONE_WORD_FILE_NAME})
list(APPEND ANAGRAMOPHONE_PAGE_OUTPUTS ${ANAGRAMOPHONE_PAGE_DIR}/anagramophone.wasm ${ANAGRAMOPHONE_PAGE_DIR}/${ANAGRAMOPHONE_WORD_FILE_NAME})

# The service worker that keeps the page playable offline: written last,
# with the list of every page file and a version made from their contents.
# The list is the build's, not what the folder holds, which may keep files
# of an older build.
list(SORT ANAGRAMOPHONE_PAGE_FILES)
string(REPLACE ";" "," ANAGRAMOPHONE_PAGE_FILE_LIST "${ANAGRAMOPHONE_PAGE_FILES}")
set(ANAGRAMOPHONE_SERVICE_WORKER ${ANAGRAMOPHONE_PAGE_DIR}/sw.js)
add_custom_command(OUTPUT ${ANAGRAMOPHONE_SERVICE_WORKER}
  COMMAND ${CMAKE_COMMAND} -DPAGE_DIR=${ANAGRAMOPHONE_PAGE_DIR} -DPAGE_FILES=${ANAGRAMOPHONE_PAGE_FILE_LIST}
    -DTEMPLATE=${PROJECT_SOURCE_DIR}/web/service_worker.js.in
    -DOUTPUT=${ANAGRAMOPHONE_SERVICE_WORKER} -P ${PROJECT_SOURCE_DIR}/web/service_worker.cmake
  DEPENDS ${ANAGRAMOPHONE_PAGE_OUTPUTS}
    ${PROJECT_SOURCE_DIR}/web/service_worker.js.in ${PROJECT_SOURCE_DIR}/web/service_worker.cmake)
# One target holds every step of the page: with make, each target that
# depends on a step's output runs the step itself, so two targets over the
# same files would write them at once in a parallel build.
add_custom_target(web_page ALL DEPENDS ${ANAGRAMOPHONE_PAGE_OUTPUTS} ${ANAGRAMOPHONE_SERVICE_WORKER})

# Installed, the page is a site's folder under the data directory, and
# nginx's rules come as snippets a site includes: anagramophone-web.conf
# serves the page at /anagramophone/ with the rules of
# anagramophone-web-files.conf.
include(GNUInstallDirs)
set(ANAGRAMOPHONE_WEB_DIR ${CMAKE_INSTALL_DATADIR}/anagramophone-web)
set(ANAGRAMOPHONE_FULL_WEB_DIR ${CMAKE_INSTALL_FULL_DATADIR}/anagramophone-web)
set(ANAGRAMOPHONE_FULL_NGINX_DIR ${CMAKE_INSTALL_FULL_SYSCONFDIR}/nginx/snippets)
configure_file(${PROJECT_SOURCE_DIR}/web/nginx/site.conf.in ${ANAGRAMOPHONE_NGINX_DIR}/anagramophone-web.conf @ONLY)
foreach(file IN LISTS ANAGRAMOPHONE_PAGE_FILES ITEMS sw.js)
  get_filename_component(folder ${file} DIRECTORY)
  install(FILES ${ANAGRAMOPHONE_PAGE_DIR}/${file} DESTINATION ${ANAGRAMOPHONE_WEB_DIR}/${folder})
endforeach()
# Each file of the page installed is dated by its contents, so that a web
# server never takes a changed file for the one it had (see
# web/tools/date_page_files.mjs).
install(CODE "execute_process(COMMAND \"${NODE}\" \"${PROJECT_SOURCE_DIR}/web/tools/date_page_files.mjs\"
  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${ANAGRAMOPHONE_WEB_DIR}\" COMMAND_ERROR_IS_FATAL ANY)")
install(FILES ${ANAGRAMOPHONE_NGINX_DIR}/anagramophone-web.conf ${ANAGRAMOPHONE_NGINX_FILES}
  DESTINATION ${ANAGRAMOPHONE_FULL_NGINX_DIR})
