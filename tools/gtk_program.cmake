# The GTK program: its backend, the web-process extension and the executable.
pkg_check_modules(GTK REQUIRED IMPORTED_TARGET gtk+-3.0)
pkg_check_modules(WEBKIT REQUIRED IMPORTED_TARGET webkit2gtk-4.1)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)

# The GTK + WebKitGTK backend: the only code that sees GTK or WebKit types.
file(GLOB questry_gtk_sources CONFIGURE_DEPENDS src/shell/gtk/*.cpp)
list(REMOVE_ITEM questry_gtk_sources "${PROJECT_SOURCE_DIR}/src/shell/gtk/gtk_entry.cpp")
add_library(questry_gtk STATIC ${questry_gtk_sources})
target_link_libraries(questry_gtk PUBLIC questry_core PkgConfig::GTK PkgConfig::WEBKIT PkgConfig::X11)
questry_embed(questry_gtk questry::shell::gtk arrow_keys_script src/shell/gtk/arrow_keys_left_by_page.js)
# Where the engine keeps the helper processes it starts for every web view.
pkg_get_variable(webkit_libdir webkit2gtk-4.1 libdir)
target_compile_definitions(questry_gtk PRIVATE QUESTRY_WEBKIT_PROCESS_DIR="${webkit_libdir}/webkit2gtk-4.1")
if(QUESTRY_TEST_TLS_CERTIFICATE)
  target_compile_definitions(questry_gtk PRIVATE QUESTRY_TEST_TLS_CERTIFICATE="${QUESTRY_TEST_TLS_CERTIFICATE}")
endif()

# The web-process extension: gives every document its `ipc` object and its keyed channel,
# attests each document's own origin, asks the engine whether a printing document was pressed,
# and tells the host when the engine shows a document again from its back-forward cache.
pkg_check_modules(WEBKIT_EXTENSION REQUIRED IMPORTED_TARGET webkit2gtk-web-extension-4.1)
add_library(questry-web-extension MODULE src/shell/gtk/web_extension/ipc_extension.cpp
            src/shell/gtk/web_extension/document_binding.cpp src/shell/gtk/web_extension/page_channel.cpp
            src/shell/gtk/web_extension/print_guard.cpp src/shell/gtk/web_extension/return_notice.cpp
            src/shell/gtk/web_extension/script_batch.cpp
            src/bridge/ipc/callback_call.cpp)
# It knows the bridge's callback scripts, and nothing else of the program.
target_include_directories(questry-web-extension PRIVATE src)
target_link_libraries(questry-web-extension PRIVATE PkgConfig::WEBKIT_EXTENSION)
questry_unsanitized(questry-web-extension)
set_target_properties(questry-web-extension PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/web-extension" CXX_VISIBILITY_PRESET hidden)
questry_embed(questry-web-extension questry::shell::gtk ipc_object_script src/shell/gtk/web_extension/ipc_object.js)
questry_embed(questry-web-extension questry::shell::gtk print_guard_script src/shell/gtk/web_extension/print_guard.js)

add_executable(varnel-questry src/main.cpp src/shell/gtk/gtk_entry.cpp)
target_link_libraries(varnel-questry PRIVATE questry_gtk)
add_dependencies(varnel-questry questry-web-extension)

# End-to-end test builds only: a test plugin and its grants, so tests reach the dispatcher,
# large results and channels. Never on in a build users get.
option(QUESTRY_E2E_COMMANDS "Build the end-to-end test commands into the program" OFF)
if(QUESTRY_E2E_COMMANDS)
  target_sources(varnel-questry PRIVATE tests/e2e/commands/e2e_commands.cpp)
  target_include_directories(varnel-questry PRIVATE tests/e2e/commands)
  target_compile_definitions(varnel-questry PRIVATE QUESTRY_E2E_COMMANDS)
endif()

include(tools/linux/install.cmake)
