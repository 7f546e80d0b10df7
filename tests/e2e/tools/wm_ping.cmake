include_guard(GLOBAL)
# Times the UI thread's answer to a window manager's ping: for the load test and the load
# benchmark, whichever of the two a build has first.
add_executable(wm_ping ${CMAKE_CURRENT_LIST_DIR}/wm_ping.cpp)
target_link_libraries(wm_ping PRIVATE PkgConfig::X11)
