# A short campaign of the bot from a fresh save: it collects the daily reward, reads the tutorial,
# spends its gold and plays the levels the map opens, a line per battle and a summary; the store
# then holds what the summary says.
#   PROGRAM, WORK   the program and the directory to run it in (emptied first)
#   BATTLES, SEED   the battles to play and the bot's seed
#   SQLITE3         SQLite's shell, for the store
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${PROGRAM}" --headless --autoplay ${BATTLES} --seed ${SEED} --save-dir save
  WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 240)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "the campaign ended with ${status}:\n${out}${err}")
endif()

function(stored name key)
  execute_process(COMMAND "${SQLITE3}" "${WORK}/save/wyrmwing.db" "SELECT value FROM kv WHERE key = '${key}'"
    OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(${name} "${value}" PARENT_SCOPE)
endfunction()

function(expect_stored key expected)
  stored(have ${key})
  if(NOT have STREQUAL "${expected}")
    message(FATAL_ERROR "the store holds ${key} = '${have}', expected '${expected}':\n${out}")
  endif()
endfunction()

foreach(n RANGE 1 ${BATTLES})
  if(NOT out MATCHES "autoplay: battle ${n} of ${BATTLES}: level [0-9]+ (won|lost), distance [0-9]+, coins [0-9]+, kills [0-9]+; gold [0-9]+, weapon level [0-9]+, bombs [0-9]+, life slots [0-9]\n")
    message(FATAL_ERROR "no line for battle ${n}:\n${out}")
  endif()
endforeach()
if(NOT out MATCHES "autoplay: battle 1 of ${BATTLES}: level 1 ")
  message(FATAL_ERROR "the campaign did not begin on level 1:\n${out}")
endif()
if(NOT out MATCHES "autoplay: won ([0-9]+) of ${BATTLES} battles; levels completed ([0-9]+) of 20; gold ([0-9]+); achievements reached ([0-9]+) of 37")
  message(FATAL_ERROR "no summary:\n${out}")
endif()
set(won ${CMAKE_MATCH_1})
set(completed ${CMAKE_MATCH_2})
set(gold ${CMAKE_MATCH_3})
set(reached ${CMAKE_MATCH_4})

expect_stored(info_total_gold ${gold})
expect_stored(info_total_game_count ${BATTLES})
# The daily reward was collected and all six pages of the tutorial read.
expect_stored(get_reward_index 1)
expect_stored(game_teach_index 6)
# Gold went on the weapon.
stored(weapon data_bullet_lv0)
if(weapon LESS 1)
  message(FATAL_ERROR "the weapon is still at level ${weapon}:\n${out}")
endif()
# Every level the summary counts is completed in the store and the next one is open.
execute_process(COMMAND "${SQLITE3}" "${WORK}/save/wyrmwing.db"
    "SELECT count(*) FROM kv WHERE key LIKE 'gk_complete%' AND value = 1"
  OUTPUT_VARIABLE stored_completed OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT stored_completed STREQUAL completed OR completed LESS 1)
  message(FATAL_ERROR "the summary says ${completed} levels completed, the store ${stored_completed}:\n${out}")
endif()
expect_stored(gk_open${completed} 1)
execute_process(COMMAND "${SQLITE3}" "${WORK}/save/wyrmwing.db"
    "SELECT count(*) FROM kv WHERE key LIKE 'cj_open%' AND value = 1"
  OUTPUT_VARIABLE stored_reached OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT stored_reached STREQUAL reached OR reached LESS 1)
  message(FATAL_ERROR "the summary says ${reached} achievements reached, the store ${stored_reached}:\n${out}")
endif()
message(STATUS "campaign: won ${won} of ${BATTLES}, ${completed} levels, ${gold} gold, ${reached} achievements (store: ${stored_reached})")
