# Build-time embedding: turns one file into a C++ source that defines
#   namespace <NAMESPACE> { extern const std::string_view <SYMBOL>; }
# Invoked as: cmake -DINPUT=... -DOUTPUT=... -DNAMESPACE=... -DSYMBOL=... -P embed.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR byte_count "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
# Break the initializer into lines of 16 bytes so compilers and diffs stay happy.
string(REGEX REPLACE "(('\\\\x[0-9a-f][0-9a-f]',){16})" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUTPUT}"
"// Generated from ${INPUT}; do not edit.
#include <string_view>

namespace ${NAMESPACE} {
namespace {
constexpr char ${SYMBOL}_bytes[] = {
    ${bytes}'\\0'};
}  // namespace
extern const std::string_view ${SYMBOL}{${SYMBOL}_bytes, ${byte_count}};
}  // namespace ${NAMESPACE}
")
