# Runs the wyrmwing program once in a fresh working directory and checks what it left behind.
#   PROGRAM, WORK          the program and the directory to run it in (emptied first)
#   ARGS                   its arguments, separated by '|'
#   EXPECT_EXIT            the exit status it must end with
#   EXPECT_OUTPUT          a regular expression its stdout + stderr must match (optional)
#   PNG                    files (in WORK, '|'-separated) that must be 1067 x 640 PNGs (optional)
#   JSON                   a tree dump (in WORK) whose root must be a Scene (optional)
#   SCREEN                 the class of the screen that scene must hold (optional)
#   DUMP_MATCHES           a regular expression the dump's text must match (optional)
#   MAX_FRAMES             the dump must have been taken before this many frames (optional)
#   EXPECT_FILE            a file (in WORK) that must exist (optional)
#   LOG_FILE, LOG_CONTAINS a log copy (in WORK) that must hold this text (optional)
#   SQL_QUERY, SQL_EXPECT  a query on the save store (WORK/save/wyrmwing.db) and its answer (optional)
#   SQLITE3                SQLite's shell, for the query
cmake_minimum_required(VERSION 3.25)

function(fail message)
  message(FATAL_ERROR "${message}\n--- output of wyrmwing ${ARGS}:\n${output}")
endfunction()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
string(REPLACE "|" ";" args "${ARGS}")
execute_process(COMMAND "${PROGRAM}" ${args}
  WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 120)
set(output "${out}${err}")

if(NOT status STREQUAL "${EXPECT_EXIT}")
  fail("exit status ${status}, expected ${EXPECT_EXIT}")
endif()
if(EXPECT_OUTPUT AND NOT output MATCHES "${EXPECT_OUTPUT}")
  fail("the output does not match: ${EXPECT_OUTPUT}")
endif()

string(REPLACE "|" ";" pngs "${PNG}")
foreach(png IN LISTS pngs)
  if(NOT EXISTS "${WORK}/${png}")
    fail("no screenshot ${png}")
  endif()
  # The signature, then the IHDR chunk: length, type, width, height (big-endian).
  file(READ "${WORK}/${png}" head LIMIT 24 HEX)
  string(SUBSTRING "${head}" 0 16 signature)
  string(SUBSTRING "${head}" 24 8 type)
  string(SUBSTRING "${head}" 32 8 width_hex)
  string(SUBSTRING "${head}" 40 8 height_hex)
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT type STREQUAL "49484452")
    fail("${png} is not a PNG")
  endif()
  math(EXPR width "0x${width_hex}")
  math(EXPR height "0x${height_hex}")
  if(NOT width EQUAL 1067 OR NOT height EQUAL 640)
    fail("${png} is ${width} x ${height}, expected 1067 x 640")
  endif()
endforeach()

if(JSON)
  if(NOT EXISTS "${WORK}/${JSON}")
    fail("no tree dump ${JSON}")
  endif()
  file(READ "${WORK}/${JSON}" tree)
  string(JSON root_class ERROR_VARIABLE json_error GET "${tree}" scene class)
  if(json_error OR NOT root_class STREQUAL "Scene")
    fail("${JSON}: the root is not a Scene (${json_error})")
  endif()
  if(SCREEN)
    string(JSON screen ERROR_VARIABLE json_error GET "${tree}" scene children 0 class)
    if(json_error OR NOT screen STREQUAL "${SCREEN}")
      fail("${JSON}: the scene holds ${screen}${json_error}, expected ${SCREEN}")
    endif()
  endif()
  if(DUMP_MATCHES AND NOT tree MATCHES "${DUMP_MATCHES}")
    fail("${JSON} does not match ${DUMP_MATCHES}")
  endif()
  string(JSON frames GET "${tree}" frames)
  if(MAX_FRAMES AND NOT frames LESS MAX_FRAMES)
    fail("${JSON} was written after ${frames} frames, expected fewer than ${MAX_FRAMES}")
  endif()
endif()

if(EXPECT_FILE AND NOT EXISTS "${WORK}/${EXPECT_FILE}")
  fail("no ${EXPECT_FILE}")
endif()

if(LOG_FILE)
  file(READ "${WORK}/${LOG_FILE}" log)
  string(FIND "${log}" "${LOG_CONTAINS}" at)
  if(at EQUAL -1)
    fail("${LOG_FILE} does not hold '${LOG_CONTAINS}'")
  endif()
endif()

if(SQL_QUERY)
  execute_process(COMMAND "${SQLITE3}" "${WORK}/save/wyrmwing.db" "${SQL_QUERY}"
    RESULT_VARIABLE sql_status OUTPUT_VARIABLE sql_answer ERROR_VARIABLE sql_error
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT sql_status EQUAL 0 OR NOT sql_answer STREQUAL "${SQL_EXPECT}")
    fail("the store answers '${sql_answer}' ${sql_error} to ${SQL_QUERY}, expected '${SQL_EXPECT}'")
  endif()
endif()
