# Run after a test program is built (cmake -P): writes the program's list of tests (--gtest_list_tests) to
# OUTPUT, which the program's ctest entries are made from when ctest runs.
# Variables: BINARY, OUTPUT.
execute_process(COMMAND "${BINARY}" --gtest_list_tests
  OUTPUT_VARIABLE listed ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 120)
if(NOT status EQUAL 0)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "${BINARY} --gtest_list_tests failed (${status}):\n${errors}")
endif()
file(WRITE "${OUTPUT}" "${listed}")
