# The web edition: the console and the game over the web host, compiled to
# WebAssembly by emscripten (configure a build directory of its own with
# `emcmake cmake`), and the web host's pure parts, which the native tests
# check too.

# The web host's pure parts: the browser key table and the frame the page
# draws.
add_library(web web/browser_keys.cpp web/frame.cpp)
target_link_libraries(web PUBLIC console glyphs)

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

add_executable(anagramophone_web web/main.cpp web/web_host.cpp)
target_link_libraries(anagramophone_web PRIVATE game glyphs web)
set_target_properties(anagramophone_web PROPERTIES
  OUTPUT_NAME anagramophone
  SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${ANAGRAMOPHONE_PAGE_DIR})
target_link_options(anagramophone_web PRIVATE
  -fexceptions
  -sASYNCIFY
  -sASYNCIFY_STACK_SIZE=65536
  -sENVIRONMENT=web
  -sMODULARIZE
  -sEXPORT_NAME=createAnagramophone
  "-sEXPORTED_RUNTIME_METHODS=[FS,stackSave,stackRestore,stackAlloc,stringToUTF8,lengthBytesUTF8]"
  -sINCOMING_MODULE_JS_API=[preRun,webHost,locateFile,instantiateWasm,print,printErr])

# The page's static files and the shipped word list, beside the program.
file(GLOB_RECURSE ANAGRAMOPHONE_PAGE_FILES CONFIGURE_DEPENDS
     RELATIVE ${PROJECT_SOURCE_DIR}/web/page ${PROJECT_SOURCE_DIR}/web/page/*)
set(ANAGRAMOPHONE_PAGE_OUTPUTS)
foreach(file IN LISTS ANAGRAMOPHONE_PAGE_FILES)
  add_custom_command(OUTPUT ${ANAGRAMOPHONE_PAGE_DIR}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/page/${file} ${ANAGRAMOPHONE_PAGE_DIR}/${file}
    DEPENDS ${PROJECT_SOURCE_DIR}/web/page/${file})
  list(APPEND ANAGRAMOPHONE_PAGE_OUTPUTS ${ANAGRAMOPHONE_PAGE_DIR}/${file})
endforeach()
add_custom_command(OUTPUT ${ANAGRAMOPHONE_PAGE_DIR}/WORD.LST
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/data/WORD.LST ${ANAGRAMOPHONE_PAGE_DIR}/WORD.LST
  DEPENDS ${PROJECT_SOURCE_DIR}/data/WORD.LST)
add_custom_target(web_page ALL DEPENDS ${ANAGRAMOPHONE_PAGE_OUTPUTS} ${ANAGRAMOPHONE_PAGE_DIR}/WORD.LST)

# The service worker that keeps the page playable offline: written last,
# with the list of every page file and a version made from their contents.
set(ANAGRAMOPHONE_SERVICE_WORKER ${ANAGRAMOPHONE_PAGE_DIR}/sw.js)
add_custom_command(OUTPUT ${ANAGRAMOPHONE_SERVICE_WORKER}
  COMMAND ${CMAKE_COMMAND} -DPAGE_DIR=${ANAGRAMOPHONE_PAGE_DIR}
    -DTEMPLATE=${PROJECT_SOURCE_DIR}/web/service_worker.js.in
    -DOUTPUT=${ANAGRAMOPHONE_SERVICE_WORKER} -P ${PROJECT_SOURCE_DIR}/web/service_worker.cmake
  DEPENDS anagramophone_web ${ANAGRAMOPHONE_PAGE_OUTPUTS} ${ANAGRAMOPHONE_PAGE_DIR}/WORD.LST
    ${PROJECT_SOURCE_DIR}/web/service_worker.js.in ${PROJECT_SOURCE_DIR}/web/service_worker.cmake)
add_custom_target(web_service_worker ALL DEPENDS ${ANAGRAMOPHONE_SERVICE_WORKER})
