# Included at the end of desktop/CMakeLists.txt. The application context,
# the embedded web UI and the permission table are generated at build time
# from dist/ (the built web UI), the window icon, shell-config.json and the
# permission manifests into the stallwise_embedded library, which both the
# app and stallwise_tests link through stallwise_lib.

add_subdirectory(${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_BINARY_DIR}/tools/embedder)

set(STALLWISE_DIST_DIR ${PROJECT_SOURCE_DIR}/dist)
if(NOT EXISTS ${STALLWISE_DIST_DIR}/index.html)
  message(FATAL_ERROR "The built web UI is missing (${STALLWISE_DIST_DIR}/index.html). "
                      "Run `npm run build` at the repository root, then configure again.")
endif()
# CONFIGURE_DEPENDS: a web build that adds or removes files re-runs the glob,
# and every listed file is a dependency of the generated source.
file(GLOB_RECURSE STALLWISE_DIST_FILES CONFIGURE_DEPENDS ${STALLWISE_DIST_DIR}/*)
file(GLOB STALLWISE_PERMISSION_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/permissions/*.json)

set(STALLWISE_GENERATED_DIR ${CMAKE_CURRENT_BINARY_DIR}/generated/embedded)
add_custom_command(
  OUTPUT ${STALLWISE_GENERATED_DIR}/embedded_assets.cpp
  COMMAND stallwise_embedder assets
          --dist ${STALLWISE_DIST_DIR}
          --icon ${CMAKE_CURRENT_SOURCE_DIR}/icons/icon.ico
          --out ${STALLWISE_GENERATED_DIR}/embedded_assets.cpp
  DEPENDS stallwise_embedder ${STALLWISE_DIST_FILES} ${CMAKE_CURRENT_SOURCE_DIR}/icons/icon.ico
  COMMENT "Embedding the web UI from dist/"
  VERBATIM)
# The API host and the identifier are on the command line: changing either
# cache variable changes the command, so the sources are generated again.
add_custom_command(
  OUTPUT ${STALLWISE_GENERATED_DIR}/app_context.cpp ${STALLWISE_GENERATED_DIR}/permission_table.cpp
  COMMAND stallwise_embedder context
          --config ${CMAKE_CURRENT_SOURCE_DIR}/shell-config.json
          --permissions ${CMAKE_CURRENT_SOURCE_DIR}/permissions
          --api-host ${STALLWISE_API_HOST}
          --identifier ${STALLWISE_IDENTIFIER}
          --out-context ${STALLWISE_GENERATED_DIR}/app_context.cpp
          --out-permissions ${STALLWISE_GENERATED_DIR}/permission_table.cpp
  DEPENDS stallwise_embedder ${CMAKE_CURRENT_SOURCE_DIR}/shell-config.json ${STALLWISE_PERMISSION_FILES}
  COMMENT "Generating the application context and the permission table"
  VERBATIM)

add_library(stallwise_embedded STATIC
  ${STALLWISE_GENERATED_DIR}/embedded_assets.cpp
  ${STALLWISE_GENERATED_DIR}/app_context.cpp
  ${STALLWISE_GENERATED_DIR}/permission_table.cpp)
target_include_directories(stallwise_embedded PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src/lib)
target_compile_options(stallwise_embedded PRIVATE ${STALLWISE_WARNINGS})
target_link_libraries(stallwise_lib PUBLIC stallwise_embedded)

# The embedded-data tests compare the compiled-in tables with their sources.
target_compile_definitions(stallwise_tests PRIVATE
  STALLWISE_DIST_DIR="${STALLWISE_DIST_DIR}"
  STALLWISE_DESKTOP_DIR="${CMAKE_CURRENT_SOURCE_DIR}")

# The Windows resources are kept for a Windows build; where the MinGW
# resource compiler is installed, prove that they compile and hold what the
# executable needs (version block, icon group 32512, manifest 1).
find_program(STALLWISE_WINDRES x86_64-w64-mingw32-windres)
find_package(Python3 COMPONENTS Interpreter)
if(STALLWISE_WINDRES AND Python3_Interpreter_FOUND)
  set(_res ${CMAKE_CURRENT_BINARY_DIR}/stallwise.res)
  add_test(NAME WindowsResources.CompileAndCheck
    COMMAND sh -c "\"$0\" --preprocessor=cpp --input stallwise.rc --output \"$1\" --output-format res && \"$2\" check_resources.py \"$1\""
            ${STALLWISE_WINDRES} ${_res} ${Python3_EXECUTABLE}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/windows)
  set_tests_properties(WindowsResources.CompileAndCheck PROPERTIES LABELS unit)
endif()
