# questry_embed(<target> <namespace> <symbol> <file>): compiles <file> into <target> as
# `extern const std::string_view <namespace>::<symbol>`, regenerated when the file changes.
function(questry_embed target namespace symbol file)
  set(input "${CMAKE_CURRENT_SOURCE_DIR}/${file}")
  set(output "${CMAKE_CURRENT_BINARY_DIR}/embedded/${symbol}.cpp")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -DINPUT=${input} -DOUTPUT=${output}
            -DNAMESPACE=${namespace} -DSYMBOL=${symbol} -P "${PROJECT_SOURCE_DIR}/tools/embed.cmake"
    DEPENDS "${input}" "${PROJECT_SOURCE_DIR}/tools/embed.cmake"
    COMMENT "Embedding ${file}"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
endfunction()
