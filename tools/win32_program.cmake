# The Windows program: the Win32 backend and the executable.

# The Win32 backend: the only code that sees windows.h beyond the operating system's services.
file(GLOB_RECURSE questry_win32_sources CONFIGURE_DEPENDS src/shell/win32/*.cpp)
list(REMOVE_ITEM questry_win32_sources "${PROJECT_SOURCE_DIR}/src/shell/win32/win32_entry.cpp")
add_library(questry_win32 STATIC ${questry_win32_sources})
target_link_libraries(questry_win32 PUBLIC questry_core user32 gdi32 comctl32 dwmapi ole32 shell32 shlwapi uuid version)
target_precompile_headers(questry_win32 REUSE_FROM questry_config)
questry_embed(questry_win32 questry::shell::win32 page_channel_script src/shell/win32/webview2/page_channel.js)

# A GUI program (no console) with a wide-character entry point, whose main thread reserves
# 1 MiB of stack: the large start-up work runs on a thread of its own.
add_executable(varnel-questry WIN32 src/main.cpp src/shell/win32/win32_entry.cpp)
target_include_directories(varnel-questry PRIVATE src)
target_link_libraries(varnel-questry PRIVATE questry_win32)
target_link_options(varnel-questry PRIVATE -municode -Wl,--stack,1048576)

# Its icon, version information and manifest, and the installer that ships it.
include(tools/windows/resources.cmake)
include(tools/windows/installer.cmake)
questry_windows_resources(varnel-questry)
questry_windows_installer(varnel-questry)
