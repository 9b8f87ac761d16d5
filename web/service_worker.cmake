# Writes the page's service worker (cmake -P): the list of every file of the
# page and a version made from their contents.
#   -DPAGE_DIR=... -DPAGE_FILES=a,b/c,... -DTEMPLATE=.../service_worker.js.in
#   -DOUTPUT=.../sw.js
string(REPLACE "," ";" files "${PAGE_FILES}")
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
