# The consumer test: installs this build to a fresh prefix, builds two small applications against it
# (the engine alone, and the README's first program on the command layer) with CMake (find_package)
# and again with pkg-config, runs them, and checks that the installed package names no test library
# and that its headers stand on their own. Then configures the application with Lumo's source as a
# subdirectory while GoogleTest and Google Benchmark cannot be found.
#   cmake -DLUMO_BUILD=<build dir> -DLUMO_SOURCE=<source dir> -DWORK=<scratch dir> -P run_consumer.cmake
cmake_minimum_required(VERSION 3.25)
set(app ${LUMO_SOURCE}/tests/consumer/app)
# A sanitizer build's libraries need the same runtime in the application.
set(extra_flags)
if(SANITIZE)
  set(extra_flags -fsanitize=address,undefined,float-cast-overflow)
endif()
string(JOIN " " extra_flags_text ${extra_flags})
file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    string(JOIN " " cmd ${ARGN})
    message(FATAL_ERROR "failed (${rc}): ${cmd}\n${out}\n${err}")
  endif()
  set(last_output "${out}" PARENT_SCOPE)
endfunction()

run(${CMAKE_COMMAND} --install ${LUMO_BUILD} --prefix ${prefix})

# The first program is the one the README shows.
file(READ ${LUMO_SOURCE}/README.md readme)
string(REGEX MATCH "```cpp\n([^`]*)```" shown "${readme}")
file(READ ${app}/first.cpp first)
if(NOT CMAKE_MATCH_1 STREQUAL first)
  message(FATAL_ERROR "tests/consumer/app/first.cpp is not the README's first program")
endif()

file(GLOB_RECURSE exported ${prefix}/*.cmake ${prefix}/*.pc)
foreach(f IN LISTS exported)
  file(READ ${f} text)
  if(text MATCHES "GTest|gtest|benchmark")
    message(FATAL_ERROR "${f} names a test library")
  endif()
endforeach()

# The installed headers stand on their own: every header they include is installed beside them or
# is a system one, none reaches SDL, and the platform's internals and the engine's test scopes
# stay out.
set(include_root ${prefix}/include/lumo)
foreach(private platform/internal.h core/seam.h loaders/model_readers.h)
  if(EXISTS ${include_root}/${private})
    message(FATAL_ERROR "${private} is installed")
  endif()
endforeach()
file(GLOB_RECURSE headers RELATIVE ${include_root} ${include_root}/*.h)
foreach(h IN LISTS headers)
  file(STRINGS ${include_root}/${h} includes REGEX "^#include ")
  foreach(line IN LISTS includes)
    if(line MATCHES "SDL")
      message(FATAL_ERROR "${h} includes SDL: ${line}")
    endif()
    if(line MATCHES "^#include \"([^\"]+)\"")
      get_filename_component(dir ${h} DIRECTORY)
      if(NOT EXISTS ${include_root}/${CMAKE_MATCH_1} AND NOT EXISTS ${include_root}/${dir}/${CMAKE_MATCH_1})
        message(FATAL_ERROR "${h} includes ${CMAKE_MATCH_1}, which is not installed")
      endif()
    endif()
  endforeach()
endforeach()

# CMake, against the installed package only.
run(${CMAKE_COMMAND} -S ${app} -B ${WORK}/cmake -G Ninja -DCMAKE_PREFIX_PATH=${prefix}
    "-DCMAKE_CXX_FLAGS=${extra_flags_text}" "-DCMAKE_EXE_LINKER_FLAGS=${extra_flags_text}"
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)
run(${CMAKE_COMMAND} --build ${WORK}/cmake)
run(${WORK}/cmake/consumer)
message(STATUS "find_package consumer: ${last_output}")
# The first program opens its window and turns its cube until the scripted Escape of frame 5.
set(ENV{LUMO_INPUT_SCRIPT} "5 key 27")
set(ENV{LUMO_FRAME_CAP} 300)
run(${WORK}/cmake/first)

# pkg-config, without CMake.
find_program(PKG_CONFIG pkg-config REQUIRED)
find_program(CXX NAMES c++ g++ clang++ REQUIRED)
set(ENV{PKG_CONFIG_PATH} ${prefix}/lib/pkgconfig)
run(${PKG_CONFIG} --cflags --libs lumo-layer)
string(STRIP "${last_output}" flags)
separate_arguments(flags UNIX_COMMAND "${flags}")
run(${CXX} -std=c++20 ${extra_flags} ${app}/main.cpp -o ${WORK}/pc_consumer ${flags})
run(${WORK}/pc_consumer)
message(STATUS "pkg-config consumer: ${last_output}")
run(${CXX} -std=c++20 ${extra_flags} ${app}/first.cpp -o ${WORK}/pc_first ${flags})
run(${WORK}/pc_first)
unset(ENV{LUMO_INPUT_SCRIPT})
unset(ENV{LUMO_FRAME_CAP})

# add_subdirectory: Lumo as a subproject builds no tests or benchmarks and looks for neither library.
run(${CMAKE_COMMAND} -S ${app} -B ${WORK}/subdir -G Ninja -DLUMO_SOURCE=${LUMO_SOURCE}
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)
message(STATUS "add_subdirectory consumer configured")
