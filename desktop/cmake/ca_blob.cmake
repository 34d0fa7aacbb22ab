# Compiles the trusted CA certificates into stallwise_lib. The generator runs
# on every build (the bundles live outside the source tree and may change, the
# dev CA may appear only after set-up); its output changes only with them.
set(STALLWISE_CA_ROOTS "/etc/ssl/certs/ca-certificates.crt" CACHE FILEPATH "PEM bundle of the built-in root certificates")
set(_ca_blob_cpp ${CMAKE_CURRENT_BINARY_DIR}/generated/http/ca_bundle.cpp)
add_custom_target(stallwise_ca_blob
  COMMAND ${CMAKE_COMMAND} -DROOTS=${STALLWISE_CA_ROOTS} -DEXTRA=${STALLWISE_EXTRA_CA} -DSERVER=${STALLWISE_DEV_SERVER_CERT} -DOUT=${_ca_blob_cpp}
          -P ${CMAKE_CURRENT_LIST_DIR}/embed_ca.cmake
  BYPRODUCTS ${_ca_blob_cpp}
  COMMENT "Embedding CA certificates"
  VERBATIM)
target_sources(stallwise_lib PRIVATE ${_ca_blob_cpp})
add_dependencies(stallwise_lib stallwise_ca_blob)
