# Runs the monkey three times from a fresh save: twice with one seed, whose reports and final scene
# trees must be the same byte for byte, once with another, whose report must differ. Every run must
# end with status 0, every rule held, and the monkey must have got into a battle.
#   PROGRAM, WORK   the program and the directory to run it in (emptied first)
#   SECONDS         game time of each run
#   SEED, OTHER     the seed of the two replays and of the third run
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")

function(run name seed)
  file(MAKE_DIRECTORY "${WORK}/${name}")
  execute_process(COMMAND "${PROGRAM}" --headless --monkey ${SECONDS} --seed ${seed} --save-dir save
      --dump tree.json
    WORKING_DIRECTORY "${WORK}/${name}"
    RESULT_VARIABLE status
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    TIMEOUT 120)
  file(WRITE "${WORK}/${name}/report.txt" "${out}")
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "the monkey's run ${name} (seed ${seed}) ended with ${status}:\n${out}")
  endif()
  if(NOT out MATCHES "monkey: every rule held")
    message(FATAL_ERROR "run ${name} (seed ${seed}) does not say every rule held:\n${out}")
  endif()
  if(NOT out MATCHES "screens reached: [^\n]*QM_Game")
    message(FATAL_ERROR "run ${name} (seed ${seed}) never got into a battle:\n${out}")
  endif()
endfunction()

run(first ${SEED})
run(again ${SEED})
run(other ${OTHER})

foreach(file report.txt tree.json)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/first/${file}" "${WORK}/again/${file}"
    RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "seed ${SEED} played two different runs: compare ${WORK}/first/${file} and ${WORK}/again/${file}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/first/report.txt" "${WORK}/other/report.txt"
  RESULT_VARIABLE differ)
if(differ EQUAL 0)
  message(FATAL_ERROR "seeds ${SEED} and ${OTHER} played the same run")
endif()
