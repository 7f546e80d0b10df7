# Sanitizer and fuzzing builds. Included before any target is made, so every target of the
# tree is built the same way; questry_unsanitized() exempts a target that runs inside a
# process this program does not start.
#
#   -DQUESTRY_SANITIZE=address  ASan + UBSan, any UB stops the process   (g++ 12 or clang++-16)
#   -DQUESTRY_SANITIZE=thread   TSan                                     (g++ 12 or clang++-16)
#   -DQUESTRY_FUZZ=ON           the libFuzzer targets of fuzz/ and their smoke tests, everything
#                               else built with ASan + UBSan             (clang++-16 only)
set(QUESTRY_SANITIZE "" CACHE STRING "Sanitizer build: address (ASan + UBSan) or thread (TSan)")
set_property(CACHE QUESTRY_SANITIZE PROPERTY STRINGS "" address thread)
option(QUESTRY_FUZZ "Build the libFuzzer targets in fuzz/ (clang++-16), with ASan + UBSan" OFF)

if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # libstdc++ 12 hides std::expected unless __cpp_concepts >= 202002L; clang 16 has what it needs but reports 201907L.
  add_compile_options(-Wno-macro-redefined -D__cpp_concepts=202002L)
endif()

set(questry_address_sanitizers -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
set(questry_sanitizer_compile_options "")
set(questry_sanitizer_link_options "")
if(QUESTRY_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QUESTRY_FUZZ needs libFuzzer: configure with -DCMAKE_CXX_COMPILER=clang++-16")
  endif()
  if(QUESTRY_SANITIZE)
    message(FATAL_ERROR "QUESTRY_FUZZ already builds with ASan + UBSan; leave QUESTRY_SANITIZE empty")
  endif()
  # Coverage hooks everywhere; only the fuzz targets link libFuzzer's main (fuzz/CMakeLists.txt).
  set(questry_sanitizer_compile_options -fsanitize=fuzzer-no-link ${questry_address_sanitizers})
  set(questry_sanitizer_link_options ${questry_address_sanitizers})
elseif(QUESTRY_SANITIZE STREQUAL "address")
  set(questry_sanitizer_compile_options ${questry_address_sanitizers})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # g++ 12 warns of uninitialized variants it cannot follow through the ASan checks.
    list(APPEND questry_sanitizer_compile_options -Wno-maybe-uninitialized)
  endif()
  set(questry_sanitizer_link_options ${questry_address_sanitizers})
elseif(QUESTRY_SANITIZE STREQUAL "thread")
  set(questry_sanitizer_compile_options -fsanitize=thread -fno-omit-frame-pointer)
  set(questry_sanitizer_link_options -fsanitize=thread)
elseif(QUESTRY_SANITIZE)
  message(FATAL_ERROR "QUESTRY_SANITIZE must be empty, address or thread, not ${QUESTRY_SANITIZE}")
endif()
add_compile_options(${questry_sanitizer_compile_options})
add_link_options(${questry_sanitizer_link_options})

# For code loaded into the engine's own processes, which carry no sanitizer run time.
function(questry_unsanitized target)
  if(NOT questry_sanitizer_compile_options)
    return()
  endif()
  foreach(property IN ITEMS COMPILE_OPTIONS LINK_OPTIONS)
    get_target_property(options ${target} ${property})
    if(options)
      list(REMOVE_ITEM options ${questry_sanitizer_compile_options} ${questry_sanitizer_link_options})
      set_target_properties(${target} PROPERTIES ${property} "${options}")
    endif()
  endforeach()
endfunction()
