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

# ncr_library(NAME DIR LIBS...): a static library of every source below DIR.
# New files are picked up without touching CMake.
function(ncr_library name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  add_library(${name} STATIC ${_src})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ncr_options ${ARG_LIBS})
endfunction()
