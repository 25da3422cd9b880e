# Tests of the windowed backend and of the game in a window. They need an X display, so CTest
# runs them under xvfb-run when it is installed; with no display at all the GL tests skip and
# say why.
if(TARGET hv_window)
  file(GLOB HV_WINDOW_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
  add_executable(hv_window_tests ${HV_WINDOW_TEST_SOURCES})
  hv_warnings(hv_window_tests)
  target_link_libraries(hv_window_tests PRIVATE ${HV_GAME_OBJECTS} GTest::gtest_main)
  target_include_directories(hv_window_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(hv_window_tests PRIVATE HV_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
                             HV_EXE="$<TARGET_FILE:haulvane>")
  add_dependencies(hv_window_tests haulvane)
  find_program(HV_XVFB_RUN xvfb-run)
  if(HV_XVFB_RUN)
    add_test(NAME hv_window_tests
             COMMAND ${HV_XVFB_RUN} -a -s "-screen 0 1920x1080x24" $<TARGET_FILE:hv_window_tests>)
    # xvfb-run prints this when it cannot start a server: then nothing could run.
    set_tests_properties(hv_window_tests PROPERTIES SKIP_REGULAR_EXPRESSION "Xvfb failed to start")
  else()
    add_test(NAME hv_window_tests COMMAND hv_window_tests)
  endif()
  # The screen-shape walks draw a few hundred frames at phone sizes in software GL.
  set_tests_properties(hv_window_tests PROPERTIES TIMEOUT 900)
  if(HV_SANITIZE)
    # The X, D-Bus and Mesa libraries keep memory until exit; leak checks stay on for our own tests.
    set_tests_properties(hv_window_tests PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  endif()
endif()
