# The window mode with no display at all (an empty environment: no DISPLAY, no Wayland) must say
# so in one line and exit 1, not run on an invisible driver.
execute_process(COMMAND env -i ${PROGRAM} --data-dir ${DATA_DIR}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
set(want "longreach: no display to open a window on (use --headless to run without one)\n")
if(NOT code STREQUAL "1" OR NOT err STREQUAL want OR NOT out STREQUAL "")
  message(FATAL_ERROR "exit status ${code}\nstdout: ${out}\nstderr: ${err}")
endif()
