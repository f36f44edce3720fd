# SPDX-FileCopyrightText: 2026 The morph-viewer authors
#
# SPDX-License-Identifier: MIT

# Writes the site's service worker as written (OUTPUT, which the build then
# minifies into the site folder) from data/web/sw.js.in, with a build name
# made from the SHA-256 of each file the page needs, so that every build has
# a worker of its own and the same sources give the same bytes; and LIST, the
# files with their SHA-256 and that name ({ "build", "files" }), which the
# worker reads as it installs.
# Usage: cmake -DSITE_DIR=DIR -DTEMPLATE=FILE -DOUTPUT=FILE -DLIST=FILE -DFILES="a;b;..." -P web-service-worker.cmake
set(entries "")
set(manifest "")
foreach(file IN LISTS FILES)
  file(SHA256 ${SITE_DIR}/${file} sha256)
  string(APPEND entries "\"${file}\":\"${sha256}\",")
  string(APPEND manifest "${sha256}  ${file}\n")
endforeach()
string(SHA256 build "${manifest}")
string(SUBSTRING ${build} 0 16 MORPH_SITE_BUILD)
string(REGEX REPLACE ",$" "" entries "${entries}")
file(WRITE ${LIST} "{\"build\":\"${MORPH_SITE_BUILD}\",\"files\":{${entries}}}\n")
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
