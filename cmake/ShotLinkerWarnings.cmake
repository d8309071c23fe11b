# Warnings for our own targets only; third-party headers come in as SYSTEM.
function(shotlinker_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wno-missing-field-initializers)
  if(SHOTLINKER_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# One library per folder under src/, named shotlinker_<folder>. A folder
# without sources yet still gives a (static, empty) library to link.
function(shotlinker_library folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${folder}_empty.cpp)
    file(WRITE ${stub} "// ${folder} has no sources yet\n")
    set(sources ${stub})
  endif()
  add_library(shotlinker_${folder} STATIC ${sources})
  target_include_directories(shotlinker_${folder} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  shotlinker_warnings(shotlinker_${folder})
endfunction()

# A GoogleTest executable per test folder, run through CTest.
function(shotlinker_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  shotlinker_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
