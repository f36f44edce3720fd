# SPDX-FileCopyrightText: 2026 The morph-viewer authors
#
# SPDX-License-Identifier: MIT

# The site's build identity: the first 16 hex digits of the SHA-256 over the
# SHA-256 of each file the page's scripts, pages and WebAssembly are made from,
# so that the same sources give the same identity and any change another. The
# pages carry it (<html data-build>, tools/page_texts.py) and so do the page's
# scripts (build.js, bundled into each): a page and a script of two builds (a
# site half copied during a deploy) then tell each other apart.
# Usage: cmake -DOUTPUT=build.js -DFILES="a;b;..." -P web-build-identity.cmake
set(manifest "")
foreach(file IN LISTS FILES)
  file(SHA256 ${file} sha256)
  get_filename_component(name ${file} NAME)
  string(APPEND manifest "${sha256}  ${name}\n")
endforeach()
string(SHA256 identity "${manifest}")
string(SUBSTRING ${identity} 0 16 identity)
set(text "// Made by the build (cmake/web-build-identity.cmake): do not edit.\n// The build this page's scripts come from.\nexport const kBuild = '${identity}';\n")
file(WRITE ${OUTPUT} "${text}")
