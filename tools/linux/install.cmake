# The GTK program installed in the standard layout, for `cmake --install` and the Debian
# package alike: the executable in bin/, the web-process extension in the program's private
# library folder, the desktop entry, the icons in the hicolor theme, the AppStream metainfo,
# the manual page and the package's documents.
include(GNUInstallDirs)
set(questry_desktop_id com.mordanebiotech.questry-desk)
# lib/<multiarch>/varnel-questry under every prefix, so that the executable finds the
# extension by one path relative to its own folder.
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(questry_private_libdir "lib/${CMAKE_LIBRARY_ARCHITECTURE}/varnel-questry")
else()
  set(questry_private_libdir "lib/varnel-questry")
endif()
file(RELATIVE_PATH questry_extension_from_bin "/${CMAKE_INSTALL_BINDIR}" "/${questry_private_libdir}")
target_compile_definitions(questry_gtk PRIVATE QUESTRY_INSTALLED_EXTENSION_FOLDER="${questry_extension_from_bin}")

install(TARGETS varnel-questry RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(TARGETS questry-web-extension LIBRARY DESTINATION "${questry_private_libdir}")

set(linux_files "${PROJECT_SOURCE_DIR}/tools/linux")
install(FILES "${linux_files}/${questry_desktop_id}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${linux_files}/${questry_desktop_id}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
foreach(icon IN ITEMS "32x32=32x32.png" "128x128=128x128.png" "256x256=128x128@2x.png")
  string(REPLACE "=" ";" icon "${icon}")
  list(GET icon 0 size)
  list(GET icon 1 file)
  install(FILES "${PROJECT_SOURCE_DIR}/icons/${file}" RENAME "${questry_desktop_id}.png"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps")
endforeach()

# Compressed as Debian keeps them: no name or time stamp in the gzip header.
set(compressed "${CMAKE_BINARY_DIR}/linux")
foreach(document IN ITEMS varnel-questry.1 changelog)
  add_custom_command(OUTPUT "${compressed}/${document}.gz"
                     COMMAND "${CMAKE_COMMAND}" -E make_directory "${compressed}"
                     COMMAND gzip -9nc "${linux_files}/${document}" > "${compressed}/${document}.gz"
                     DEPENDS "${linux_files}/${document}" VERBATIM)
endforeach()
add_custom_target(questry_linux_documents ALL DEPENDS "${compressed}/varnel-questry.1.gz" "${compressed}/changelog.gz")
install(FILES "${compressed}/varnel-questry.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${compressed}/changelog.gz" "${linux_files}/copyright"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/varnel-questry")

include("${linux_files}/package.cmake")
