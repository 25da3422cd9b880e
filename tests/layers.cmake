# A test that fails when a layer includes a layer above it (see the layout in the README).
add_test(NAME layers.includes
         COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR}/src -P ${CMAKE_SOURCE_DIR}/tests/check_layers.cmake)
