# One interface target that every project target links: language level,
# warnings and the Qt strictness switches that keep Azerbaijani text honest.
add_library(ncr_options INTERFACE)
target_compile_features(ncr_options INTERFACE cxx_std_20)
target_compile_options(ncr_options INTERFACE
  -Wall -Wextra -pedantic -Wold-style-cast -Wno-missing-field-initializers)
if(NCR_WERROR)
  target_compile_options(ncr_options INTERFACE -Werror)
endif()
target_compile_definitions(ncr_options INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII
  QT_NO_CONTEXTLESS_CONNECT
  QT_USE_QSTRINGBUILDER
  QT_NO_KEYWORDS
  QT_NO_FOREACH
  QT_DISABLE_DEPRECATED_UP_TO=0x060400)

# ncr_library(NAME SOURCES files... [PUBLIC libs...] [PRIVATE libs...]): a static
# library of the files listed, relative to the calling folder. Every file is
# named, so a new one goes into its folder's list; scripts/check-build-lists.py
# (the test `build_lists`) finds a source that is in no list. PUBLIC holds
# only what the library's own headers need.
function(ncr_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ncr_options ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
endfunction()
