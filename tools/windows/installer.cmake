# The Windows installer (tools/windows/installer), built by NSIS's makensis into
# <target>-<version>-setup.exe at the top of the build folder.
find_program(QUESTRY_MAKENSIS makensis REQUIRED)
set(QUESTRY_WEBVIEW2_LOADER "" CACHE FILEPATH
    "WebView2Loader.dll the installer puts beside the program; none when empty")

function(questry_windows_installer target)
  set(setup "${CMAKE_BINARY_DIR}/${target}-${PROJECT_VERSION}-setup.exe")
  set(folder "${PROJECT_SOURCE_DIR}/tools/windows/installer")
  set(icon "${PROJECT_SOURCE_DIR}/icons/icon.ico")
  set(defines -DPROGRAM=$<TARGET_FILE:${target}> -DPROGRAM_NAME=$<TARGET_FILE_NAME:${target}>
      -DVERSION=${PROJECT_VERSION} -DICON=${icon} -DOUTPUT=${setup})
  set(inputs ${target} "${folder}/questry.nsi" "${folder}/webview2_runtime.nsh" "${icon}")
  if(QUESTRY_WEBVIEW2_LOADER)
    list(APPEND defines -DWEBVIEW2_LOADER=${QUESTRY_WEBVIEW2_LOADER})
    list(APPEND inputs "${QUESTRY_WEBVIEW2_LOADER}")
  endif()
  add_custom_command(OUTPUT "${setup}"
      COMMAND "${QUESTRY_MAKENSIS}" -V2 -INPUTCHARSET UTF8 ${defines} "${folder}/questry.nsi"
      DEPENDS ${inputs}
      COMMENT "Building the installer ${target}-${PROJECT_VERSION}-setup.exe"
      VERBATIM)
  add_custom_target(${target}-installer ALL DEPENDS "${setup}")
  set_target_properties(${target}-installer PROPERTIES QUESTRY_SETUP_FILE "${setup}")
endfunction()
