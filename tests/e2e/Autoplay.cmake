# The bot's run of the program: a seeded bot wins level 1 from a fresh save and the store then holds
# its coins and the level's completion and the next level's opening; the same seed replays the
# battle exactly (the same lines, the same scene tree at the end) and another seed flies another.
#   PROGRAM, WORK   the program and the directory to run it in (emptied first)
#   ARGS            the arguments every run shares, separated by '|'
#   SEED, OTHER     the seed of the won battle and its replay, and of the third run
#   FIRST_GOLD      the gold of a fresh save
#   SQLITE3         SQLite's shell, for the store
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
    TIMEOUT 240)
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "run ${name} (seed ${seed}) ended with ${status}:\n${out}${err}")
  endif()
  set(${name}_out "${out}" PARENT_SCOPE)
endfunction()

function(stored name key)
  execute_process(COMMAND "${SQLITE3}" "${WORK}/first/save/wyrmwing.db" "SELECT value FROM kv WHERE key = '${key}'"
    OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(${name} "${value}" PARENT_SCOPE)
endfunction()

run(first ${SEED})
run(again ${SEED})
run(other ${OTHER})

if(NOT first_out MATCHES "autoplay: battle 1 of 1: level 1 won, distance [0-9]+, coins ([0-9]+), kills [0-9]+\n")
  message(FATAL_ERROR "seed ${SEED} did not win level 1:\n${first_out}")
endif()
set(coins ${CMAKE_MATCH_1})
if(NOT first_out MATCHES "autoplay: won 1 of 1 battles\n")
  message(FATAL_ERROR "no summary:\n${first_out}")
endif()
stored(gold info_total_gold)
stored(complete gk_complete0)
stored(open gk_open1)
math(EXPR expected "${FIRST_GOLD} + ${coins}")
if(NOT gold STREQUAL "${expected}" OR NOT complete STREQUAL "1" OR NOT open STREQUAL "1")
  message(FATAL_ERROR "after winning ${coins} coins the store holds gold '${gold}' (expected ${expected}), gk_complete0 '${complete}', gk_open1 '${open}'")
endif()

if(NOT first_out STREQUAL again_out)
  message(FATAL_ERROR "seed ${SEED} played two different runs:\n${first_out}\n---\n${again_out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/first/tree.json" "${WORK}/again/tree.json"
  RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "seed ${SEED} ended in two different scene trees: compare ${WORK}/first/tree.json and ${WORK}/again/tree.json")
endif()
if(first_out STREQUAL other_out)
  message(FATAL_ERROR "seeds ${SEED} and ${OTHER} played the same run:\n${first_out}")
endif()
