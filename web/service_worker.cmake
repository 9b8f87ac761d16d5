# Writes the page's service worker (cmake -P): the list of every file in the
# page folder and a version made from their contents.
#   -DPAGE_DIR=... -DTEMPLATE=.../service_worker.js.in -DOUTPUT=.../sw.js
file(GLOB_RECURSE files RELATIVE ${PAGE_DIR} ${PAGE_DIR}/*)
list(REMOVE_ITEM files sw.js)
list(SORT files)
set(listing "'./'")
set(digests "")
foreach(file IN LISTS files)
  file(SHA256 ${PAGE_DIR}/${file} digest)
  string(APPEND digests "${file} ${digest}\n")
  string(APPEND listing ", '${file}'")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 ANAGRAMOPHONE_PAGE_VERSION)
set(ANAGRAMOPHONE_PAGE_FILES ${listing})
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
