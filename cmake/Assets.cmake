# Cooks the game's resources from assets/ into ${CMAKE_BINARY_DIR}/resources with tools/cook.py.
# The cooker keeps a manifest of input hashes, so a rebuild only redoes what changed; CMake re-runs
# it whenever a source or the cooker itself changes.
find_package(Python3 COMPONENTS Interpreter REQUIRED)

set(SD_RESOURCES_DIR ${CMAKE_BINARY_DIR}/resources CACHE INTERNAL "cooked resources")
file(GLOB_RECURSE sd_asset_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
file(GLOB_RECURSE sd_cooker_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/*.py)
list(FILTER sd_cooker_sources EXCLUDE REGEX "/tests/")

set(sd_cook_stamp ${CMAKE_BINARY_DIR}/resources.stamp)
add_custom_command(
  OUTPUT ${sd_cook_stamp}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/cook.py
          --out ${SD_RESOURCES_DIR}
          --contact-sheet ${CMAKE_BINARY_DIR}/contact-sheet.png
          --stamp ${sd_cook_stamp}
  DEPENDS ${sd_asset_sources} ${sd_cooker_sources}
  COMMENT "Cooking resources into ${SD_RESOURCES_DIR}"
  VERBATIM)
add_custom_target(resources ALL DEPENDS ${sd_cook_stamp})

# Cooks again even when CMake sees no change (after deleting files in resources/ by hand).
add_custom_target(resources-check
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/cook.py
          --out ${SD_RESOURCES_DIR} --contact-sheet ${CMAKE_BINARY_DIR}/contact-sheet.png
  VERBATIM)

if(TARGET sweetdays)
  add_dependencies(sweetdays resources)
endif()

if(SWEETDAYS_TESTS)
  add_test(NAME assets.cooker
           COMMAND ${Python3_EXECUTABLE} -B -m unittest discover -s ${CMAKE_SOURCE_DIR}/tools/tests -t ${CMAKE_SOURCE_DIR}/tools)
  set_tests_properties(assets.cooker PROPERTIES LABELS assets)
endif()

# The resource check reads the cooked folder, so building it cooks first. Its target is made in
# tests/, after this file, hence the deferred call.
function(sd_assets_tests_need_resources)
  if(TARGET test_assets)
    add_dependencies(test_assets resources)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL sd_assets_tests_need_resources)
