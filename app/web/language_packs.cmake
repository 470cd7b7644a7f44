# Run at build time (cmake -P): one data package per picture language of the asset pack, so a
# page downloads the pictures of its player's language only. Writes, into SITE:
#   lang-<language>.data and lang-<language>.js  (the package and its loader)
#   languages.js                                 (the list, read by the page before it loads)
# Needs ASSETS, SITE, PYTHON and PACKAGER (emscripten's file_packager.py).
file(GLOB languages RELATIVE "${ASSETS}/lang" LIST_DIRECTORIES true "${ASSETS}/lang/*")
file(GLOB stale "${SITE}/lang-*.data" "${SITE}/lang-*.js")
if(stale)
  file(REMOVE ${stale})
endif()
set(names "")
foreach(language IN LISTS languages)
  if(NOT IS_DIRECTORY "${ASSETS}/lang/${language}")
    continue()
  endif()
  execute_process(
    COMMAND "${PYTHON}" "${PACKAGER}" "lang-${language}.data"
            --preload "${ASSETS}/lang/${language}@/assets/lang/${language}"
            "--js-output=lang-${language}.js" --no-node
    WORKING_DIRECTORY "${SITE}"
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "packaging the ${language} pictures failed")
  endif()
  list(APPEND names "\"${language}\"")
endforeach()
list(JOIN names ", " joined)
file(WRITE "${SITE}/languages.js" "window.shoalLanguages = [${joined}];\n")
