# Desktop integration (launcher entry, icons, AppStream metainfo) and the Debian package.
# Included from the top-level CMakeLists.txt after the program's targets exist.
set(ORVANNE_APP_ID org.example.OrvannePlayer)
set(ORVANNE_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})

install(FILES ${ORVANNE_PACKAGING_DIR}/${ORVANNE_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ORVANNE_PACKAGING_DIR}/${ORVANNE_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Icons: the program's own 32 px MAINICON stays pixel-exact; the other hicolor sizes are rendered
# from the SVG of the same design, which is also installed as the scalable icon.
find_program(RSVG_CONVERT rsvg-convert)
if(NOT RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert not found (Debian package librsvg2-bin); run scripts/setup.sh")
endif()
set(icon_svg ${ORVANNE_PACKAGING_DIR}/${ORVANNE_APP_ID}.svg)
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
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(orvanne-icons ALL DEPENDS ${rendered_icons})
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
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Libraries come from dpkg-shlibdeps; these are loaded at run time and no linker sees them:
# GStreamer's plugins for playbin, AVI/WAV, MIDI (midiparse, fluiddec) and codecs, an audio
# output, a General MIDI soundfont for fluiddec and the fonts the forms fall back to.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-plugins-bad, gstreamer1.0-libav, gstreamer1.0-alsa | gstreamer1.0-pulseaudio, timgm6mb-soundfont | sf2-soundfont-gm, fonts-dejavu-core")
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/")
include(CPack)

# Checks of the launcher entry and metainfo, and of the package installed into this machine.
if(BUILD_TESTING)
  add_test(NAME desktop_entry_valid
    COMMAND desktop-file-validate ${ORVANNE_PACKAGING_DIR}/${ORVANNE_APP_ID}.desktop)
  # It exits 0 on warnings and hints: any output at all is a finding.
  set_tests_properties(desktop_entry_valid PROPERTIES TIMEOUT 30 FAIL_REGULAR_EXPRESSION ".")
  add_test(NAME metainfo_valid
    COMMAND appstreamcli validate --no-net --strict ${ORVANNE_PACKAGING_DIR}/${ORVANNE_APP_ID}.metainfo.xml)
  set_tests_properties(metainfo_valid PROPERTIES TIMEOUT 30)

  # Builds the .deb, installs it with dpkg, starts the installed program under Xvfb and removes
  # the package again. Needs root; skipped otherwise.
  add_test(NAME package_install
    COMMAND bash ${ORVANNE_PACKAGING_DIR}/test-install.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(package_install PROPERTIES TIMEOUT 120 RUN_SERIAL TRUE SKIP_RETURN_CODE 77)
endif()
