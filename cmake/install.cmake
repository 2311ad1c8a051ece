# Install rules (cmake --install, with DESTDIR and any prefix). The programs
# find their data at ${datadir}/zudora relative to ${bindir}, so nothing here
# writes an absolute path into a file.
set(ZUDORA_APP_ID org.zudora.Zudora)

install(TARGETS zudora zudora-gui RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Everything the build staged beside the executables (database image, tables,
# pools, skins, snapshots).
install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zudora)

install(FILES dist/${ZUDORA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES dist/${ZUDORA_APP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES dist/${ZUDORA_APP_ID}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)

# AppStream metadata. Screenshots need an http(s) address in the metadata; the
# pictures themselves are taken by `zudora-gui --screenshot` (tools/package.sh)
# and named in the metadata only when ZUDORA_SCREENSHOT_URL says where they are
# published.
set(ZUDORA_SCREENSHOT_URL "" CACHE STRING "Address the workbench screenshots are published under (empty: none named)")
set(SCREENSHOTS "")
if(ZUDORA_SCREENSHOT_URL)
  set(SCREENSHOTS "  <screenshots>
    <screenshot type=\"default\">
      <caption>The profile page of the workbench</caption>
      <image>${ZUDORA_SCREENSHOT_URL}/workbench.png</image>
    </screenshot>
    <screenshot>
      <caption>Fun tools: calendars, birth chart and fortune tables</caption>
      <image>${ZUDORA_SCREENSHOT_URL}/tools.png</image>
    </screenshot>
  </screenshots>
")
endif()
configure_file(dist/${ZUDORA_APP_ID}.metainfo.xml.in ${CMAKE_BINARY_DIR}/dist/${ZUDORA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/dist/${ZUDORA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Manual pages: zudora.1 is written by the program from its command registry,
# so it always lists the commands and options it accepts; zudora-gui.1 is
# written by hand (a check compares both with --help).
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/dist/zudora.1
  COMMAND zudora --manual > ${CMAKE_BINARY_DIR}/dist/zudora.1
  DEPENDS zudora VERBATIM)
configure_file(dist/zudora-gui.1.in ${CMAKE_BINARY_DIR}/dist/zudora-gui.1 @ONLY)
add_custom_target(zudora_manual ALL DEPENDS ${CMAKE_BINARY_DIR}/dist/zudora.1)
install(FILES ${CMAKE_BINARY_DIR}/dist/zudora.1 ${CMAKE_BINARY_DIR}/dist/zudora-gui.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES dist/zudora.bash-completion DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
  RENAME zudora)
