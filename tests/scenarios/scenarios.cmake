# Every tests/scenarios/*.hvs script is a test: a headless run of the game from an empty data
# folder that plays the script. A line "# run: OPTIONS" in a script adds options to its run; a line
# "# assets: tests/data/FOLDER" plays the scenes of that fixture folder.
# Sanitized builds run several times slower: their scenarios get more time.
set(HV_SCENARIO_TIMEOUT 600)
if(HV_SANITIZE)
  set(HV_SCENARIO_TIMEOUT 1800)
endif()
file(GLOB HV_SCENARIOS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/scenarios/*.hvs)
foreach(script ${HV_SCENARIOS})
  get_filename_component(name ${script} NAME_WE)
  add_test(NAME scenario.${name}
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/scenarios/run-scenario.sh $<TARGET_FILE:haulvane> ${script}
                   ${CMAKE_BINARY_DIR}/scenario-data/${name})
  set_tests_properties(scenario.${name} PROPERTIES TIMEOUT ${HV_SCENARIO_TIMEOUT})
endforeach()
