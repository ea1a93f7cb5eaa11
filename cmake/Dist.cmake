# What makes Vorlie an installed desktop program, written by the build: the
# version's definition, the icons, the desktop entry, the MIME type, the
# AppStream metadata, the manual page and the bash completion; then the
# install rules and the Debian package (CPack). Included from the top
# CMakeLists.txt after the packages and before the embedded table is built.
#
# The sources: the version, id, licence and release date in CMakeLists.txt;
# the templates in dist/; the mark in scripts/make_logo.py; the flag table
# in src/main/flags.cpp and the formats the exporters' rows name (both
# through vorlie_docgen); the translated one-line texts below, the only
# texts the desktop files add.

# At build time this file also runs as a script (cmake -P), to put the
# formats sentence into the metainfo: VORLIE_FILL is the template (its other
# fields filled at configure time), VORLIE_FORMATS_FILE the sentence,
# VORLIE_OUT the file written.
if(VORLIE_FILL)
  file(READ ${VORLIE_FORMATS_FILE} VORLIE_FORMATS)
  string(STRIP "${VORLIE_FORMATS}" VORLIE_FORMATS)
  configure_file(${VORLIE_FILL} ${VORLIE_OUT} @ONLY)
  return()
endif()

include(GNUInstallDirs)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(VORLIE_DIST_DIR ${PROJECT_BINARY_DIR}/dist)
set(VORLIE_MIME_TYPE application/x-vorlie-project)

# ---- the version and id, for the code ------------------------------------------
configure_file(${PROJECT_SOURCE_DIR}/cmake/version.cpp.in ${PROJECT_BINARY_DIR}/generated/version.cpp @ONLY)
target_sources(base PRIVATE ${PROJECT_BINARY_DIR}/generated/version.cpp)

# ---- the texts a desktop shows, in the five languages of the catalogs ---------
set(VORLIE_LANGS de es pl pt)
set(VORLIE_SUMMARY "Draw pixel-art sprites that become live 3D models")
set(VORLIE_SUMMARY_de "Pixel-Art-Sprites zeichnen, die zu lebendigen 3D-Modellen werden")
set(VORLIE_SUMMARY_es "Dibuja sprites de pixel art que se convierten en modelos 3D vivos")
set(VORLIE_SUMMARY_pl "Rysuj sprite'y w pixel arcie, które stają się żywymi modelami 3D")
set(VORLIE_SUMMARY_pt "Desenhe sprites em pixel art que se tornam modelos 3D vivos")
set(VORLIE_TYPE_NAME "Vorlie project")
set(VORLIE_TYPE_NAME_de "Vorlie-Projekt")
set(VORLIE_TYPE_NAME_es "Proyecto de Vorlie")
set(VORLIE_TYPE_NAME_pl "Projekt Vorlie")
set(VORLIE_TYPE_NAME_pt "Projeto do Vorlie")

set(VORLIE_DESKTOP_COMMENTS "Comment=${VORLIE_SUMMARY}")
set(VORLIE_METAINFO_SUMMARIES "  <summary>${VORLIE_SUMMARY}</summary>")
set(VORLIE_MIME_COMMENTS "    <comment>${VORLIE_TYPE_NAME}</comment>")
foreach(lang IN LISTS VORLIE_LANGS)
  string(APPEND VORLIE_DESKTOP_COMMENTS "\nComment[${lang}]=${VORLIE_SUMMARY_${lang}}")
  string(APPEND VORLIE_METAINFO_SUMMARIES "\n  <summary xml:lang=\"${lang}\">${VORLIE_SUMMARY_${lang}}</summary>")
  string(APPEND VORLIE_MIME_COMMENTS "\n    <comment xml:lang=\"${lang}\">${VORLIE_TYPE_NAME_${lang}}</comment>")
endforeach()

configure_file(${PROJECT_SOURCE_DIR}/dist/vorlie.desktop.in ${VORLIE_DIST_DIR}/${VORLIE_APP_ID}.desktop @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/dist/vorlie.mime.xml.in ${VORLIE_DIST_DIR}/${VORLIE_APP_ID}.xml @ONLY)
# The metainfo's fields but the formats now, the formats once docgen has
# named them (the placeholder kept for that second pass).
set(VORLIE_FORMATS "@VORLIE_FORMATS@")
configure_file(${PROJECT_SOURCE_DIR}/dist/vorlie.metainfo.xml.in ${VORLIE_DIST_DIR}/metainfo.xml.in @ONLY)

# ---- the icons: the mark drawn anew for each size ------------------------------
set(VORLIE_ICON_SIZES 16 24 32 48 64 128 256 512)
set(VORLIE_WINDOW_ICON_SIZES 16 32 64)  # main.cpp names these
set(icon_files "")
foreach(n IN LISTS VORLIE_ICON_SIZES)
  list(APPEND icon_files ${VORLIE_DIST_DIR}/icons/${n}.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/make_logo.py --icons ${VORLIE_DIST_DIR}/icons
  DEPENDS ${PROJECT_SOURCE_DIR}/scripts/make_logo.py
  COMMENT "Drawing the icons" VERBATIM)
foreach(n IN LISTS VORLIE_WINDOW_ICON_SIZES)
  vorlie_embed_as(brand/icon-${n}.png ${VORLIE_DIST_DIR}/icons/${n}.png)
endforeach()

# ---- the manual page and the completion, from the flag table -------------------
add_custom_command(OUTPUT ${VORLIE_DIST_DIR}/vorlie.1
  COMMAND vorlie_docgen man ${VORLIE_DIST_DIR}/vorlie.1 ${VORLIE_RELEASE_DATE}
  DEPENDS vorlie_docgen
  COMMENT "Writing the manual page" VERBATIM)
add_custom_command(OUTPUT ${VORLIE_DIST_DIR}/vorlie.1.gz
  COMMAND gzip -9 -n -c ${VORLIE_DIST_DIR}/vorlie.1 > ${VORLIE_DIST_DIR}/vorlie.1.gz
  DEPENDS ${VORLIE_DIST_DIR}/vorlie.1)
# ---- the formats the program writes, as its description names them -------------
add_custom_command(OUTPUT ${VORLIE_DIST_DIR}/formats.txt
  COMMAND vorlie_docgen formats ${VORLIE_DIST_DIR}/formats.txt
  DEPENDS vorlie_docgen
  COMMENT "Naming the export formats" VERBATIM)
add_custom_command(OUTPUT ${VORLIE_DIST_DIR}/${VORLIE_APP_ID}.metainfo.xml
  COMMAND ${CMAKE_COMMAND} -DVORLIE_FILL=${VORLIE_DIST_DIR}/metainfo.xml.in
          -DVORLIE_FORMATS_FILE=${VORLIE_DIST_DIR}/formats.txt
          -DVORLIE_OUT=${VORLIE_DIST_DIR}/${VORLIE_APP_ID}.metainfo.xml -P ${CMAKE_CURRENT_LIST_FILE}
  DEPENDS ${VORLIE_DIST_DIR}/metainfo.xml.in ${VORLIE_DIST_DIR}/formats.txt ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Writing the AppStream metadata" VERBATIM)
add_custom_command(OUTPUT ${VORLIE_DIST_DIR}/vorlie.bash
  COMMAND vorlie_docgen bash ${VORLIE_DIST_DIR}/vorlie.bash
  DEPENDS vorlie_docgen
  COMMENT "Writing the bash completion" VERBATIM)

# ---- the package's own documents: copyright and changelog ----------------------
# The copyright file in Debian's machine-readable form: the program's
# licence, then the embedded font's, its notice and licence text from
# src/ui/fonts/OFL.txt.
file(STRINGS ${PROJECT_SOURCE_DIR}/src/ui/fonts/OFL.txt ofl_first LIMIT_COUNT 1)
string(REGEX REPLACE "^Copyright ([^(]*[^ (]).*" "\\1" ofl_copyright "${ofl_first}")
file(READ ${PROJECT_SOURCE_DIR}/src/ui/fonts/OFL.txt ofl)
string(REGEX REPLACE "\n+$" "" ofl "${ofl}")
string(REGEX REPLACE "\n\n" "\n.\n" ofl "${ofl}")
string(REGEX REPLACE "\n" "\n " ofl " ${ofl}")
file(WRITE ${VORLIE_DIST_DIR}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Vorlie
Upstream-Contact: ${VORLIE_MAINTAINER}
Source: ${VORLIE_HOMEPAGE}

Files: *
Copyright: ${VORLIE_COPYRIGHT}
License: ${VORLIE_LICENSE_DEBIAN}
 ${VORLIE_LICENSE_TEXT}

Files: src/ui/fonts/*
Copyright: ${ofl_copyright}
License: OFL-1.1
${ofl}
")

# A native package's changelog: one entry, for this release, dated in the
# form Debian's tools read (the day of the week worked out from the date).
string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" _ "${VORLIE_RELEASE_DATE}")
set(year ${CMAKE_MATCH_1})
set(day ${CMAKE_MATCH_3})
set(y ${CMAKE_MATCH_1})
math(EXPR m "${CMAKE_MATCH_2} + 0")
math(EXPR d "${CMAKE_MATCH_3} + 0")
if(m LESS 3)
  math(EXPR m "${m} + 12")
  math(EXPR y "${y} - 1")
endif()
math(EXPR wd "(${d} + (13 * (${m} + 1)) / 5 + ${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + 6) % 7")
set(days Sun Mon Tue Wed Thu Fri Sat)
list(GET days ${wd} weekday)
math(EXPR month_index "${CMAKE_MATCH_2} - 1")
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET months ${month_index} month)
file(WRITE ${VORLIE_DIST_DIR}/changelog
"vorlie (${PROJECT_VERSION}) unstable; urgency=medium

  * Release ${PROJECT_VERSION}.

 -- ${VORLIE_MAINTAINER}  ${weekday}, ${day} ${month} ${year} 00:00:00 +0000
")
add_custom_command(OUTPUT ${VORLIE_DIST_DIR}/changelog.gz
  COMMAND gzip -9 -n -c ${VORLIE_DIST_DIR}/changelog > ${VORLIE_DIST_DIR}/changelog.gz
  DEPENDS ${VORLIE_DIST_DIR}/changelog)

add_custom_target(dist ALL DEPENDS ${icon_files} ${VORLIE_DIST_DIR}/vorlie.1.gz ${VORLIE_DIST_DIR}/vorlie.bash
  ${VORLIE_DIST_DIR}/changelog.gz ${VORLIE_DIST_DIR}/${VORLIE_APP_ID}.metainfo.xml)

# ---- installing ---------------------------------------------------------------
# Everything the program reads at run time is inside it (the embedded
# table): the binary and the desktop's files are the whole install. Folders
# made on the way are 0755 whatever the umask, as a package's must be.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS vorlie RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${VORLIE_DIST_DIR}/${VORLIE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VORLIE_DIST_DIR}/${VORLIE_APP_ID}.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${VORLIE_DIST_DIR}/${VORLIE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(n IN LISTS VORLIE_ICON_SIZES)
  install(FILES ${VORLIE_DIST_DIR}/icons/${n}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${n}x${n}/apps
    RENAME ${VORLIE_APP_ID}.png)
endforeach()
install(FILES ${VORLIE_DIST_DIR}/vorlie.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${VORLIE_DIST_DIR}/vorlie.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
  RENAME vorlie)
install(FILES ${VORLIE_DIST_DIR}/copyright ${VORLIE_DIST_DIR}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vorlie)

# ---- the Debian package: make package ------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorlie)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Vorlie developers")
set(CPACK_PACKAGE_CONTACT ${VORLIE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VORLIE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VORLIE_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ffmpeg, xdg-utils")
# The synopsis, then the long description: CPack indents its lines and
# writes an empty one as Debian's " .". {formats} is the sentence docgen
# wrote, put in when the package is made (the project config file below).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "pixel-art sprite editor whose drawings become live 3D models
Vorlie is a desktop editor for small pixel-art sprites: every cell you paint
is extruded into a live 3D model beside the canvas. The model can be rigged
and animated, rendered in flat vector styles, recorded as a GIF or MP4 and
exported as {formats}.

MP4 recordings need ffmpeg; opening the exports folder and the home page
uses xdg-utils.")
file(WRITE ${VORLIE_DIST_DIR}/cpack-config.cmake "# Read by cpack: the formats sentence into the description.
file(READ \"${VORLIE_DIST_DIR}/formats.txt\" vorlie_formats)
string(STRIP \"\${vorlie_formats}\" vorlie_formats)
string(REPLACE \"{formats}\" \"\${vorlie_formats}\" CPACK_DEBIAN_PACKAGE_DESCRIPTION
  \"\${CPACK_DEBIAN_PACKAGE_DESCRIPTION}\")
")
set(CPACK_PROJECT_CONFIG_FILE ${VORLIE_DIST_DIR}/cpack-config.cmake)
include(CPack)
