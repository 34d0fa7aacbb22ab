# Passed as CMAKE_PROJECT_INCLUDE by scripts/fuzz.sh: once the top-level
# project has added the desktop and devcloud libraries, add the fuzz targets
# beside them. The normal build never reads this file.
include_guard(GLOBAL)
# Deferred arguments are expanded when the call runs, so the folder is
# written into the call now.
cmake_language(EVAL CODE
  "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL include [[${CMAKE_CURRENT_LIST_DIR}/targets.cmake]])")
