# Installing and packaging: `cmake --install` (or `make install PREFIX=...`,
# DESTDIR honoured) lays the programs out as a Linux application, and
# `make package` builds Debian packages of the same with CPack.
#
#   <prefix>/bin/                      zovaz, zovaz-widget, zovaz-pairing-server
#   <prefix>/lib/zovaz/modules/        the sound and calendar modules (loaded from <bin>/../lib/zovaz/modules)
#   <prefix>/share/zovaz/assets/       the generated art and sound (<bin>/../share/zovaz/assets)
#   <prefix>/share/applications/       the desktop entries of the app and the widget
#   <prefix>/share/icons/hicolor/      the app's icon, drawn by the asset generator
#   <prefix>/share/metainfo/           the app's AppStream metainfo
#   <prefix>/lib/systemd/system/       the pairing server's unit
#   <prefix>/share/man/man1/           the manual pages
#
# Three components, one package each: "app" (the app and its widget),
# "calendar" (the calendar module, which brings evolution-data-server's client
# libraries along: an install without it stays lean, and the calendar switch
# then names the package) and "server" (the pairing server).
#
# `make install` copies the programs as built, with their debugging symbols;
# `make install-strip` (or `cmake --install build --strip`) strips them, as the
# packages have them.

set(ZOVAZ_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(ZOVAZ_STAGED_DIR ${CMAKE_BINARY_DIR}/packaging)
set(ZOVAZ_PACKAGE_MAINTAINER "Zovaz Dock developers <packages@zovaz.app>" CACHE STRING "The Debian packages' maintainer")

# Files made for installing: the manual pages and the changelog gzipped the way
# Debian wants them (best compression, no name or time in the header).
set(staged)
foreach(page zovaz.1 zovaz-widget.1 zovaz-pairing-server.1 changelog)
  add_custom_command(
    OUTPUT ${ZOVAZ_STAGED_DIR}/${page}.gz
    COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${ZOVAZ_PACKAGING_DIR}/${page} ${ZOVAZ_STAGED_DIR}/${page}.gz
    DEPENDS ${ZOVAZ_PACKAGING_DIR}/${page}
    VERBATIM)
  list(APPEND staged ${ZOVAZ_STAGED_DIR}/${page}.gz)
endforeach()

# Everything the install step copies, built by one target (`make install` and
# `make package` build this instead of the whole tree; the whole tree has it too).
add_custom_target(zovaz-installable ALL DEPENDS ${staged})
add_dependencies(zovaz-installable zovaz zovaz-widget zovaz-pairing-server zovaz-eds-calendar zovaz-sound zovaz_assets zovaz_icons)

# The app.
install(TARGETS zovaz zovaz-widget RUNTIME DESTINATION bin COMPONENT app)
# The modules are private to the app: one folder below lib/zovaz, where CPack
# does not take them for shared libraries that want ldconfig run.
install(TARGETS zovaz-sound LIBRARY DESTINATION lib/zovaz/modules COMPONENT app)
install(DIRECTORY ${CMAKE_BINARY_DIR}/assets/ DESTINATION share/zovaz/assets COMPONENT app
  FILES_MATCHING PATTERN "*.png" PATTERN "*.wav")
install(FILES ${ZOVAZ_PACKAGING_DIR}/zovaz.desktop ${CMAKE_BINARY_DIR}/widget/install/zovaz-widget.desktop
  DESTINATION share/applications COMPONENT app)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION share/icons COMPONENT app
  FILES_MATCHING PATTERN "zovaz.png")
install(FILES ${ZOVAZ_PACKAGING_DIR}/app.zovaz.Dock.metainfo.xml DESTINATION share/metainfo COMPONENT app)
install(FILES ${ZOVAZ_STAGED_DIR}/zovaz.1.gz ${ZOVAZ_STAGED_DIR}/zovaz-widget.1.gz DESTINATION share/man/man1 COMPONENT app)
install(FILES ${ZOVAZ_PACKAGING_DIR}/copyright ${ZOVAZ_STAGED_DIR}/changelog.gz DESTINATION share/doc/zovaz COMPONENT app)

# The calendar module, in a package of its own.
install(TARGETS zovaz-eds-calendar LIBRARY DESTINATION lib/zovaz/modules COMPONENT calendar)
install(FILES ${ZOVAZ_PACKAGING_DIR}/copyright ${ZOVAZ_STAGED_DIR}/changelog.gz DESTINATION share/doc/zovaz-calendar COMPONENT calendar)

# The pairing server. Its unit names the program at the prefix the install is
# made for (cpack installs with /usr, `make install` with PREFIX).
install(TARGETS zovaz-pairing-server RUNTIME DESTINATION bin COMPONENT server)
install(CODE "
  configure_file(\"${ZOVAZ_PACKAGING_DIR}/zovaz-pairing-server.service.in\"
    \"${ZOVAZ_STAGED_DIR}/unit/zovaz-pairing-server.service\" @ONLY)
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/lib/systemd/system\" TYPE FILE
    FILES \"${ZOVAZ_STAGED_DIR}/unit/zovaz-pairing-server.service\")
" COMPONENT server)
install(FILES ${ZOVAZ_STAGED_DIR}/zovaz-pairing-server.1.gz DESTINATION share/man/man1 COMPONENT server)
install(FILES ${ZOVAZ_PACKAGING_DIR}/copyright ${ZOVAZ_STAGED_DIR}/changelog.gz
  DESTINATION share/doc/zovaz-pairing-server COMPONENT server)

# The Debian packages.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zovaz)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Zovaz Dock")
set(CPACK_PACKAGE_CONTACT ${ZOVAZ_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL app calendar server)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_APP_PACKAGE_NAME zovaz)
set(CPACK_DEBIAN_APP_PACKAGE_SECTION x11)
# The cat lives on Plank. Qt draws the Dock's SVG-only icons through its SVG
# icon engine, a plugin, which dpkg-shlibdeps does not see. The calendar
# module is only suggested: a plain install leaves evolution-data-server's
# libraries out (the calendar switch is off by default).
set(CPACK_DEBIAN_APP_PACKAGE_DEPENDS "libqt6svg6")
set(CPACK_DEBIAN_APP_PACKAGE_RECOMMENDS "plank")
set(CPACK_DEBIAN_APP_PACKAGE_SUGGESTS "zovaz-calendar")
set(CPACK_COMPONENT_APP_DESCRIPTION "pixel-art cat that lives on the Dock
ZOVAZ, a pixel-art cat, lives on the dock at the bottom of the screen: it
walks and plays there, bats the icons and reacts to what happens on the
desktop. It has four needs (hunger, hygiene, energy and happiness) to look
after, a room, a house and a small market, and it can visit a friend's cat.
.
A small desktop widget, zovaz-widget, shows the cat's needs.")
set(CPACK_DEBIAN_CALENDAR_PACKAGE_NAME zovaz-calendar)
set(CPACK_DEBIAN_CALENDAR_PACKAGE_SECTION x11)
# The module is loaded by this version of the app only, and reads the
# calendars that evolution-data-server keeps.
set(CPACK_DEBIAN_CALENDAR_PACKAGE_DEPENDS "zovaz (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_CALENDAR_PACKAGE_RECOMMENDS "evolution-data-server")
set(CPACK_COMPONENT_CALENDAR_DESCRIPTION "calendar reactions for Zovaz Dock
With this module the cat of Zovaz Dock reacts when an event of the user's
calendars is about to start (the calendar switch of its settings). It reads
the calendars that evolution-data-server keeps, those of GNOME Calendar and
Evolution among them.")
set(CPACK_DEBIAN_SERVER_PACKAGE_NAME zovaz-pairing-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
# Qt SQL's SQLite driver is a plugin, which dpkg-shlibdeps does not see.
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "libqt6sql6-sqlite")
set(CPACK_COMPONENT_SERVER_DESCRIPTION "pairing server for Zovaz Dock
The small HTTPS server two copies of Zovaz Dock pair their cats through,
with its data in one SQLite file. A systemd unit runs it as a dynamic,
unprivileged user with its state in /var/lib/zovaz-pairing.")
include(CPack)
