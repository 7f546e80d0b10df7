# The libraries the core and its tests link, as the same targets on every platform:
# nlohmann_json::nlohmann_json, questry::brotlidec, questry::brotlienc, GTest::gtest, GTest::gmock.
# Here they are Debian's; a Windows build takes them from the prefix that
# tools/windows/dependencies.sh built from Debian's sources.
if(QUESTRY_PLATFORM STREQUAL "win32")
  set(QUESTRY_WINDOWS_DEPENDENCIES "" CACHE PATH "Prefix of the Windows build's libraries (tools/windows/dependencies.sh)")
  if(NOT EXISTS "${QUESTRY_WINDOWS_DEPENDENCIES}/.complete")
    message(FATAL_ERROR "QUESTRY_WINDOWS_DEPENDENCIES must name a prefix built by tools/windows/dependencies.sh")
  endif()
  list(APPEND CMAKE_FIND_ROOT_PATH "${QUESTRY_WINDOWS_DEPENDENCIES}")
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${QUESTRY_WINDOWS_DEPENDENCIES}/include")
  add_library(questry_brotlicommon STATIC IMPORTED)
  set_target_properties(questry_brotlicommon PROPERTIES
      IMPORTED_LOCATION "${QUESTRY_WINDOWS_DEPENDENCIES}/lib/libbrotlicommon-static.a")
  foreach(part IN ITEMS dec enc)
    add_library(questry::brotli${part} STATIC IMPORTED)
    set_target_properties(questry::brotli${part} PROPERTIES
        IMPORTED_LOCATION "${QUESTRY_WINDOWS_DEPENDENCIES}/lib/libbrotli${part}-static.a"
        INTERFACE_INCLUDE_DIRECTORIES "${QUESTRY_WINDOWS_DEPENDENCIES}/include"
        INTERFACE_LINK_LIBRARIES questry_brotlicommon)
  endforeach()
else()
  find_package(nlohmann_json 3 REQUIRED)
  pkg_check_modules(BROTLIENC REQUIRED IMPORTED_TARGET libbrotlienc)
  pkg_check_modules(BROTLIDEC REQUIRED IMPORTED_TARGET libbrotlidec)
  add_library(questry::brotlienc ALIAS PkgConfig::BROTLIENC)
  add_library(questry::brotlidec ALIAS PkgConfig::BROTLIDEC)
endif()
