# quorva_fuzz_target(<name> SOURCES ... LIBS ... [SEEDS <folder>...]): a libFuzzer program, built
# by the target "fuzz" with the other fuzz targets. Its seed folders (from the repository's root)
# go into fuzz-targets.txt in the build folder, which tools/fuzz_smoke.sh reads to run each
# target for a few seconds from its seeds.
function(quorva_fuzz_target name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS;SEEDS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  add_dependencies(fuzz ${name})
  set(seeds "")
  foreach(seed ${F_SEEDS})
    if(NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${seed})
      message(FATAL_ERROR "${name}: seed folder ${seed} does not exist")
    endif()
    string(APPEND seeds " ${PROJECT_SOURCE_DIR}/${seed}")
  endforeach()
  set_property(GLOBAL APPEND_STRING PROPERTY QUORVA_FUZZ_TARGETS
               "$<TARGET_FILE:${name}>${seeds}\n")
endfunction()

if(QUORVA_FUZZ)
  add_custom_target(fuzz)
endif()

# Called once at the end of the top CMakeLists.txt.
function(quorva_write_fuzz_targets)
  get_property(lines GLOBAL PROPERTY QUORVA_FUZZ_TARGETS)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz-targets.txt CONTENT "${lines}")
endfunction()
