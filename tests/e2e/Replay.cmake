# Runs the wyrmwing program three times on one battle and compares the scene trees it dumps at the
# end: twice with one seed (they must be the same, byte for byte), once with another (it must
# differ). Every run must end with status 0 and dump a running battle.
#   PROGRAM, WORK   the program and the directory to run it in (emptied first)
#   ARGS            the arguments all three runs share, separated by '|'
#   SEED, OTHER     the seed of the two replays and of the third run
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
string(REPLACE "|" ";" args "${ARGS}")

function(run name seed)
  file(MAKE_DIRECTORY "${WORK}/${name}")
  execute_process(COMMAND "${PROGRAM}" ${args} --seed ${seed} --save-dir save --dump tree.json
    WORKING_DIRECTORY "${WORK}/${name}"
    RESULT_VARIABLE status
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    TIMEOUT 120)
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "run ${name} (seed ${seed}) ended with ${status}:\n${out}${err}")
  endif()
  file(READ "${WORK}/${name}/tree.json" tree)
  string(JSON screen ERROR_VARIABLE json_error GET "${tree}" scene children 0 class)
  if(json_error OR NOT screen STREQUAL "QM_Game")
    message(FATAL_ERROR "run ${name}: the dump shows no running battle (${screen}${json_error})")
  endif()
endfunction()

run(first ${SEED})
run(again ${SEED})
run(other ${OTHER})

execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/first/tree.json" "${WORK}/again/tree.json"
  RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "seed ${SEED} flew two different battles: compare ${WORK}/first/tree.json and ${WORK}/again/tree.json")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/first/tree.json" "${WORK}/other/tree.json"
  RESULT_VARIABLE differ)
if(differ EQUAL 0)
  message(FATAL_ERROR "seeds ${SEED} and ${OTHER} flew the same battle")
endif()
