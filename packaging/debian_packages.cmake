# Debian packages made with CPack (scripts/package.sh): "velquin" holds the editor and the
# menu, "velquin-wakedaemon" the daemon with its unit and waker. Included last by the top-level
# CMakeLists, after every install rule.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velquin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Velquin developers")
set(CPACK_PACKAGE_CONTACT "The Velquin developers <developers@velquin.org>")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
# The autostart entry lives in /etc whatever the prefix: install into a staging DESTDIR.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL velquin wakedaemon)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_VELQUIN_PACKAGE_NAME velquin)
set(CPACK_DEBIAN_VELQUIN_PACKAGE_SECTION utils)
# Plugins the linker cannot see: the SVG icon engine (the bundled icons) and the ICNS reader
# (the tray picture and custom icons). The icon theme and the MIME database give file icons
# and kinds.
set(CPACK_DEBIAN_VELQUIN_PACKAGE_DEPENDS
    "libqt6svg6, qt6-image-formats-plugins, hicolor-icon-theme, shared-mime-info")
set(CPACK_DEBIAN_VELQUIN_PACKAGE_RECOMMENDS
    "adwaita-icon-theme | gnome-icon-theme, qt6-wayland, qt6-translations-l10n, default-dbus-session-bus | dbus-session-bus")
set(CPACK_DEBIAN_VELQUIN_PACKAGE_SUGGESTS "velquin-wakedaemon")
# The autostart entry is a configuration file: an administrator's edit survives upgrades.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/packaging/deb/velquin/conffiles
  CONTENT "${VELQUIN_AUTOSTART_DIR}/org.velquin.Menu.desktop\n")
set(CPACK_DEBIAN_VELQUIN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/packaging/deb/velquin/conffiles)
set(CPACK_COMPONENT_VELQUIN_DESCRIPTION
"menu launcher in the system tray
Velquin Menu puts one icon in the system tray. Its menu lists the running
applications, the installed applications, the volumes and folders level after
level, the favourites, the recently opened items and the lists kept with
Velquin Editor, the window in which the user chooses applications, documents,
folders, volumes and web and mail locations for the menu.")

set(CPACK_DEBIAN_WAKEDAEMON_PACKAGE_NAME velquin-wakedaemon)
set(CPACK_DEBIAN_WAKEDAEMON_PACKAGE_SECTION admin)
set(CPACK_COMPONENT_WAKEDAEMON_DESCRIPTION
"service that hands the next wake-up time to a waker
WakeDaemon watches a wake-info file and, whenever the wake-up time in it
changes, runs a waker program with the number of seconds until then. The
example waker sets the real-time clock alarm with rtcwake.")
set(CPACK_DEBIAN_WAKEDAEMON_PACKAGE_CONTROL_EXTRA
    ${CMAKE_CURRENT_LIST_DIR}/deb/wakedaemon/postinst
    ${CMAKE_CURRENT_LIST_DIR}/deb/wakedaemon/prerm
    ${CMAKE_CURRENT_LIST_DIR}/deb/wakedaemon/postrm)

include(CPack)
