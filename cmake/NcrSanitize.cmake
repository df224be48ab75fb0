# Instrumented builds, each in its own build folder:
#   NCR_SANITIZE=ON  the whole tree and its tests under AddressSanitizer and
#                    UndefinedBehaviorSanitizer (g++; scripts/test-sanitizers.sh)
#   NCR_FUZZ=ON      the libFuzzer targets in fuzz/ (clang only; scripts/fuzz.sh)
option(NCR_SANITIZE "Build everything with -fsanitize=address,undefined" OFF)
option(NCR_FUZZ "Build the libFuzzer targets (needs clang)" OFF)

if(NCR_SANITIZE OR NCR_FUZZ)
  # Stop at the first finding: a report that scrolls by in a passing run is lost.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # g++ 12 with the sanitizers reports std::function members inside
  # libstdc++'s <regex> as maybe uninitialized (its documentation warns that
  # -fsanitize makes that warning give false positives); with NCR_WERROR the
  # instrumented build would stop there. The ordinary build keeps the warning.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
endif()
if(NCR_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "NCR_FUZZ needs clang: -DCMAKE_CXX_COMPILER=clang++")
  endif()
  # Coverage for the fuzzer in every library; the fuzz executables add libFuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
