# Read by CTest, through the test include file that suite_tests() writes for each test executable:
# lists the executable's test cases and declares one CTest test per test suite, run as one process
# with a filter. Starting a sanitized test executable costs about a second of CPU, more than most
# test cases take, so one process per case made starting processes the larger part of a test run.
#
# Test cases whose full name matches SUITE_SERIAL_PATTERN (those that drive a real screen or start a
# crowd of processes: scripts/test.sh runs them one at a time after the others) keep a CTest test of
# their own with the case's full name, and are left out of their suite's process. Only such a test
# counts as skipped when its case skips itself: a suite's process with one skipped case and one
# failed case must fail. Suites listed in SUITE_ISOLATED (their cases rely on a process's first use
# of something kept for the process) get a test per case too.
#
# A case whose name also matches SUITE_SCREEN_PATTERN runs through SUITE_SCREEN_LAUNCHER, on a
# virtual screen of its own, so that such cases can run side by side.
#
# Set before including: SUITE_EXE, SUITE_OUT (the CTest file written), SUITE_WORKDIR, SUITE_ENV (a
# list of VAR=VALUE), SUITE_TIMEOUT (seconds a single case may take), SUITE_SERIAL_PATTERN,
# SUITE_SCREEN_PATTERN, SUITE_SCREEN_LAUNCHER, SUITE_ISOLATED.

# CTest reads this file with every policy at its oldest: take today's behaviour (IN_LIST, quoted
# arguments never read as variable names).
cmake_policy(VERSION 3.25)

execute_process(
  COMMAND "${SUITE_EXE}" --gtest_list_tests
  WORKING_DIRECTORY "${SUITE_WORKDIR}"
  TIMEOUT 60
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE listing_errors
  RESULT_VARIABLE listed)

# Bracket arguments quote any name; a name cannot hold the closing bracket used here.
set(q_open "[==[")
set(q_close "]==]")
set(text "")
if(NOT listed EQUAL 0)
  # The failure stays visible as a failing test rather than as silently missing tests.
  get_filename_component(exe_name "${SUITE_EXE}" NAME)
  string(APPEND text
    "add_test(${q_open}${exe_name}.ListingTheTests${q_close} ${q_open}${SUITE_EXE}${q_close} --gtest_list_tests)\n")
else()
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites "")
  set(suite "")
  foreach(line IN LISTS lines)
    # Parameterised cases carry their parameter after "  # ".
    string(REGEX REPLACE "  #.*$" "" line "${line}")
    string(STRIP "${line}" name)
    if(name STREQUAL "")
      continue()
    endif()
    if(line MATCHES "^[^ ].*\\.$")
      string(REGEX REPLACE "\\.$" "" suite "${name}")
      list(APPEND suites "${suite}")
      string(MAKE_C_IDENTIFIER "${suite}" key)
      set(cases_${key} "")
      set(serial_${key} "")
    elseif(line MATCHES "^[^ ]")
      set(suite "")  # a line the test framework prints before its list
    elseif(NOT suite STREQUAL "")
      string(MAKE_C_IDENTIFIER "${suite}" key)
      if("${suite}.${name}" MATCHES "${SUITE_SERIAL_PATTERN}" OR suite IN_LIST SUITE_ISOLATED)
        list(APPEND serial_${key} "${name}")
      else()
        list(APPEND cases_${key} "${name}")
      endif()
    endif()
  endforeach()

  set(env_property "")
  if(SUITE_ENV)
    set(env_property " ENVIRONMENT ${q_open}${SUITE_ENV}${q_close}")
  endif()
  # The cases on a real screen run with GLib's criticals fatal: a program of the suite emits none
  # in normal use, and one that does ends there with the stack that made it.
  set(screen_env "G_DEBUG=fatal-criticals")
  if(SUITE_ENV)
    set(screen_env "${SUITE_ENV};${screen_env}")
  endif()
  set(serial_env_property " ENVIRONMENT ${q_open}${screen_env}${q_close}")
  list(REMOVE_DUPLICATES suites)
  # Suites of one name can live in two executables: a suite's test is named after both.
  get_filename_component(exe_name "${SUITE_EXE}" NAME)
  foreach(suite IN LISTS suites)
    string(MAKE_C_IDENTIFIER "${suite}" key)
    list(LENGTH cases_${key} count)
    if(count GREATER 0)
      set(filter "${suite}.*")
      if(serial_${key})
        set(excluded "")
        foreach(name IN LISTS serial_${key})
          list(APPEND excluded "${suite}.${name}")
        endforeach()
        list(JOIN excluded ":" excluded)
        string(APPEND filter "-${excluded}")
      endif()
      math(EXPR timeout "${SUITE_TIMEOUT} * ${count}")
      if(timeout GREATER 1800)
        set(timeout 1800)
      endif()
      string(APPEND text
        "add_test(${q_open}${exe_name}.${suite}${q_close} ${q_open}${SUITE_EXE}${q_close} ${q_open}--gtest_filter=${filter}${q_close})\n"
        "set_tests_properties(${q_open}${exe_name}.${suite}${q_close} PROPERTIES WORKING_DIRECTORY ${q_open}${SUITE_WORKDIR}${q_close} TIMEOUT ${timeout}${env_property})\n")
    endif()
    # A case on the screen plays a whole session step by step (the longest compares the window with
    # its redrawn self after each of some twenty commands, five minutes beside the other cases on a
    # machine busy with builds): the limit, there only to end a hang, is six times a case's time.
    math(EXPR serial_timeout "${SUITE_TIMEOUT} * 6")
    foreach(name IN LISTS serial_${key})
      set(full "${suite}.${name}")
      set(launcher "")
      if(SUITE_SCREEN_PATTERN AND SUITE_SCREEN_LAUNCHER AND "${full}" MATCHES "${SUITE_SCREEN_PATTERN}")
        set(launcher "/bin/sh ${q_open}${SUITE_SCREEN_LAUNCHER}${q_close} ")
      endif()
      string(APPEND text
        "add_test(${q_open}${full}${q_close} ${launcher}${q_open}${SUITE_EXE}${q_close} ${q_open}--gtest_filter=${full}${q_close})\n"
        "set_tests_properties(${q_open}${full}${q_close} PROPERTIES WORKING_DIRECTORY ${q_open}${SUITE_WORKDIR}${q_close} TIMEOUT ${serial_timeout}${serial_env_property}"
        " SKIP_REGULAR_EXPRESSION ${q_open}\\[  SKIPPED \\]${q_close})\n")
    endforeach()
  endforeach()
endif()

set(previous "")
if(EXISTS "${SUITE_OUT}")
  file(READ "${SUITE_OUT}" previous)
endif()
if(NOT previous STREQUAL text)
  file(WRITE "${SUITE_OUT}" "${text}")
else()
  file(TOUCH "${SUITE_OUT}")  # newer than the executable: not listed again until it is rebuilt
endif()
