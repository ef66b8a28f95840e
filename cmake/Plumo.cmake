# Helpers shared by every folder.

# plumo_add_test(NAME SOURCES a.cpp ... LIBS lib ... [GUI] [GL])
# A QtTest executable registered with ctest. GUI tests run on the offscreen platform,
# GL tests under xvfb-run with Mesa.
function(plumo_add_test name)
  cmake_parse_arguments(T "GUI;GL" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} Qt6::Test)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE PLUMO_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
  if(T_GL)
    find_program(XVFB_RUN xvfb-run REQUIRED)
    add_test(NAME ${name} COMMAND ${XVFB_RUN} -a -s "-screen 0 1600x1200x24" $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "LIBGL_ALWAYS_SOFTWARE=1")
  else()
    # Every non-GL test may create a QGuiApplication (fonts, painting into images).
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
  # Tests write only below their own temporary folders.
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "PLUMO_TESTING=1")
  # Each test process gets a cache and configuration folder of its own, so that tests running
  # side by side never share the log file, the file dialogs' state or a settings file.
  set(_home ${CMAKE_BINARY_DIR}/test-home/${name})
  file(MAKE_DIRECTORY ${_home}/cache ${_home}/config)
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "XDG_CACHE_HOME=${_home}/cache" "XDG_CONFIG_HOME=${_home}/config")
  if(name IN_LIST PLUMO_THREAD_TESTS)
    set_property(TEST ${name} APPEND PROPERTY LABELS threads)
    add_dependencies(thread_tests ${name})
  endif()
endfunction()

# plumo_add_fuzzer(NAME SOURCES a.cpp ... LIBS lib ... CORPUS dir)
# With PLUMO_FUZZ (clang) a libFuzzer binary, linked with the fuzzer's main over libraries that the
# top-level options instrument; always a replay binary that ctest runs over the committed seed
# corpus, so a crash found once stays fixed in every build, sanitizers included.
function(plumo_add_fuzzer name)
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name}_replay ${F_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
  target_link_libraries(${name}_replay PRIVATE ${F_LIBS})
  add_test(NAME ${name}_corpus COMMAND ${name}_replay ${F_CORPUS})
  if(PLUMO_FUZZ)
    add_executable(${name} ${F_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${F_LIBS})
  endif()
endfunction()

# plumo_add_subdirs(a b c): add each sub-folder that has a CMakeLists.txt.
macro(plumo_add_subdirs)
  foreach(_d ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_d}/CMakeLists.txt)
      add_subdirectory(${_d})
    endif()
  endforeach()
endmacro()
