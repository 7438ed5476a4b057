# Runs text-table-check and compares its exit code and report with what is expected.
#   -DTOOL=... -DENGLISH=... -DTRANSLATION=... -DEXPECT_CODE=N [-DEXPECT_OUTPUT=regex]
execute_process(COMMAND "${TOOL}" "${ENGLISH}" "${TRANSLATION}"
                RESULT_VARIABLE code ERROR_VARIABLE report OUTPUT_VARIABLE out)
if(NOT code EQUAL EXPECT_CODE)
  message(FATAL_ERROR "exit code ${code}, expected ${EXPECT_CODE}; report:\n${report}")
endif()
if(DEFINED EXPECT_OUTPUT AND NOT report MATCHES "${EXPECT_OUTPUT}")
  message(FATAL_ERROR "report does not match '${EXPECT_OUTPUT}':\n${report}")
endif()
if(NOT DEFINED EXPECT_OUTPUT AND NOT report STREQUAL "")
  message(FATAL_ERROR "a sound table gave a report:\n${report}")
endif()
