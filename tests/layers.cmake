# A test that fails when a layer includes a layer above it (see the layout in the README).
add_test(NAME layers.includes
         COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR}/src -P ${CMAKE_SOURCE_DIR}/tests/check_layers.cmake)

# Scene and template files stay written compactly (scripts/format-assets.py writes them).
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_test(NAME assets.compact COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/format-assets.py --check)
endif()
