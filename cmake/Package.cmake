# vorlie_package(<name> [DIR <folder>] [RECURSE] [DEPS <targets>...] [TEST_DEPS <targets>...] [LABEL <label>] [GUI_TESTS])
#
# Builds the library <name> from every .cpp file of the current folder (or of
# DIR, relative to it; with RECURSE, of its subfolders too: a package kept in
# one folder per family) except
# *_test.cpp and main.cpp, and one test binary <name>_test from the *_test.cpp
# files, whose tests carry the CTest label of the folder's name or LABEL (and "gui" when GUI_TESTS is
# given: those need a display and run under Xvfb). Test binaries also link the
# shared test helpers (tests/support, target testsupport).
function(vorlie_package name)
  cmake_parse_arguments(P "GUI_TESTS;RECURSE" "LABEL;DIR" "DEPS;TEST_DEPS" ${ARGN})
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
    target_link_libraries(${name}_test PRIVATE ${name} ${P_TEST_DEPS} testsupport GTest::gmock GTest::gtest_main)
    target_compile_definitions(${name}_test PRIVATE
      VORLIE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      VORLIE_BINARY_DIR="${PROJECT_BINARY_DIR}")
    set(labels ${label})
    if(P_GUI_TESTS)
      list(APPEND labels gui)
    endif()
    vorlie_discover_tests(${name}_test "${labels}")
  endif()
endfunction()

# vorlie_discover_tests(<test target> <labels>)
#
# Registers the GoogleTest cases of a test binary with CTest and gives every
# one of them the labels (a list such as "rl;gui"). gtest_discover_tests
# cannot take a list through PROPERTIES: it splits it, so "rl;gui" would give
# the label rl and a stray property gui. The labels are set instead by a
# script that CTest reads after the discovered tests, from the list of names
# discovery leaves in <target>_TESTS.
#
# Tests that read text back run tesseract with one thread: its OpenMP
# workers spin while they wait, and with the suite running in parallel on a
# busy machine one reading took many minutes instead of seconds.
function(vorlie_discover_tests target labels)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_labels.cmake)
  file(WRITE ${script}
"if(${target}_TESTS)
  set_tests_properties(\${${target}_TESTS} PROPERTIES LABELS \"${labels}\" ENVIRONMENT OMP_THREAD_LIMIT=1)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()
