# Shared warning and sanitizer flags, and one helper that makes a layer library from a folder.

add_library(shardfit_options INTERFACE)
target_compile_options(shardfit_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
  -Wconversion -Wsign-conversion -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # GCC 12 reports std::string appends inside libstdc++ as overlapping copies (a known false positive).
  target_compile_options(shardfit_options INTERFACE -Wno-restrict)
endif()
if(SHARDFIT_WERROR)
  target_compile_options(shardfit_options INTERFACE -Werror)
endif()
if(SHARDFIT_SANITIZE STREQUAL "thread")
  # ThreadSanitizer (clang): races between the workers, the prefetch, the web and remote clients.
  target_compile_options(shardfit_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(shardfit_options INTERFACE -fsanitize=thread)
elseif(SHARDFIT_SANITIZE)
  target_compile_options(shardfit_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  target_link_options(shardfit_options INTERFACE -fsanitize=address,undefined)
endif()

# shardfit_layer(NAME FOLDER [DEPS ...] [EXCLUDE FILE ...]): a static library from FOLDER/src/*.cpp with
# FOLDER/include public. Sources are globbed so that new files need no edit here; EXCLUDE names
# files (relative to FOLDER/src) that another library of the folder builds. FOLDER/src/platform/ is
# never globbed: the folder's CMakeLists adds the sources of the platform being built.
function(shardfit_layer name folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "EXCLUDE")
  if(NOT IS_ABSOLUTE ${folder})
    set(folder ${PROJECT_SOURCE_DIR}/${folder})
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${folder}/src/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "^${folder}/src/platform/")
  foreach(excluded ${arg_EXCLUDE})
    list(REMOVE_ITEM srcs ${folder}/src/${excluded})
  endforeach()
  if(NOT srcs)
    # A layer whose sources are still to come: headers only.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${folder}/include)
    target_link_libraries(${name} INTERFACE shardfit_options ${arg_UNPARSED_ARGUMENTS})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${folder}/include PRIVATE ${folder}/src)
  target_link_libraries(${name} PUBLIC shardfit_options ${arg_UNPARSED_ARGUMENTS})
endfunction()

# shardfit_test(NAME FOLDER [DEPS ...]): one gtest executable from FOLDER/*.cpp, each test registered with CTest.
function(shardfit_test name folder)
  if(NOT IS_ABSOLUTE ${folder})
    set(folder ${PROJECT_SOURCE_DIR}/${folder})
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${folder}/*.cpp)
  if(NOT srcs)
    # Tests still to come: an empty runner keeps the folder's own CMake lines valid.
    set(srcs ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${srcs} "// no tests yet\n")
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE shardfit_options GTest::gtest_main GTest::gmock ${ARGN})
  target_compile_definitions(${name} PRIVATE SHARDFIT_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  # One value per property: gtest_discover_tests spreads a list value into separate arguments, so
  # "A=1;B=2" set only A (B became a property name). So no test opens a real window or sound card.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy" ENVIRONMENT_MODIFICATION "SDL_VIDEODRIVER=set:dummy")
endfunction()
