# The autopilot plays the game's levels, each headless from a fresh profile, two at once, and the
# test fails when a level is lost or no world has it. HV_AUTOPILOT_LEVELS is the list it plays
# (ranges and single levels, e.g. 1-16,19,20); -DHV_AUTOPILOT_LEVELS=... plays another.
# Sanitized builds play a level many times slower: they leave the run out.
if(NOT DEFINED HV_AUTOPILOT_LEVELS)
  set(HV_AUTOPILOT_LEVELS "1-20")
endif()
if(NOT HV_SANITIZE)
  add_test(NAME autopilot.levels
           COMMAND $<TARGET_FILE:haulvane> autopilot --levels ${HV_AUTOPILOT_LEVELS} --jobs 2
                   --data-dir ${CMAKE_BINARY_DIR}/autopilot-levels)
  set_tests_properties(autopilot.levels PROPERTIES TIMEOUT 1800 PROCESSORS 2)
endif()
