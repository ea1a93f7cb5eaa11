# vorlie_clang_check()
#
# The target clang_check: every source under src/ that the fuzz build
# compiles (the libraries and programs; the tests only g++ builds) compiled
# by clang for syntax only (no code, no warnings), with the include folders
# and definitions of the target that builds it. The fuzz build uses clang,
# and a construct only g++ accepts would otherwise hide until someone
# fuzzes; make test builds this target beside the tests. A file is checked again
# only when it or a header it includes changes, and ccache keeps the answers
# across build folders. Not part of the default build.
#
# Most of a check's time went into reading the same headers again for every
# source. So each check starts from a precompiled header, with the
# templates of its headers instantiated there once:
# - clang_check_prefix.h, the system headers most sources use (the C++
#   library, {fmt}, nlohmann/json);
# - and, for a source that includes its target's most included project
#   header (app/app.h for the app package; one included by at least four
#   of them), that header too, precompiled on top of the first with the
#   target's own flags.
# A source is read as it stands; only headers it includes itself are moved
# to the front, and a source that forgets an include fails the g++ build,
# which has no prefix.
function(vorlie_clang_check)
  find_program(VORLIE_CLANGXX NAMES clang++-14 clang++)
  if(NOT VORLIE_CLANGXX)
    add_custom_target(clang_check COMMAND ${CMAKE_COMMAND} -E echo
      "clang_check: clang++ is missing (make test-deps installs it)" COMMAND false)
    return()
  endif()
  set(dir ${PROJECT_BINARY_DIR}/clang-check)
  set(prefix ${PROJECT_SOURCE_DIR}/cmake/clang_check_prefix.h)
  # ccache hashes the precompiled header it is given; these let it cache
  # the checks that use one.
  set(launch "")
  if(CMAKE_CXX_COMPILER_LAUNCHER)
    set(launch ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros ${CMAKE_CXX_COMPILER_LAUNCHER})
  endif()

  # The flags of target t's sources: its include folders (the system
  # folder is the compiler's own: named again with -I it would break the C++
  # library's #include_next) and definitions.
  function(vorlie_clang_flags out t)
    set(inc "$<FILTER:$<REMOVE_DUPLICATES:$<TARGET_PROPERTY:${t},INCLUDE_DIRECTORIES>>,EXCLUDE,^/usr/include$>")
    set(def "$<REMOVE_DUPLICATES:$<TARGET_PROPERTY:${t},COMPILE_DEFINITIONS>>")
    set(${out} "$<$<BOOL:${inc}>:-I$<JOIN:${inc},$<SEMICOLON>-I>>" "$<$<BOOL:${def}>:-D$<JOIN:${def},$<SEMICOLON>-D>>" PARENT_SCOPE)
  endfunction()
  # vorlie_clang_pch(<name> <lines> [<target> <base>]): the precompiled
  # header ${dir}/<name>.pch of a generated header holding <lines>; with a
  # target, built with its flags on top of the precompiled header <base>.
  function(vorlie_clang_pch name lines)
    set(flags -DFMT_SHARED)
    set(deps ${prefix})
    if(ARGC GREATER 3)
      vorlie_clang_flags(flags ${ARGV2})
      list(APPEND flags -include-pch ${ARGV3})
      list(APPEND deps ${ARGV3})
    endif()
    set(h ${PROJECT_BINARY_DIR}/CMakeFiles/clang_check/${name}.h)
    set(out ${dir}/${name}.pch)
    file(GENERATE OUTPUT ${h} CONTENT "${lines}")
    add_custom_command(OUTPUT ${out}
      COMMAND ${VORLIE_CLANGXX} -std=c++2b -w ${flags} -fpch-instantiate-templates
        -x c++-header ${h} -o ${out} -MMD -MF ${out}.d -MT ${out}
      DEPENDS ${h} ${deps}
      DEPFILE ${out}.d
      COMMENT "clang prefix ${name}"
      COMMAND_EXPAND_LISTS VERBATIM)
  endfunction()
  vorlie_clang_pch(prefix "#include \"${prefix}\"\n")

  set(stamps "")
  file(GLOB subdirs LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/src/*)
  foreach(sub IN LISTS subdirs)
    if(NOT EXISTS ${sub}/CMakeLists.txt)
      continue()
    endif()
    get_property(targets DIRECTORY ${sub} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t IN LISTS targets)
      get_target_property(type ${t} TYPE)
      # Tests are not checked, nor a package's second build under UBSan.
      if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$" OR t MATCHES "_(test|ubsan|test_ubsan)$")
        continue()
      endif()
      get_target_property(srcs ${t} SOURCES)
      get_target_property(srcdir ${t} SOURCE_DIR)
      vorlie_clang_flags(flags ${t})

      # The target's sources under src/, and the project headers each
      # includes; the header most of them include.
      set(checked "")
      set(best "")
      set(bestN 3)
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
        list(APPEND checked ${src})
        file(STRINGS ${src} lines REGEX "^#include \"[^\"]+\"")
        set(incs_${rel} "")
        foreach(line IN LISTS lines)
          string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" h "${line}")
          list(APPEND incs_${rel} ${h})
          string(MAKE_C_IDENTIFIER "${h}" key)
          if(NOT DEFINED n_${key})
            set(n_${key} 0)
          endif()
          math(EXPR n_${key} "${n_${key}} + 1")
          if(n_${key} GREATER bestN)
            set(bestN ${n_${key}})
            set(best ${h})
          endif()
        endforeach()
      endforeach()
      foreach(src IN LISTS checked)
        file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${src})
        foreach(h IN LISTS incs_${rel})
          string(MAKE_C_IDENTIFIER "${h}" key)
          unset(n_${key})
        endforeach()
      endforeach()

      set(base ${dir}/prefix.pch)
      if(best)
        # A header beside the sources is named by its path: the generated
        # header lies elsewhere.
        set(bestPath ${best})
        if(EXISTS ${srcdir}/${best})
          set(bestPath ${srcdir}/${best})
        endif()
        vorlie_clang_pch(target-${t} "#include \"${bestPath}\"\n" ${t} ${base})
      endif()

      foreach(src IN LISTS checked)
        file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${src})
        set(stamp ${dir}/${rel}.ok)
        set(usePch ${base})
        if(best AND best IN_LIST incs_${rel})
          set(usePch ${dir}/target-${t}.pch)
        endif()
        add_custom_command(OUTPUT ${stamp}
          COMMAND ${launch} ${VORLIE_CLANGXX} -std=c++2b -fsyntax-only -w -include-pch ${usePch} ${flags}
            -MMD -MF ${stamp}.d -MT ${stamp} -c ${src}
          COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
          DEPENDS ${src} ${usePch}
          DEPFILE ${stamp}.d
          COMMENT "clang ${rel}"
          COMMAND_EXPAND_LISTS VERBATIM)
        list(APPEND stamps ${stamp})
      endforeach()
    endforeach()
  endforeach()
  add_custom_target(clang_check DEPENDS ${stamps})
endfunction()
