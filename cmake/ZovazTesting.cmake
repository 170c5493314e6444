# zovaz_test(<name> SOURCES <files...> [LIBS <targets...>] [GUI] [DISPLAY] [MONITORS] [DBUS] [TIMEOUT <s>]
#            [SHARDS <n>])
#
# One GoogleTest executable, registered as one ctest test. Its sources start
# from the tests' precompiled header, unless it links Qt Test (whose
# definitions differ from folder to folder).
#   GUI      main() makes a QApplication (offscreen unless DISPLAY) instead of a QCoreApplication
#   DISPLAY  runs it under a private Xvfb and a private session bus (implies GUI)
#   MONITORS runs it under a private Xorg with two monitors and a session bus (implies GUI)
#   DBUS     runs it under a private session bus
#   SHARDS   registers it as <n> ctest tests, <name>_1of<n> to <name>_<n>of<n>, that
#            run side by side, each on its share of the cases (GoogleTest deals
#            them out in turn: with <n> the number of a parameterised test's
#            values, each share takes one value); TIMEOUT is then each share's limit
# Model tests take none of them: they need no display and no bus.
# Every test runs with a home, XDG folders and a runtime folder of its own
# (tools/with-home.sh; tools/with-display.sh and tools/with-monitors.sh give
# them too): a test and the services it starts leave the user's home alone. A
# test added with add_test runs its command through ${ZOVAZ_WITH_HOME}.
set(ZOVAZ_WITH_HOME ${CMAKE_SOURCE_DIR}/tools/with-home.sh)

function(zovaz_test name)
  cmake_parse_arguments(T "GUI;DISPLAY;MONITORS;DBUS" "TIMEOUT;SHARDS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  # moc only where a test declares a QObject class of its own: an empty
  # mocs_compilation.cpp would still cost a compile with the precompiled header.
  set(has_qobject OFF)
  foreach(src ${T_SOURCES})
    file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/${src} found REGEX "Q_OBJECT|Q_GADGET")
    if(found)
      set(has_qobject ON)
    endif()
  endforeach()
  set_target_properties(${name} PROPERTIES AUTOMOC ${has_qobject})
  if(T_GUI OR T_DISPLAY OR T_MONITORS)
    set(main zovaz_testmain_gui)
  else()
    set(main zovaz_testmain_core)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} zovaz_test_common GTest::gmock ${main})
  if(NOT "Qt6::Test" IN_LIST T_LIBS)
    target_precompile_headers(${name} REUSE_FROM zovaz_test_pch)
  endif()
  set(cmd $<TARGET_FILE:${name}>)
  if(T_DISPLAY)
    set(cmd ${CMAKE_SOURCE_DIR}/tools/with-display.sh ${cmd})
  elseif(T_MONITORS) # two monitors, one of which can be taken away
    set(cmd ${CMAKE_SOURCE_DIR}/tools/with-monitors.sh ${cmd})
  elseif(T_DBUS)
    set(cmd ${ZOVAZ_WITH_HOME} dbus-run-session -- ${cmd})
  else()
    set(cmd ${ZOVAZ_WITH_HOME} ${cmd})
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set(env "ZOVAZ_SOURCE_DIR=${CMAKE_SOURCE_DIR};ZOVAZ_BUILD_DIR=${CMAKE_BINARY_DIR}")
  if(T_SHARDS)
    set(tests)
    math(EXPR last "${T_SHARDS} - 1")
    foreach(index RANGE ${last})
      math(EXPR n "${index} + 1")
      set(test ${name}_${n}of${T_SHARDS})
      add_test(NAME ${test} COMMAND ${cmd})
      set_tests_properties(${test} PROPERTIES
        ENVIRONMENT "${env};GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${index}")
      list(APPEND tests ${test})
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${cmd})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
    set(tests ${name})
  endif()
  set_tests_properties(${tests} PROPERTIES TIMEOUT ${T_TIMEOUT})
  if(T_MONITORS)
    # Alone: once, in a full parallel run under the sanitizers, a panel carried
    # to the second monitor was left at its top edge; not seen when run alone.
    set_tests_properties(${tests} PROPERTIES RUN_SERIAL TRUE)
  endif()
endfunction()

# zovaz_test_2x(<name> <test executable> <timeout>)
# The DISPLAY test executable again as <name>, on a 2880 x 1800 screen with
# the app at twice the pixels (QT_SCALE_FACTOR=2).
function(zovaz_test_2x name target timeout)
  add_test(NAME ${name} COMMAND env ZOVAZ_TEST_SCREEN=2880x1800x24 QT_SCALE_FACTOR=2
    ${CMAKE_SOURCE_DIR}/tools/with-display.sh $<TARGET_FILE:${target}>)
  set_tests_properties(${name} PROPERTIES TIMEOUT ${timeout}
    ENVIRONMENT "ZOVAZ_SOURCE_DIR=${CMAKE_SOURCE_DIR};ZOVAZ_BUILD_DIR=${CMAKE_BINARY_DIR}")
endfunction()

# zovaz_bench(<name> SOURCES <files...> [LIBS <targets...>])
function(zovaz_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  # `make bench` runs every executable in this folder
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/benchmarks)
endfunction()
