# End-to-end fault tests: the real program under Xvfb, driven by xdotool.
add_executable(faults_e2e_tests ${CMAKE_CURRENT_LIST_DIR}/faults_test.cpp)
target_link_libraries(faults_e2e_tests PRIVATE GTest::gtest GTest::gtest_main)
velmora_target(faults_e2e_tests)
target_compile_definitions(faults_e2e_tests PRIVATE VELMORA_PROGRAM="$<TARGET_FILE:velmora>"
                                                   VELMORA_SHARE_DIR="${VELMORA_SHARE_DIR}")
add_dependencies(faults_e2e_tests velmora velmora_assets)
# Each test runs on an X server of its own (the program runs as another user: no access control),
# so they may run side by side.
set_target_properties(faults_e2e_tests PROPERTIES
  CROSSCOMPILING_EMULATOR "${VELMORA_WITH_XSERVER};--screen;1280x1024x24;--open")
gtest_discover_tests(faults_e2e_tests DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST
                     PROPERTIES TIMEOUT 300)
