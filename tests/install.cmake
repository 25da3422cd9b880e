# Installing gives a runnable game: `cmake --install` into a fresh prefix, then the installed
# binary runs headless from another folder and writes its profile. And a binary on its own, with
# no assets anywhere, stops with one line that says where it looked (and HAULVANE_ASSETS is
# checked, then used).
add_test(NAME install.runs
         COMMAND ${CMAKE_COMMAND} -DMODE=installed -DBUILD=${CMAKE_BINARY_DIR} -DWORK=${CMAKE_BINARY_DIR}/install-test
                 -P ${CMAKE_SOURCE_DIR}/tests/check_install.cmake)
add_test(NAME install.no_assets
         COMMAND ${CMAKE_COMMAND} -DMODE=alone -DEXE=$<TARGET_FILE:haulvane>
                 -DASSETS=${CMAKE_SOURCE_DIR}/assets -DWORK=${CMAKE_BINARY_DIR}/alone-test
                 -P ${CMAKE_SOURCE_DIR}/tests/check_install.cmake)
set_tests_properties(install.runs install.no_assets PROPERTIES TIMEOUT 300)
