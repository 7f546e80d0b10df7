# The stand-in WebView2 engine, for the Windows tests only: a WebView2Loader.dll of our own whose
# objects record the host's calls and play the page's side on command. Never installed or shipped.
set(standin_folder "${CMAKE_CURRENT_LIST_DIR}")
set(standin_objects
    Environment=ICoreWebView2Environment10 ControllerOptions=ICoreWebView2ControllerOptions
    Controller=ICoreWebView2Controller4 WebView=ICoreWebView2_22 Settings=ICoreWebView2Settings9
    Profile=ICoreWebView2Profile Frame=ICoreWebView2Frame2
    NavigationStartingArgs=ICoreWebView2NavigationStartingEventArgs SourceChangedArgs=ICoreWebView2SourceChangedEventArgs
    ContentLoadingArgs=ICoreWebView2ContentLoadingEventArgs DOMContentLoadedArgs=ICoreWebView2DOMContentLoadedEventArgs
    NavigationCompletedArgs=ICoreWebView2NavigationCompletedEventArgs
    NewWindowRequestedArgs=ICoreWebView2NewWindowRequestedEventArgs WebMessageReceivedArgs=ICoreWebView2WebMessageReceivedEventArgs
    WebResourceRequestedArgs=ICoreWebView2WebResourceRequestedEventArgs2 ProcessFailedArgs=ICoreWebView2ProcessFailedEventArgs2
    FrameCreatedArgs=ICoreWebView2FrameCreatedEventArgs Request=ICoreWebView2WebResourceRequest
    RequestHeaders=ICoreWebView2HttpRequestHeaders HeadersIterator=ICoreWebView2HttpHeadersCollectionIterator
    Response=ICoreWebView2WebResourceResponse ResponseHeaders=ICoreWebView2HttpResponseHeaders Deferral=ICoreWebView2Deferral)
set(standin_methods_header "${CMAKE_CURRENT_BINARY_DIR}/standin/standin_methods.hpp")
add_custom_command(OUTPUT "${standin_methods_header}"
                   COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/standin"
                   COMMAND "${Python3_EXECUTABLE}" "${standin_folder}/standin_methods.py" --abi "${QUESTRY_WEBVIEW2_ABI}"
                           --output "${standin_methods_header}" ${standin_objects}
                   DEPENDS "${standin_folder}/standin_methods.py" "${QUESTRY_WEBVIEW2_ABI}"
                   COMMENT "The stand-in engine's method defaults")

add_library(webview2_standin SHARED
    "${standin_methods_header}"
    ${standin_folder}/call_log.cpp ${standin_folder}/commands.cpp ${standin_folder}/control_server.cpp
    ${standin_folder}/controller.cpp ${standin_folder}/environment.cpp ${standin_folder}/environment_options.cpp
    ${standin_folder}/event_args.cpp ${standin_folder}/frame.cpp ${standin_folder}/loader_exports.cpp
    ${standin_folder}/text.cpp ${standin_folder}/ui_thread.cpp ${standin_folder}/web_resource.cpp
    ${standin_folder}/web_view.cpp)
set_target_properties(webview2_standin PROPERTIES OUTPUT_NAME WebView2Loader PREFIX "")
target_include_directories(webview2_standin PRIVATE "${PROJECT_SOURCE_DIR}/src" "${standin_folder}" "${CMAKE_CURRENT_BINARY_DIR}/standin")
target_link_libraries(webview2_standin PRIVATE nlohmann_json::nlohmann_json ole32 shlwapi ws2_32 user32 uuid)
target_link_options(webview2_standin PRIVATE -static -Wl,--allow-multiple-definition)
# The socket header must come before windows.h, which a unity batch cannot promise.
set_source_files_properties(${standin_folder}/control_server.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)

# Its own check: a tiny host drives it, in process and over the control connection.
add_executable(standin_check "${standin_folder}/standin_check.cpp")
target_include_directories(standin_check PRIVATE "${PROJECT_SOURCE_DIR}/src")
target_link_libraries(standin_check PRIVATE nlohmann_json::nlohmann_json GTest::gtest GTest::gtest_main ole32 shlwapi ws2_32 user32 uuid)
add_dependencies(standin_check webview2_standin)
# The check loads the library from beside itself, as the program does.
add_test(NAME webview2_standin COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:standin_check>)
set_tests_properties(webview2_standin PROPERTIES RESOURCE_LOCK wine_prefix TIMEOUT 120)
