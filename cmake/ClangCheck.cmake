# vorlie_clang_check()
#
# The target clang_check: every source under src/ compiled by clang for
# syntax only (no code, no warnings), with the include folders and
# definitions of the target that builds it. The fuzz build uses clang, and a
# construct only g++ accepts would otherwise hide until someone fuzzes; make
# test builds this target before it runs the tests. A file is checked again
# only when it or a header it includes changes, and ccache keeps the answers
# across build folders. Not part of the default build.
function(vorlie_clang_check)
  find_program(VORLIE_CLANGXX NAMES clang++-14 clang++)
  if(NOT VORLIE_CLANGXX)
    add_custom_target(clang_check COMMAND ${CMAKE_COMMAND} -E echo
      "clang_check: clang++ is missing (make test-deps installs it)" COMMAND false)
    return()
  endif()
  set(stamps "")
  file(GLOB subdirs LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/src/*)
  foreach(dir IN LISTS subdirs)
    if(NOT EXISTS ${dir}/CMakeLists.txt)
      continue()
    endif()
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t IN LISTS targets)
      get_target_property(type ${t} TYPE)
      if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$")
        continue()
      endif()
      get_target_property(srcs ${t} SOURCES)
      get_target_property(srcdir ${t} SOURCE_DIR)
      # The system folder is the compiler's own: named again with -I it
      # would break the C++ library's #include_next.
      set(inc "$<FILTER:$<REMOVE_DUPLICATES:$<TARGET_PROPERTY:${t},INCLUDE_DIRECTORIES>>,EXCLUDE,^/usr/include$>")
      set(def "$<REMOVE_DUPLICATES:$<TARGET_PROPERTY:${t},COMPILE_DEFINITIONS>>")
      foreach(src IN LISTS srcs)
        if(NOT src MATCHES "\\.cpp$")
          continue()
        endif()
        if(NOT IS_ABSOLUTE ${src})
          set(src ${srcdir}/${src})
        endif()
        file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${src})
        if(NOT rel MATCHES "^src/")
          continue()
        endif()
        set(stamp ${PROJECT_BINARY_DIR}/clang-check/${rel}.ok)
        add_custom_command(OUTPUT ${stamp}
          COMMAND ${CMAKE_CXX_COMPILER_LAUNCHER} ${VORLIE_CLANGXX} -std=c++2b -fsyntax-only -w
            "$<$<BOOL:${inc}>:-I$<JOIN:${inc},;-I>>" "$<$<BOOL:${def}>:-D$<JOIN:${def},;-D>>"
            -MMD -MF ${stamp}.d -MT ${stamp} -c ${src}
          COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
          DEPENDS ${src}
          DEPFILE ${stamp}.d
          COMMENT "clang ${rel}"
          COMMAND_EXPAND_LISTS VERBATIM)
        list(APPEND stamps ${stamp})
      endforeach()
    endforeach()
  endforeach()
  add_custom_target(clang_check DEPENDS ${stamps})
endfunction()
