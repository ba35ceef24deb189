# A short smoke run of every fuzz target in the regular build (gcc or clang, no libFuzzer):
# fuzz/smoke_main.cpp feeds each target its seeds and a few seconds of mutations of them, as a
# ctest test "fuzz_smoke.<target>". Included from the root when the tests are built.
set(VELQUIN_FUZZ_SMOKE_SECONDS 3 CACHE STRING "Seconds of mutations per fuzz target in the tests")

file(GLOB velquin_fuzz_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/fuzz_*.cpp)
foreach(source ${velquin_fuzz_sources})
  get_filename_component(name ${source} NAME_WE)
  string(REGEX REPLACE "^fuzz_" "" short ${name})
  add_executable(smoke_${name} ${source} ${CMAKE_CURRENT_LIST_DIR}/smoke_main.cpp)
  target_link_libraries(smoke_${name} PRIVATE toolbox_files toolbox_desktop common
                        wakedaemon_core launcher_list)
  add_test(NAME fuzz_smoke.${short}
           COMMAND smoke_${name} ${VELQUIN_FUZZ_SMOKE_SECONDS}
                   ${CMAKE_CURRENT_LIST_DIR}/corpus/${short})
  set_tests_properties(fuzz_smoke.${short} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endforeach()
