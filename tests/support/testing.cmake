# ondravelix_add_test(<name> SOURCES ... [LABELS ...] [WRAPPER <script>...] [ENV ...] [LIBS ...] [ARGS ...])
# One Qt Test program per unit. A test links the floor of its folder
# (tests/editor → ondravelix_editor) and whatever LIBS adds. Every test gets
# its own settings and runtime directories under the build tree, so a user's
# real settings are never touched. Several wrappers nest, the first outermost
# (WRAPPER scripts/with-pulse scripts/with-xvfb). A test reaches a speech
# service only when it points SPEECHD_ADDRESS at one of its own: an address of
# no known kind makes the client library give up without starting the
# system's service.
function(ondravelix_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LABELS;ENV;LIBS;WRAPPER;ARGS" ${ARGN})
  get_filename_component(floor ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  add_executable(${name} ${T_SOURCES})
  # The program's icons and images, as the program itself has them.
  target_link_libraries(${name} PRIVATE ondravelix_${floor} ondravelix_resources Qt6::Test ${T_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  ondravelix_warnings(${name})
  set(home ${CMAKE_BINARY_DIR}/test-home/${name})
  set(wrappers "")
  foreach(script IN LISTS T_WRAPPER)
    list(APPEND wrappers ${PROJECT_SOURCE_DIR}/${script})
  endforeach()
  add_test(NAME ${name} COMMAND ${wrappers} $<TARGET_FILE:${name}> ${T_ARGS})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${home}/config;XDG_RUNTIME_DIR=${home}/run;ONDRAVELIX_TEST_HOME=${home};ONDRAVELIX_BINARY=$<TARGET_FILE:ondravelix>;ONDRAVELIX_SOURCE_DIR=${PROJECT_SOURCE_DIR};SPEECHD_ADDRESS=none;${T_ENV}"
    LABELS "${T_LABELS}"
    TIMEOUT ${T_TIMEOUT})
  add_dependencies(${name} ondravelix)
endfunction()
