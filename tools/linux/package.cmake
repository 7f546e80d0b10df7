# The Debian package, made by CPack's Debian generator from the install rules above:
#   cpack -G DEB --config <build>/CPackConfig.cmake
# Its Depends come from the binaries through dpkg-shlibdeps, as Debian's own tools compute them.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varnel-questry)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Mordane Biotech LLC")
set(CPACK_PACKAGE_CONTACT "Mordane Biotech LLC <desktop@varnelquestry.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop client of the Varnel Questry research platform")
# The summary above is the synopsis; this is the extended description below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Varnel Questry is a reproducibility-first research platform whose workspace
is a hosted web application. This package holds its desktop client: a window
around the system's web engine that shows the hosted dashboard, keeps its size
and place between runs, and opens links and files with the desktop's programs.")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://app.varnelquestry.com/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The extension is the program's own, in a private folder: no shared library for others.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Folders as Debian expects them, whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
