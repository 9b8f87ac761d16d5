# Writes the page's service worker (cmake -P): every file of the page with
# the SHA-256 digest of its bytes, and a version made from them.
#   -DPAGE_DIR=... -DPAGE_FILES=a,b/c,... -DTEMPLATE=.../service_worker.js.in
#   -DOUTPUT=.../sw.js
string(REPLACE "," ";" files "${PAGE_FILES}")
set(listing "")
set(digests "")
foreach(file IN LISTS files)
  file(SHA256 ${PAGE_DIR}/${file} digest)
  string(APPEND digests "${file} ${digest}\n")
  # The page is asked for by its folder's address.
  if(file STREQUAL "index.html")
    set(file "./")
  endif()
  string(APPEND listing "\n  ['${file}', '${digest}'],")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 ANAGRAMOPHONE_PAGE_VERSION)
set(ANAGRAMOPHONE_PAGE_FILES "${listing}\n")
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
