# vorlie_package(<name> [DIR <folder>] [RECURSE] [DEPS <targets>...] [TEST_DEPS <targets>...] [LABEL <label>]
#                [WINDOW_TESTS <regex>] [UBSAN_TESTS])
#
# Builds the library <name> from every .cpp file of the current folder (or of
# DIR, relative to it; with RECURSE, of its subfolders too: a package kept in
# one folder per family) except
# *_test.cpp and main.cpp, and one test binary <name>_test from the *_test.cpp
# files, whose tests carry the CTest label of the folder's name or LABEL.
# The tests whose names ("Suite.Name") match WINDOW_TESTS open a window:
# see vorlie_discover_tests. Test binaries also link the shared test helpers
# (tests/support, target testsupport) and their main (target testmain).
#
# UBSAN_TESTS (for a package without window tests): in a build without
# sanitizers, the package and its tests are built a second time with the undefined-behaviour sanitizer (the other
# packages as they are), as <name>_test_ubsan, whose tests are named
# "ubsan.<Suite.Name>" and carry the label ubsan too; see VORLIE_UBSAN_TESTS.
function(vorlie_package name)
  cmake_parse_arguments(P "RECURSE;UBSAN_TESTS" "LABEL;DIR;WINDOW_TESTS" "DEPS;TEST_DEPS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  if(P_DIR)
    set(dir ${dir}/${P_DIR})
  endif()
  set(glob GLOB)
  if(P_RECURSE)
    set(glob GLOB_RECURSE)
  endif()
  file(${glob} srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  file(${glob} tests CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  list(REMOVE_ITEM srcs ${dir}/main.cpp)
  if(tests)
    list(REMOVE_ITEM srcs ${tests})
  endif()
  if(P_LABEL)
    set(label ${P_LABEL})
  else()
    get_filename_component(label ${dir} NAME)
  endif()

  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${P_DEPS})
  else()
    # Headers only (or not written yet).
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${P_DEPS})
  endif()

  if(tests)
    add_executable(${name}_test ${tests})
    target_link_libraries(${name}_test PRIVATE ${name} ${P_TEST_DEPS} testsupport GTest::gmock testmain)
    target_compile_definitions(${name}_test PRIVATE
      VORLIE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      VORLIE_BINARY_DIR="${PROJECT_BINARY_DIR}")
    vorlie_discover_tests(${name}_test "${label}" WINDOW_TESTS "${P_WINDOW_TESTS}")
  endif()

  if(P_UBSAN_TESTS AND P_WINDOW_TESTS)
    message(FATAL_ERROR "${name}: UBSAN_TESTS is for packages without window tests")
  endif()
  if(P_UBSAN_TESTS AND srcs AND tests AND VORLIE_UBSAN_TESTS_ON)
    add_library(${name}_ubsan STATIC ${srcs})
    target_include_directories(${name}_ubsan PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name}_ubsan PUBLIC ${P_DEPS})
    target_compile_options(${name}_ubsan PRIVATE ${VORLIE_UBSAN_FLAGS})
    add_executable(${name}_test_ubsan ${tests})
    target_compile_options(${name}_test_ubsan PRIVATE ${VORLIE_UBSAN_FLAGS})
    target_link_options(${name}_test_ubsan PRIVATE -fsanitize=undefined)
    target_link_libraries(${name}_test_ubsan PRIVATE ${name}_ubsan ${P_TEST_DEPS} testsupport GTest::gmock testmain)
    target_compile_definitions(${name}_test_ubsan PRIVATE
      VORLIE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      VORLIE_BINARY_DIR="${PROJECT_BINARY_DIR}")
    vorlie_discover_tests(${name}_test_ubsan "${label};ubsan" PREFIX "ubsan.")
  endif()
endfunction()

# The guard the sanitizer builds cannot be: make test builds the packages
# that name UBSAN_TESTS (the document, whose every test makes documents,
# and the project file that reads and writes them) with the
# undefined-behaviour sanitizer too and runs their unit tests, so undefined
# behaviour there (a memcpy from an empty vector's null data) fails the
# ordinary test run and not only make asan. A build that is sanitized
# already (the asan and fuzz presets) has no need of it.
option(VORLIE_UBSAN_TESTS "Run the unit tests of a few packages under UBSan as well" ON)
set(VORLIE_UBSAN_TESTS_ON OFF)
if(VORLIE_UBSAN_TESTS AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize" AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  set(VORLIE_UBSAN_TESTS_ON ON)
endif()
set(VORLIE_UBSAN_FLAGS -fsanitize=undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)

# What a test may take, in seconds, and the processors a window test keeps
# busy while it draws: one (the program on the software renderer, held to
# one thread by LP_NUM_THREADS; it would start one per processor of the
# machine). Alone on two processors of their own, two window tests side by
# side finished sooner than one after the other; but at -j 8 on a machine
# busy with other work, eight at once ran out of their limits (a played
# phrase under one frame a second), which four at once did not. So a
# window test also takes one of the "windows" slots of the run
# (RESOURCE_GROUPS): scripts/test.sh gives -j N three quarters as many
# slots, and never fewer than two, so -j 2 runs two window tests and -j 8
# six, with unit tests beside them (with four, the window tests alone
# bounded an 8-core run). A ctest run without the slots' file runs window
# tests up to -j at once.
# A sanitizer build, several times slower, raises the limits.
set(VORLIE_UNIT_TEST_TIMEOUT 120 CACHE STRING "Seconds a unit test may take")
set(VORLIE_WINDOW_TEST_TIMEOUT 300 CACHE STRING "Seconds a window test may take")
set(VORLIE_WINDOW_TEST_PROCESSORS 1 CACHE STRING "Processors CTest counts for a window test (and its renderer's threads)")

# The window tests share one disk cache of the software renderer's compiled
# shaders, as one user's runs do: each starts with fresh XDG folders, whose
# cache would otherwise be empty, and compiling every shader with LLVM again
# was about a fifth of a start's processor time. The program's own cache of
# linked programs stays in each test's folders.
set(VORLIE_TEST_MESA_CACHE ${PROJECT_BINARY_DIR}/test-mesa-cache)

# In a build with the address sanitizer, the window tests run without its
# leak check: the GL driver and the X libraries keep small allocations
# until exit, from modules already unloaded by then. Appended to whatever
# ASAN_OPTIONS the run sets (the last setting of an option wins). CTest
# learns of an operation it lacks only when the test is due (every window
# test "Not Run"): build.environment_modifications tries this one on CTest
# in every build, sanitized or not.
set(VORLIE_SANITIZED_WINDOW_TEST_ENV "ASAN_OPTIONS=string_append::detect_leaks=0")
set(VORLIE_WINDOW_TEST_ASAN)
# A sanitized program starts several times slower: on a busy machine its
# first frame came after the 30 s the real-input scripts wait for one
# (FD_LIMIT, tests/support/framedump.sh), so there every test waits three
# times as long: the scripts' waits, and those written in C++ and their
# limits (tests/support/waitscale.h).
set(VORLIE_TEST_WAITS)
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=[a-z,]*address")
  set(VORLIE_WINDOW_TEST_ASAN "${VORLIE_SANITIZED_WINDOW_TEST_ENV}")
  set(VORLIE_TEST_WAITS ";FD_LIMIT=90")
endif()

# How the test binaries are built, apart from the libraries they test. Their
# sources are most of a sanitizer build's compiling: a test source with its
# GoogleTest macros took three to five times a library source's time, most
# of it optimising and instrumenting the test bodies. The asan preset builds
# them at -Og (the libraries stay at the preset's -O1: the tests' time runs
# there) and starts each from a precompiled header of GoogleTest and the C++
# library. The default build sets neither: its test sources are built as
# the program's are, and a source that forgets an #include fails there.
set(VORLIE_TEST_CXX_FLAGS "" CACHE STRING "Compile options for the test binaries' own sources, after the build type's (the asan preset: -Og)")
option(VORLIE_TEST_PCH "Build each test binary's sources from a precompiled header of GoogleTest and the C++ library" OFF)
set(VORLIE_TEST_PCH_HEADERS <gtest/gtest.h> <algorithm> <cmath> <filesystem> <fstream> <functional>
  <map> <memory> <optional> <random> <set> <sstream> <string> <string_view> <vector>)

# The linker the compiler driver calls (-fuse-ld=<name>: lld, gold, mold;
# empty: the system's). The asan preset names lld: its binaries, with the
# sanitizers' instrumentation and line tables, are large, and the GNU
# linker took seconds for each of forty. A linker that is missing is
# skipped with a note, not an error.
set(VORLIE_LINKER "" CACHE STRING "Linker for -fuse-ld= (lld, gold, mold); empty for the system's")
if(VORLIE_LINKER)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=${VORLIE_LINKER} VORLIE_LINKER_WORKS_${VORLIE_LINKER})
  if(VORLIE_LINKER_WORKS_${VORLIE_LINKER})
    add_link_options(-fuse-ld=${VORLIE_LINKER})
  else()
    message(STATUS "Linker ${VORLIE_LINKER} not usable here: the system's links instead")
  endif()
endif()

# vorlie_test_build(<test target>): the settings above, for one test binary.
function(vorlie_test_build target)
  if(VORLIE_TEST_CXX_FLAGS)
    separate_arguments(flags UNIX_COMMAND "${VORLIE_TEST_CXX_FLAGS}")
    target_compile_options(${target} PRIVATE ${flags})
  endif()
  if(VORLIE_TEST_PCH)
    target_precompile_headers(${target} PRIVATE ${VORLIE_TEST_PCH_HEADERS})
    # ccache caches a source built from a precompiled header only when
    # told that the header's macros and time stamps may be trusted.
    if(CMAKE_CXX_COMPILER_LAUNCHER)
      set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER
        "${CMAKE_COMMAND};-E;env;CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;${CMAKE_CXX_COMPILER_LAUNCHER}")
    endif()
  endif()
endfunction()

# vorlie_discover_tests(<test target> <labels> [WINDOW_TESTS <regex>] [HEADLESS_TESTS <regex>]
#                       [PREFIX <text>])
#
# Registers the GoogleTest cases of a test binary with CTest and gives every
# one of them the labels (a list such as "rl;cli"). gtest_discover_tests
# cannot take a list through PROPERTIES: it splits it, so "rl;cli" would give
# the label rl and a stray property cli. The properties are set instead by a
# script that CTest reads after the discovered tests, from the list of names
# discovery leaves in <target>_TESTS. The binary is built as
# vorlie_test_build says.
#
# Every test is bounded: CTest's TIMEOUT, and the same limit in
# $VORLIE_TEST_TIMEOUT for the test binary's own guard (tests/support), which
# ends the test and everything it started a little before CTest would.
#
# The tests whose names match WINDOW_TESTS (".*" for all) open a window, or
# run a program that does: they carry the label gui, take the window limit,
# VORLIE_WINDOW_TEST_PROCESSORS processors and a "windows" slot. The others
# get no display ($DISPLAY unset), so a window test missing from the pattern
# fails and says so (testsupport::NoDisplay) instead of running uncounted.
#
# Of those, the ones that also match HEADLESS_TESTS run the program only
# where it opens no window (-save, -export, -h, flags refused before the
# window): they keep the label gui and the window limit, but get no display
# and count as one processor. One that opens a window after all fails
# ("cannot open the window") instead of running uncounted.
#
# Tests that read text back run tesseract with one thread: its OpenMP
# workers spin while they wait, and with the suite running in parallel on a
# busy machine one reading took many minutes instead of seconds.
function(vorlie_discover_tests target labels)
  cmake_parse_arguments(D "" "WINDOW_TESTS;HEADLESS_TESTS;PREFIX" "" ${ARGN})
  vorlie_test_build(${target})
  # A parameterised case is named Suite.Case/param, without GoogleTest's
  # "  # GetParam() = ..." after it: CTest keeps what each test cost under a
  # name up to its first space, so such a case never had a cost and always
  # ran last, after the long window tests it should run beside.
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_PREFIX "${D_PREFIX}" NO_PRETTY_VALUES)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_labels.cmake)
  file(WRITE ${script}
"if(${target}_TESTS)
  set(window)
  set(headless)
  set(unit)
  foreach(t IN LISTS ${target}_TESTS)
    if(NOT [=[${D_WINDOW_TESTS}]=] STREQUAL \"\" AND t MATCHES [=[${D_WINDOW_TESTS}]=])
      if(NOT [=[${D_HEADLESS_TESTS}]=] STREQUAL \"\" AND t MATCHES [=[${D_HEADLESS_TESTS}]=])
        list(APPEND headless \${t})
      else()
        list(APPEND window \${t})
      endif()
    else()
      list(APPEND unit \${t})
    endif()
  endforeach()
  if(unit)
    set_tests_properties(\${unit} PROPERTIES LABELS \"${labels}\" TIMEOUT ${VORLIE_UNIT_TEST_TIMEOUT}
      ENVIRONMENT \"OMP_THREAD_LIMIT=1;VORLIE_TEST_TIMEOUT=${VORLIE_UNIT_TEST_TIMEOUT};VORLIE_TEST_KIND=unit${VORLIE_TEST_WAITS}\"
      ENVIRONMENT_MODIFICATION DISPLAY=unset:)
  endif()
  if(headless)
    set_tests_properties(\${headless} PROPERTIES LABELS \"${labels};gui\" TIMEOUT ${VORLIE_WINDOW_TEST_TIMEOUT}
      ENVIRONMENT \"OMP_THREAD_LIMIT=1;VORLIE_TEST_TIMEOUT=${VORLIE_WINDOW_TEST_TIMEOUT};VORLIE_TEST_KIND=headless${VORLIE_TEST_WAITS}\"
      ENVIRONMENT_MODIFICATION \"DISPLAY=unset:;WAYLAND_DISPLAY=unset:\")
  endif()
  if(window)
    set_tests_properties(\${window} PROPERTIES LABELS \"${labels};gui\" TIMEOUT ${VORLIE_WINDOW_TEST_TIMEOUT}
      PROCESSORS ${VORLIE_WINDOW_TEST_PROCESSORS} RESOURCE_GROUPS windows:1
      ENVIRONMENT \"OMP_THREAD_LIMIT=1;VORLIE_TEST_TIMEOUT=${VORLIE_WINDOW_TEST_TIMEOUT};VORLIE_TEST_KIND=window;LP_NUM_THREADS=${VORLIE_WINDOW_TEST_PROCESSORS};MESA_SHADER_CACHE_DIR=${VORLIE_TEST_MESA_CACHE}${VORLIE_TEST_WAITS}\"
      ENVIRONMENT_MODIFICATION \"${VORLIE_WINDOW_TEST_ASAN}\")
  endif()
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()
