# Helpers that keep the per-folder CMake files short and the core/UI split enforced.
set(VELKO_WARNINGS -Wall -Wextra -Werror)
# GCC 12 at -O2 and -O3 reports overlaps and overflows inside libstdc++'s own
# inlined std::string code ("x" + str, str.insert) that cannot happen (known
# false positives of that release, fixed in later ones). They are warnings
# about the library, not about our code, so they are switched off there and
# only there; every other warning stays an error in every build type.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND VELKO_WARNINGS -Wno-restrict -Wno-stringop-overflow -Wno-stringop-overread)
endif()

# velko_core_module(<name> [DEPS <targets>...] [EXCLUDE <subfolders>...])
# Builds every .cpp of the calling folder (not ui/, not the EXCLUDEd subfolders,
# which are modules of their own) into velko_<name>, linked into velko_core.
function(velko_core_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "/ui/")
  list(FILTER srcs EXCLUDE REGEX "/platform/qt/")
  foreach(sub ${ARG_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "${CMAKE_CURRENT_SOURCE_DIR}/${sub}/")
  endforeach()
  if(NOT srcs)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/velko_${name}_stub.cpp)
    file(WRITE ${stub} "namespace velko { void velko_${name}_stub() {} }\n")
    set(srcs ${stub})
  endif()
  add_library(velko_${name} STATIC ${srcs})
  target_include_directories(velko_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(velko_${name} PRIVATE ${VELKO_WARNINGS})
  target_link_libraries(velko_${name} PUBLIC ${ARG_DEPS})
  set(VELKO_CORE_MODULES ${VELKO_CORE_MODULES} velko_${name} CACHE INTERNAL "")
endfunction()

# velko_ui_module(<name> [DEPS <targets>...])
# Builds every .cpp of the calling ui/ folder into velko_<name>_ui, linked with Qt.
function(velko_ui_module name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB_RECURSE hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(velko_${name}_ui STATIC ${srcs} ${hdrs})
  target_include_directories(velko_${name}_ui PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(velko_${name}_ui PRIVATE ${VELKO_WARNINGS})
  target_link_libraries(velko_${name}_ui PUBLIC ${ARG_DEPS} Qt6::Widgets Qt6::Gui Qt6::Core)
  set(VELKO_UI_MODULES ${VELKO_UI_MODULES} velko_${name}_ui CACHE INTERNAL "")
endfunction()

# velko_test(<name> SOURCES <files>... LIBS <targets>... [UI])
# A GoogleTest executable registered with ctest. UI tests run offscreen with a
# QApplication main of their own (tests/support/qt_test_main.cpp).
function(velko_test name)
  cmake_parse_arguments(ARG "UI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${VELKO_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  if(ARG_UI)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} velko_test_support_qt GTest::gtest GTest::gmock)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_RUNTIME_DIR=/tmp/velko-xdg-runtime")
  else()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} velko_test_support GTest::gtest GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
