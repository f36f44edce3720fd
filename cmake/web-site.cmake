# SPDX-FileCopyrightText: 2026 The morph-viewer authors
#
# SPDX-License-Identifier: MIT

# The browser build's site folder, build-web/site: the page (index.html in
# English and <tag>/index.html in every other language, and beside each its
# printable handout, handout.html, with handout.js) with language.js, a
# classic script that takes a reader to their language's page, style.css and
# page.js, each page with its language's texts in place and the messages its
# script says in it (tools/page_texts.py, from data/po); the viewer's worker
# (viewer-worker.js) and the WebAssembly module, with viewer.js for a browser
# whose workers cannot draw; the web app manifest with its icons; and the
# service worker (sw.js, written last, and offline.json, the SHA-256 of every
# other file, which it reads as it installs).
# The scripts and the style are bundled and minified (tools/bundle_site.mjs)
# from the modules as written, gathered in build-web/modules: data/web's, the
# facts the page takes from the viewer's headers (viewer-facts.js and
# viewer-facts.css, by tools/viewer_facts), the languages (languages.js) and
# Emscripten's module (morph-viewer.js, an ES module). The tests import the
# modules from there.
# Relative paths only; any static server serves it, under the policy
#   default-src 'self'; script-src 'self' 'wasm-unsafe-eval'
set(MORPH_SITE_DIR ${PROJECT_BINARY_DIR}/site)
set(morph_modules ${PROJECT_BINARY_DIR}/modules)
set(morph_web ${PROJECT_SOURCE_DIR}/data/web)
set_target_properties(morph-viewer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${morph_modules} SUFFIX .js)
target_link_libraries(morph-viewer PRIVATE morph_web_boundary)
target_link_options(morph-viewer PRIVATE
  -sENVIRONMENT=web,worker # in a worker with an OffscreenCanvas, or on the page's thread
  -sMODULARIZE=1 -sEXPORT_ES6=1 -sEXPORT_NAME=createViewer  # an ES module for viewer.js to import
  -sEXIT_RUNTIME=1         # Escape's exit(1) ends the runtime and reaches the page
  -sDYNAMIC_EXECUTION=0    # no eval or new Function: the page's policy forbids them
  -sFILESYSTEM=0           # the viewer reads and writes no files
  -Oz                      # wasm-opt at the link for size (what was compiled keeps its -O3)
  --closure=1              # Emscripten's module through Closure's advanced pass (see below)
  # For size (the wasm and Emscripten's module, 2.7 KiB gzipped together): a
  # small allocator (the viewer allocates at its start, never in a frame); the
  # browser's TextDecoder alone; no WebGL extension switched on unasked, none
  # under a prefixed name, and no pooled buffers for client-side arrays (the
  # backend draws from its own buffers); no errno kept for JavaScript; of
  # the module's settings only those viewer.js gives, and of the runtime's
  # functions only the two that hold main until the page's start message
  # comes; and GL errors left to the context (the backend asks for none).
  -sMALLOC=emmalloc
  -sTEXTDECODER=2
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  -sGL_EXTENSIONS_IN_PREFIXED_FORMAT=0
  -sGL_POOL_TEMP_BUFFERS=0
  -sSUPPORT_ERRNO=0
  -sINCOMING_MODULE_JS_API=[canvas,onExit,onRuntimeInitialized,preRun]
  -sEXPORTED_RUNTIME_METHODS=[addRunDependency,removeRunDependency]
  -sGL_TRACK_ERRORS=0
  -sEXPORTED_FUNCTIONS=@${PROJECT_BINARY_DIR}/exports.txt)  # main and the boundary's functions
# The link names each archive member it takes (wasm-ld --trace), kept in
# notices/linked.txt by tools/link_trace.py: the notices and the SBOM list the
# system libraries it names.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
target_link_options(morph-viewer PRIVATE LINKER:--trace)
# Closure, pinned in package.json (20220104, of Emscripten 3.1.6's time),
# with its native build (no Java needed); it renames the module's inner
# names, 1.7 KiB less of the worker's script gzipped, and leaves the wasm as
# it is. The module's names the page uses (the settings viewer.js gives, the
# exports) are kept by Emscripten.
set_property(TARGET morph-viewer PROPERTY RULE_LAUNCH_LINK
  "${CMAKE_COMMAND} -E env EM_CLOSURE_COMPILER=${PROJECT_SOURCE_DIR}/node_modules/.bin/google-closure-compiler \
${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/link_trace.py ${PROJECT_BINARY_DIR}/notices/linked.txt --")

# The module's export list, from the boundary between page and viewer
# (src/web/boundary.h): a function listed there but not defined fails the link.
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/exports.txt
  COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:viewer_facts> --exports ${PROJECT_BINARY_DIR}/exports.txt
  DEPENDS viewer_facts
  COMMENT "Writing the viewer module's export list"
  VERBATIM)
add_custom_target(morph_exports DEPENDS ${PROJECT_BINARY_DIR}/exports.txt)
add_dependencies(morph-viewer morph_exports)
set_property(TARGET morph-viewer APPEND PROPERTY LINK_DEPENDS ${PROJECT_BINARY_DIR}/exports.txt)

# What the page takes from the viewer's headers, for its script and its style.
add_custom_command(OUTPUT ${morph_modules}/viewer-facts.js ${morph_modules}/viewer-facts.css
  COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:viewer_facts> --js ${morph_modules}/viewer-facts.js
  COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:viewer_facts> --css ${morph_modules}/viewer-facts.css
  DEPENDS viewer_facts
  COMMENT "Writing the viewer's facts for the page"
  VERBATIM)
add_custom_target(morph_site_facts DEPENDS ${morph_modules}/viewer-facts.js ${morph_modules}/viewer-facts.css)

# The page's texts, from the translations' catalogs.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_package(Gettext REQUIRED)  # msgattrib and msgexec, beside msgfmt
set(morph_po ${PROJECT_SOURCE_DIR}/data/po)
file(STRINGS ${morph_po}/LINGUAS morph_languages)
set(morph_text_paths ${MORPH_SITE_DIR}/index.html ${MORPH_SITE_DIR}/handout.html ${MORPH_SITE_DIR}/later.json
    ${morph_modules}/texts/en.json)
set(morph_catalogs)
foreach(locale IN LISTS morph_languages)
  string(REPLACE _ - tag ${locale})
  # Its pages, and its catalog's messages for the tests.
  list(APPEND morph_text_paths ${MORPH_SITE_DIR}/${tag}/index.html ${MORPH_SITE_DIR}/${tag}/handout.html
       ${MORPH_SITE_DIR}/${tag}/later.json ${morph_modules}/texts/${tag}.json)
  list(APPEND morph_catalogs ${morph_po}/${locale}.po)
endforeach()
# The modules as written: every script and style of data/web. A module is
# named in one place, the import that loads it: the page's texts follow the
# imports (tools/page_modules.mjs), and esbuild bundles what they reach.
file(GLOB morph_module_files CONFIGURE_DEPENDS RELATIVE ${morph_web} ${morph_web}/*.js ${morph_web}/*.css)
list(TRANSFORM morph_module_files PREPEND ${morph_web}/ OUTPUT_VARIABLE morph_module_sources)
find_program(MORPH_NODE NAMES node nodejs REQUIRED)
# The scripts each page runs as it loads: the page holds the messages they
# and the modules they import say; the modules the page loads when first
# asked for have theirs in later.json, which it fetches with the first.
add_custom_command(OUTPUT ${morph_modules}/languages.js ${morph_text_paths}
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/page_texts.py --build=${morph_modules}/build.js
          --node=${MORPH_NODE} --scripts=${morph_web} ${morph_po}/morph-viewer.pot ${morph_po}
          ${MORPH_SITE_DIR} ${morph_modules} ${morph_web}/index.html=page.js
          later.json=later.js,presenting.js,keeping.js ${morph_web}/handout.html=handout.js
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/page_texts.py ${PROJECT_SOURCE_DIR}/tools/page_modules.mjs
          ${morph_po}/morph-viewer.pot ${morph_po}/LINGUAS ${morph_catalogs}
          ${morph_web}/index.html ${morph_web}/handout.html ${morph_module_sources} ${morph_modules}/build.js
  COMMENT "Writing the page's texts"
  VERBATIM)
add_custom_target(morph_site_texts ALL DEPENDS ${MORPH_SITE_DIR}/index.html)
add_dependencies(morph_site_texts morph_site_identity)

# The modules as written, then bundled for the site by esbuild (from npm,
# with the lockfile: scripts/build installs it).
foreach(file IN LISTS morph_module_files)
  configure_file(${morph_web}/${file} ${morph_modules}/${file} COPYONLY)
endforeach()
# What tells Node.js (the tests import these modules) that they are ES modules.
configure_file(${morph_web}/package.json ${morph_modules}/package.json COPYONLY)
list(TRANSFORM morph_module_files PREPEND ${morph_modules}/ OUTPUT_VARIABLE morph_module_paths)

# The build's identity (build.js, which the pages carry too), from every file
# the pages, their scripts and the WebAssembly are made of.
set(morph_identity_files ${morph_module_sources})
list(APPEND morph_identity_files ${morph_web}/index.html ${morph_web}/handout.html ${morph_po}/morph-viewer.pot
     ${morph_po}/LINGUAS ${morph_catalogs} ${morph_modules}/morph-viewer.js ${morph_modules}/morph-viewer.wasm)
add_custom_command(OUTPUT ${morph_modules}/build.js
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${morph_modules}/build.js "-DFILES=${morph_identity_files}"
          -P ${PROJECT_SOURCE_DIR}/cmake/web-build-identity.cmake
  DEPENDS ${morph_identity_files} morph-viewer ${PROJECT_SOURCE_DIR}/cmake/web-build-identity.cmake
  COMMENT "Writing the site's build identity"
  VERBATIM)
add_custom_target(morph_site_identity DEPENDS ${morph_modules}/build.js)
set(morph_esbuild ${PROJECT_SOURCE_DIR}/node_modules/esbuild)
if(NOT EXISTS ${morph_esbuild}/package.json)
  message(FATAL_ERROR "esbuild is missing: install the npm packages (npm ci, as scripts/build web does)")
endif()
# The bundles: the scripts the pages load and every module they import when
# first asked for, as the bundler finds them from the imports. Any module's
# change configures again, so that a new import() is in the site's list.
execute_process(COMMAND ${MORPH_NODE} ${PROJECT_SOURCE_DIR}/tools/bundle_site.mjs --list ${morph_web}
  OUTPUT_VARIABLE morph_bundles COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" ";" morph_bundles "${morph_bundles}")
list(FILTER morph_bundles EXCLUDE REGEX "^$")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${morph_module_sources}
             ${PROJECT_SOURCE_DIR}/tools/bundle_site.mjs ${PROJECT_SOURCE_DIR}/tools/page_modules.mjs)
set(morph_bundle_paths)
foreach(file IN LISTS morph_bundles)
  list(APPEND morph_bundle_paths ${MORPH_SITE_DIR}/${file} ${MORPH_SITE_DIR}/${file}.map)
endforeach()
# (And esbuild's inputs, bundle-inputs.json, for the notices.)
add_custom_command(OUTPUT ${morph_bundle_paths} ${morph_modules}/bundle-inputs.json
  COMMAND ${MORPH_NODE} ${PROJECT_SOURCE_DIR}/tools/bundle_site.mjs ${morph_modules} ${MORPH_SITE_DIR}
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/bundle_site.mjs ${PROJECT_SOURCE_DIR}/tools/page_modules.mjs
          ${morph_module_paths} ${morph_modules}/build.js
          ${morph_modules}/viewer-facts.js
          ${morph_modules}/viewer-facts.css ${morph_modules}/languages.js morph-viewer
          ${morph_esbuild}/package.json ${PROJECT_SOURCE_DIR}/package-lock.json
  COMMENT "Bundling the page's scripts and style"
  VERBATIM)
add_custom_target(morph_site_bundles ALL DEPENDS ${morph_bundle_paths})
# A rule whose outputs another target's rules list runs again inside that
# target too, with make's -j beside its own (two writers of one file, and a
# reader of it half written): each rule here belongs to one target, and a
# target that needs another's files depends on that target.
add_dependencies(morph_site_bundles morph_site_identity morph_site_texts morph_site_facts)
# The WebAssembly module, beside the worker that fetches it.
add_custom_command(OUTPUT ${MORPH_SITE_DIR}/morph-viewer.wasm
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${morph_modules}/morph-viewer.wasm ${MORPH_SITE_DIR}/morph-viewer.wasm
  DEPENDS morph-viewer
  VERBATIM)

configure_file(${morph_web}/manifest.webmanifest ${MORPH_SITE_DIR}/manifest.webmanifest COPYONLY)
set(morph_data ${PROJECT_SOURCE_DIR}/data)
configure_file(${morph_data}/icons/32x32/morph-viewer.png ${MORPH_SITE_DIR}/icon.png COPYONLY)  # the tab's
configure_file(${morph_data}/icons/192x192/morph-viewer.png ${MORPH_SITE_DIR}/icon-192.png COPYONLY)
configure_file(${morph_data}/icons/512x512/morph-viewer.png ${MORPH_SITE_DIR}/icon-512.png COPYONLY)
# The notices of what the site bundles (freeglut's glyphs, Emscripten's
# runtime and libraries), linked from the page.
include(${PROJECT_SOURCE_DIR}/cmake/notices.cmake)
morph_web_notices(morph_site_notices ${MORPH_SITE_DIR}/notices.txt ${MORPH_FREEGLUT_SOURCE_DIR}
  ${PROJECT_BINARY_DIR}/notices/linked.txt ${morph_modules}/bundle-inputs.json morph-viewer)
add_dependencies(morph_site_notices morph_site_bundles)

# What the service worker keeps: every file a page may load (the source
# maps are for a reader's developer tools, fetched only there).
set(morph_site_files ${morph_bundles} morph-viewer.wasm manifest.webmanifest icon.png icon-192.png icon-512.png
    notices.txt index.html handout.html later.json)
foreach(locale IN LISTS morph_languages)
  string(REPLACE _ - tag ${locale})
  list(APPEND morph_site_files ${tag}/index.html ${tag}/handout.html ${tag}/later.json)
endforeach()
list(SORT morph_site_files)
list(TRANSFORM morph_site_files PREPEND ${MORPH_SITE_DIR}/ OUTPUT_VARIABLE morph_site_paths)
add_custom_command(OUTPUT ${MORPH_SITE_DIR}/sw.js ${MORPH_SITE_DIR}/sw.js.map ${MORPH_SITE_DIR}/offline.json
  COMMAND ${CMAKE_COMMAND} -DSITE_DIR=${MORPH_SITE_DIR} -DTEMPLATE=${morph_web}/sw.js.in
          -DOUTPUT=${morph_modules}/sw.js -DLIST=${MORPH_SITE_DIR}/offline.json "-DFILES=${morph_site_files}"
          -P ${PROJECT_SOURCE_DIR}/cmake/web-service-worker.cmake
  COMMAND ${MORPH_NODE} ${PROJECT_SOURCE_DIR}/tools/bundle_site.mjs --service-worker ${morph_modules} ${MORPH_SITE_DIR}
  # (The targets that make the files first: their rules run once, not again here.)
  DEPENDS morph_site_texts morph_site_bundles morph_site_notices ${morph_site_paths} ${morph_web}/sw.js.in
          ${PROJECT_SOURCE_DIR}/cmake/web-service-worker.cmake ${PROJECT_SOURCE_DIR}/tools/bundle_site.mjs
  COMMENT "Writing the site's service worker"
  VERBATIM)
add_custom_target(morph_site_worker ALL DEPENDS ${MORPH_SITE_DIR}/sw.js)
