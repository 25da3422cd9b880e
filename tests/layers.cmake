# A test that fails when a layer includes a layer above it, or when game folders include each
# other (see the layout in the README).
add_test(NAME layers.includes
         COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR}/src -P ${CMAKE_SOURCE_DIR}/tests/check_layers.cmake)
# The check itself finds a cycle between two game folders, and one through three of them.
add_test(NAME layers.findsTwoFolderCycle
         COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR}/tests/data/layers/pair -P ${CMAKE_SOURCE_DIR}/tests/check_layers.cmake)
set_tests_properties(layers.findsTwoFolderCycle PROPERTIES PASS_REGULAR_EXPRESSION
                     "game folders menus and garage include each other:[ \n]+menus/Popup.h includes garage/Shop.h;[ \n]+garage/Shop.h[ \n]+includes[ \n]+menus/Popup.h")
add_test(NAME layers.findsThreeFolderCycle
         COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR}/tests/data/layers/ring -P ${CMAKE_SOURCE_DIR}/tests/check_layers.cmake)
set_tests_properties(layers.findsThreeFolderCycle PROPERTIES PASS_REGULAR_EXPRESSION
                     "game folders state and menus form a cycle through their includes")

# Scene and template files stay written compactly (scripts/format-assets.py writes them).
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_test(NAME assets.compact COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/format-assets.py --check)
endif()
