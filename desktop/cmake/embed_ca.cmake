# Writes a C++ source holding the trusted root certificates as byte arrays:
# the system CA bundle as it is on the build machine, and an optional extra
# PEM bundle (dev and test builds trust their local stand-in cloud with it).
# Run with -DROOTS=<file> -DEXTRA=<file or empty> -DSERVER=<file or empty> -DOUT=<file>.
# SERVER is the local stand-in cloud's own certificate, which dev and test
# builds let the webview accept for the API host.
# The output is rewritten only when its content changes, so a build after an
# unchanged bundle recompiles nothing.

function(pem_array name file out_var)
  set(bytes "")
  if(NOT "${file}" STREQUAL "" AND EXISTS "${file}")
    file(READ "${file}" hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  endif()
  # A trailing zero keeps the array non-empty; the size below excludes it.
  set(${out_var} "constexpr unsigned char ${name}[] = {\n${bytes}0x00};\n" PARENT_SCOPE)
endfunction()

if("${ROOTS}" STREQUAL "" OR NOT EXISTS "${ROOTS}")
  message(FATAL_ERROR "CA bundle not found: '${ROOTS}' (install ca-certificates)")
endif()
if(NOT "${EXTRA}" STREQUAL "" AND NOT EXISTS "${EXTRA}")
  message(WARNING "STALLWISE_EXTRA_CA '${EXTRA}' does not exist yet; building without it")
endif()

pem_array(kRoots "${ROOTS}" roots)
pem_array(kExtra "${EXTRA}" extra)
pem_array(kDevServer "${SERVER}" dev_server)

set(content "// Generated at build time from the CA bundles. Do not edit.
#include \"http/ca_bundle.h\"

namespace stallwise::http {
namespace {
${roots}${extra}${dev_server}}  // namespace

std::string_view builtin_root_certificates() {
    return {reinterpret_cast<const char*>(kRoots), sizeof(kRoots) - 1};
}

std::string_view compiled_extra_certificates() {
    return {reinterpret_cast<const char*>(kExtra), sizeof(kExtra) - 1};
}

std::string_view compiled_dev_server_certificate() {
    return {reinterpret_cast<const char*>(kDevServer), sizeof(kDevServer) - 1};
}

}  // namespace stallwise::http
")

set(old "")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL content)
  file(WRITE "${OUT}" "${content}")
endif()
