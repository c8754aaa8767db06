# The real binary on a broken scene: non-zero status and one line naming file, object and field.
execute_process(COMMAND ${APEXRIDE} --headless --seconds 1 --content ${DATA}/bad
                        --store ${WORK}/bad_scene.db
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0)
  message(FATAL_ERROR "exit status 0 on a broken scene")
endif()
string(STRIP "${err}" err)
if(NOT err MATCHES "Broken.scene.json: object \"Turntable\": component \"Rotate\": field \"speed\": expected 3 numbers")
  message(FATAL_ERROR "unclear message: ${err}")
endif()
if(err MATCHES "\n")
  message(FATAL_ERROR "more than one line: ${err}")
endif()
