# The version for the program, desktop integration (launcher entry, icons, AppStream
# metainfo), the manual page and the Debian package. Included from the top-level
# CMakeLists.txt after the program's targets exist.
set(ORVANNE_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(ORVANNE_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
# The day this version was released: the metainfo's release, the manual page and the changelog.
set(ORVANNE_RELEASE_DATE 2026-12-15)
# Debian revision of the package; with it, the package is not a native one and its changelog
# is changelog.Debian.gz.
set(ORVANNE_DEB_RELEASE 1)
set(ORVANNE_DEB_VERSION ${PROJECT_VERSION}-${ORVANNE_DEB_RELEASE})

configure_file(${ORVANNE_PACKAGING_DIR}/${ORVANNE_APP_ID}.metainfo.xml.in
               ${ORVANNE_GENERATED_DIR}/${ORVANNE_APP_ID}.metainfo.xml @ONLY)
install(FILES ${ORVANNE_PACKAGING_DIR}/${ORVANNE_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ORVANNE_GENERATED_DIR}/${ORVANNE_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual page and the Debian changelog, compressed as Debian policy asks: at the highest
# level, without the name and time stamp that would make two builds differ.
execute_process(COMMAND date -u -R -d "${ORVANNE_RELEASE_DATE} 12:00"
                OUTPUT_VARIABLE ORVANNE_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
configure_file(${ORVANNE_PACKAGING_DIR}/orvanne-player.1.in ${ORVANNE_GENERATED_DIR}/orvanne-player.1 @ONLY)
configure_file(${ORVANNE_PACKAGING_DIR}/changelog.Debian.in ${ORVANNE_GENERATED_DIR}/changelog.Debian @ONLY)
find_program(GZIP gzip REQUIRED)
set(compressed_docs)
foreach(doc orvanne-player.1 changelog.Debian)
  add_custom_command(OUTPUT ${ORVANNE_GENERATED_DIR}/${doc}.gz
    COMMAND ${GZIP} -9nkf ${ORVANNE_GENERATED_DIR}/${doc}
    DEPENDS ${ORVANNE_GENERATED_DIR}/${doc}
    COMMENT "Compressing ${doc}"
    VERBATIM)
  list(APPEND compressed_docs ${ORVANNE_GENERATED_DIR}/${doc}.gz)
endforeach()
add_custom_target(orvanne-docs ALL DEPENDS ${compressed_docs})
install(FILES ${ORVANNE_GENERATED_DIR}/orvanne-player.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${ORVANNE_GENERATED_DIR}/changelog.Debian.gz ${ORVANNE_PACKAGING_DIR}/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# lintian's overrides, each with its reason in the file.
install(FILES ${ORVANNE_PACKAGING_DIR}/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${PROJECT_NAME})

# Icons: the program's own 32 px MAINICON stays pixel-exact and the SVG of the same design is
# the scalable icon; with ORVANNE_ICONS the other hicolor sizes are rendered from the SVG.
set(icon_svg ${ORVANNE_PACKAGING_DIR}/${ORVANNE_APP_ID}.svg)
set(ORVANNE_ICON_SIZES 32)
if(ORVANNE_ICONS)
  find_program(RSVG_CONVERT rsvg-convert)
  if(NOT RSVG_CONVERT)
    message(FATAL_ERROR "ORVANNE_ICONS needs rsvg-convert (Debian package librsvg2-bin; scripts/setup.sh package)")
  endif()
  set(icon_dir ${CMAKE_CURRENT_BINARY_DIR}/icons)
  set(rendered_icons)
  foreach(size 16 24 48 64 128 256)
    set(png ${icon_dir}/${size}x${size}/${ORVANNE_APP_ID}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}/${size}x${size}
      COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${icon_svg}
      DEPENDS ${icon_svg}
      COMMENT "Rendering ${size}x${size} application icon"
      VERBATIM)
    list(APPEND rendered_icons ${png})
    list(APPEND ORVANNE_ICON_SIZES ${size})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(orvanne-icons ALL DEPENDS ${rendered_icons})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/src/forms/images/MAINICON.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps
        RENAME ${ORVANNE_APP_ID}.png)
install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Debian package: `cpack -G DEB` in the build directory (`make package` at the top).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvanne-player)
set(CPACK_PACKAGE_VENDOR "Orvanne")
set(CPACK_PACKAGE_CONTACT "Orvanne <orvanne@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small media player for AVI video, WAV audio and MIDI music")
set(CPACK_PACKAGE_DESCRIPTION [[
Orvanne Multimedia Player opens one media file at a time and plays it
with a classic transport bar: play, pause, stop, next, previous and
frame step. Video is drawn inside the window at its natural size, and a
gauge shows how much has been played. It plays AVI video, WAV audio,
MIDI music and whatever else the installed GStreamer plugins can open.]])
set(CPACK_PACKAGE_HOMEPAGE_URL "https://www.example.org/orvanne")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${ORVANNE_DEB_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Libraries come from dpkg-shlibdeps; what follows is loaded at run time and no linker sees it.
# Depends: what plays AVI (avidemux, jpegdec, PCM), WAV (wavparse) and MIDI (midiparse,
# fluiddec and a General MIDI soundfont) through playbin, an audio output, and a font.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-plugins-bad, gstreamer1.0-alsa | gstreamer1.0-pulseaudio | gstreamer1.0-pipewire, timgm6mb-soundfont | sf2-soundfont-gm, fonts-dejavu-core")
# Recommends: the other codecs (MPEG-4, H.264, MS Video 1, Cinepak, ... from libav; MP3, AC-3
# and MPEG-2 from ugly), faces metric-compatible with the fonts the windows name, and Qt's own
# translations (the file dialog and the message boxes in the user's language).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gstreamer1.0-libav, gstreamer1.0-plugins-ugly, fonts-liberation2 | fonts-liberation, qt6-translations-l10n")
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/")
include(CPack)

# Checks of the launcher entry and metainfo, and of the package installed into this machine.
if(BUILD_TESTING)
  # The tests' home and temporary folder are in the build tree: GStreamer's registry, Qt's
  # file-dialog settings, the caches and scratch files land there, so `ctest -LE system` in a
  # build chroot changes nothing outside it. ctest reads this file before it starts a test.
  set(test_home ${CMAKE_BINARY_DIR}/test-home)
  file(WRITE ${ORVANNE_GENERATED_DIR}/test-home.cmake "
file(MAKE_DIRECTORY \"${test_home}/runtime\" \"${test_home}/tmp\")
file(CHMOD \"${test_home}/runtime\" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(ENV{HOME} \"${test_home}\")
set(ENV{XDG_CONFIG_HOME} \"${test_home}/.config\")
set(ENV{XDG_CACHE_HOME} \"${test_home}/.cache\")
set(ENV{XDG_DATA_HOME} \"${test_home}/.local/share\")
set(ENV{XDG_STATE_HOME} \"${test_home}/.local/state\")
set(ENV{XDG_RUNTIME_DIR} \"${test_home}/runtime\")
set(ENV{TMPDIR} \"${test_home}/tmp\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${ORVANNE_GENERATED_DIR}/test-home.cmake)

  add_test(NAME desktop_entry_valid
    COMMAND desktop-file-validate ${ORVANNE_PACKAGING_DIR}/${ORVANNE_APP_ID}.desktop)
  # It exits 0 on warnings and hints: any output at all is a finding.
  set_tests_properties(desktop_entry_valid PROPERTIES TIMEOUT 30 FAIL_REGULAR_EXPRESSION "." LABELS packaging)
  add_test(NAME metainfo_valid
    COMMAND appstreamcli validate --no-net --strict ${ORVANNE_GENERATED_DIR}/${ORVANNE_APP_ID}.metainfo.xml)
  set_tests_properties(metainfo_valid PROPERTIES TIMEOUT 30 LABELS packaging)

  # Builds the .deb, installs it with dpkg, starts the installed program under Xvfb and removes
  # the package again. It changes the machine, hence the label system; needs root, skipped
  # otherwise.
  list(JOIN ORVANNE_ICON_SIZES " " icon_sizes)
  add_test(NAME package_install
    COMMAND bash ${ORVANNE_PACKAGING_DIR}/test-install.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(package_install PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE SKIP_RETURN_CODE 77
    LABELS "packaging;system;xvfb" ENVIRONMENT "ORVANNE_ICON_SIZES=${icon_sizes}")
endif()
