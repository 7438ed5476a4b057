# CPack: three Debian packages from the install components (scripts/package.sh builds them).
#   tandrel      tandrel, harborlink, skyren and its install helper with its polkit action,
#                desktop file, icon, metainfo, man pages
#   tandrel-cli  the command-line client
#   nas-sim      the simulated NAS
# Dependencies come from the libraries the programs link (dpkg-shlibdeps) plus what they run.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tandrel)
set(CPACK_PACKAGE_VENDOR "Tandrel")
set(CPACK_PACKAGE_CONTACT ${TANDREL_PACKAGE_CONTACT})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL tandrel cli sim)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TANDREL_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_TANDREL_PACKAGE_NAME tandrel)
set(CPACK_DEBIAN_TANDREL_PACKAGE_SECTION net)
# TLS to the NAS and the update server needs the CA certificates; the updater's install helper
# runs through pkexec and installs with apt-get; Qt's own buttons and menus speak the user's
# language from Qt's catalogues.
set(CPACK_DEBIAN_TANDREL_PACKAGE_DEPENDS "ca-certificates, pkexec, apt, qt6-translations-l10n")
# Options > "Open torrent files and magnet links with Tandrel" runs xdg-mime.
set(CPACK_DEBIAN_TANDREL_PACKAGE_RECOMMENDS "xdg-utils")
# The windows in Chinese, Japanese and Korean need a font with their glyphs.
set(CPACK_DEBIAN_TANDREL_PACKAGE_SUGGESTS "fonts-noto-cjk")
set(CPACK_COMPONENT_TANDREL_DESCRIPTION
    "desktop client for the download application of NAS units\n\
Tandrel logs in to up to three NAS units, keeps their task lists live, adds\n\
torrents, magnet links and URL lists into folders chosen on the NAS, follows\n\
RSS feeds, runs torrent searches on the NAS and edits the NAS's preferences\n\
and weekly schedule. The package holds tandrel, its discovery service\n\
harborlink and its updater skyren.")

set(CPACK_DEBIAN_CLI_PACKAGE_NAME tandrel-cli)
set(CPACK_DEBIAN_CLI_PACKAGE_DEPENDS "ca-certificates")
set(CPACK_COMPONENT_CLI_DESCRIPTION
    "command-line client for the download application of NAS units\n\
tandrel-cli runs every act of the NAS's web API from the command line: task\n\
lists, adding torrents and links, preferences, the schedule, RSS, searches\n\
and folders. It shares the saved NAS entries with tandrel.")

set(CPACK_DEBIAN_SIM_PACKAGE_NAME nas-sim)
set(CPACK_DEBIAN_SIM_PACKAGE_SECTION devel)
set(CPACK_COMPONENT_SIM_DESCRIPTION
    "simulated NAS download application for tests and demos\n\
nas-sim serves a believable NAS download application over HTTP and HTTPS on\n\
loopback only, with tasks that move, RSS feeds, searches, preferences and\n\
folders, for testing tandrel and tandrel-cli without a NAS.")

# A build with the updater's test hooks trusts a signing key and runs an installer named in the
# user's settings: cpack refuses to package it (read by cpack before any generator runs).
if(TANDREL_UPDATER_TEST_HOOKS)
  set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/RefuseTestHooksPackage.cmake)
endif()

include(CPack)
