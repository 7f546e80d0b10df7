# The whole-process benchmarks: the bare-engine floor the program is compared with, the
# watcher that timestamps a window's mapping, and the pinger of the load run. bench/run.py
# drives them.
add_executable(questry-bench-floor ${CMAKE_CURRENT_LIST_DIR}/floor/floor.cpp)
target_link_libraries(questry-bench-floor PRIVATE PkgConfig::GTK PkgConfig::WEBKIT)

add_executable(questry-map-watch ${CMAKE_CURRENT_LIST_DIR}/map_watch.cpp)
target_link_libraries(questry-map-watch PRIVATE PkgConfig::X11)
include(${PROJECT_SOURCE_DIR}/tests/e2e/tools/wm_ping.cmake)

# A smoke run with tiny counts in test builds whose dashboard is on loopback: it checks that
# every benchmark still runs and that every burst call settles once; it never judges speed.
string(REGEX MATCH "^http://127\\.0\\.0\\.1:([0-9]+)/dashboard$" bench_loopback "${QUESTRY_DASHBOARD_URL}")
if(BUILD_TESTING AND bench_loopback AND QUESTRY_E2E_COMMANDS)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_test(NAME bench.whole_process_smoke
           COMMAND "${Python3_EXECUTABLE}" "${CMAKE_CURRENT_LIST_DIR}/run.py"
                   --program $<TARGET_FILE:varnel-questry> --floor $<TARGET_FILE:questry-bench-floor>
                   --map-watch $<TARGET_FILE:questry-map-watch> --wm-ping $<TARGET_FILE:wm_ping>
                   --port "${CMAKE_MATCH_1}"
                   --out "${CMAKE_CURRENT_BINARY_DIR}/smoke-results"
                   --rounds 1 --page-rounds 1 --calls 100 --burst 100 --transfers 1 --settle 0
                   --load-invokes 2000 --load-channels 4 --load-per-channel 100)
  set_tests_properties(bench.whole_process_smoke PROPERTIES RESOURCE_LOCK loopback_dashboard TIMEOUT 300)
endif()
