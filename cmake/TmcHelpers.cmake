# tmc_library(NAME DIR [DEPS dep...] [EXTRA_SOURCES src...] [EXCLUDE file...])
# One static library per source folder: every .cc/.cpp in the folder (not
# below it) is compiled in, but for the EXCLUDE files (names relative to the
# folder), which another library builds.  A folder without sources yet gives
# an interface library, so dependents can already name it.
function(tmc_library name)
  cmake_parse_arguments(TL "" "" "DEPS;EXTRA_SOURCES;EXCLUDE" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cc" "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  foreach(_ex ${TL_EXCLUDE})
    list(REMOVE_ITEM _srcs "${CMAKE_CURRENT_SOURCE_DIR}/${_ex}")
  endforeach()
  list(APPEND _srcs ${TL_EXTRA_SOURCES})
  if(_srcs)
    add_library(${name} STATIC ${_srcs})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC ${TL_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} INTERFACE ${TL_DEPS})
  endif()
endfunction()

# tmc_test(NAME SOURCES src... LIBS lib...)
# One GoogleTest executable; its cases are registered with CTest one by one.
find_package(GTest REQUIRED)
include(GoogleTest)
function(tmc_test name)
  cmake_parse_arguments(TT "" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${name} ${TT_SOURCES})
  target_link_libraries(${name} PRIVATE ${TT_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    TMC_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TMC_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
                       PROPERTIES ${TT_PROPERTIES})
endfunction()

# tmc_fuzz(NAME SOURCES src... LIBS lib... [RUNS n])
# A libFuzzer target, built only in the fuzzing configuration; CTest runs it
# briefly over its seed corpus (fuzz/corpus/NAME, when present).
function(tmc_fuzz name)
  cmake_parse_arguments(TF "" "RUNS" "SOURCES;LIBS;ARGS" ${ARGN})
  if(NOT TMC_FUZZ)
    return()
  endif()
  if(NOT TF_RUNS)
    set(TF_RUNS 20000)
  endif()
  add_executable(${name} ${TF_SOURCES})
  target_link_libraries(${name} PRIVATE ${TF_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(_corpus "${PROJECT_SOURCE_DIR}/fuzz/corpus/${name}")
  set(_work "${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus")
  add_test(NAME fuzz.${name}
           COMMAND sh "${PROJECT_SOURCE_DIR}/fuzz/run-fuzz.sh"
                   $<TARGET_FILE:${name}> "${_corpus}" "${_work}" ${TF_RUNS} ${TF_ARGS})
endfunction()
