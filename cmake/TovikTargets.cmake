# One helper per kind of target, so that every module is built the same way.

# Most of a unit's compile time went to parsing the same Qt, standard library and view kit
# headers: each module parses them once into a precompiled header (TOVIK_PCH), and the test
# programs share one for the core's tests and one for the rest.
set(tovik_pch_core
  <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <functional> <map> <memory> <mutex>
  <optional> <set> <string> <utility> <variant> <vector>
  <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QJsonArray> <QJsonDocument>
  <QJsonObject> <QList> <QObject> <QPointer> <QSet> <QString> <QStringList> <QUrl> <QVariant>)
set(tovik_pch_gui ${tovik_pch_core}
  <QColor> <QFont> <QGuiApplication> <QImage> <QPainter> <QPainterPath> <QRectF> <QWidget>
  ${PROJECT_SOURCE_DIR}/src/ui/view/view.h ${PROJECT_SOURCE_DIR}/src/ui/text/text_view.h
  ${PROJECT_SOURCE_DIR}/src/ui/draw/shape.h ${PROJECT_SOURCE_DIR}/src/ui/view/lazy.h)
set(tovik_pch_test <gtest/gtest.h> <gmock/gmock.h>)

# tovik_precompile(<target> core|gui): the module's own precompiled header; the core knows
# no Qt Gui, so its header holds none.
# The headers are C++ alone: a module's C units (the Wayland protocols' glue) get none.
function(tovik_precompile target kind)
  if(TOVIK_PCH)
    set(headers "")
    foreach(header ${tovik_pch_${kind}} ${ARGN})
      # A system header's closing bracket would end the expression: it is written $<ANGLE-R>.
      string(REGEX REPLACE ">$" "$<ANGLE-R>" header "${header}")
      list(APPEND headers "$<$<COMPILE_LANGUAGE:CXX>:${header}>")
    endforeach()
    target_precompile_headers(${target} PRIVATE ${headers})
  endif()
endfunction()

function(tovik_compile_options target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  target_compile_options(${target} PRIVATE
    $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wno-missing-field-initializers>
    $<$<AND:$<BOOL:${TOVIK_WERROR}>,$<CXX_COMPILER_ID:GNU,Clang>>:-Werror>)
  target_compile_definitions(${target} PUBLIC
    QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_FOREACH
    QT_NO_URL_CAST_FROM_STRING QT_NO_KEYWORDS
    TOVIK_VERSION="${PROJECT_VERSION}" TOVIK_BUILD_NUMBER="${TOVIK_BUILD_NUMBER}")
  # Test code is compiled for a quicker build, not a quicker run (a fifth less time per unit):
  # the modules it tests keep the build's own optimisation.
  string(FIND "${CMAKE_CURRENT_SOURCE_DIR}/" "${PROJECT_SOURCE_DIR}/tests/" at)
  if(at EQUAL 0 AND CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
    target_compile_options(${target} PRIVATE -O1)
  endif()
  # Float-to-integer overflow is not part of GCC's "undefined" group; name it too.
  if(TOVIK_ASAN)
    target_compile_options(${target} PUBLIC -fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined,float-cast-overflow)
  endif()
  if(TOVIK_TSAN)
    target_compile_options(${target} PUBLIC -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(${target} PUBLIC -fsanitize=thread)
    # The children QProcess starts are forked, so that ThreadSanitizer follows the parent.
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/scripts/sanitizers/vfork_as_fork.cpp)
      target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
    endif()
  endif()
  # Fuzzing instruments every library the targets link; only the targets get libFuzzer's main.
  if(TOVIK_FUZZ)
    target_compile_options(${target} PUBLIC -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
  endif()
endfunction()

# tovik_unity(<target>): batches the target's units when TOVIK_UNITY_BUILD is on. A unit
# with its own compile definitions or options is compiled alone (CMake keeps it out), and so
# is a unit that includes Xlib: its macros (None, Bool, Status) break the Qt headers of the
# units batched after it.
function(tovik_unity target)
  if(TOVIK_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source ${sources})
      if(source MATCHES "\\.cpp$" AND NOT source MATCHES "^\\$<")
        if(NOT IS_ABSOLUTE ${source})
          set(source ${source_dir}/${source})
        endif()
        file(STRINGS ${source} xlib REGEX "^#include <X11/" LIMIT_COUNT 1)
        if(xlib)
          set_source_files_properties(${source} TARGET_DIRECTORY ${target}
            PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
      endif()
    endforeach()
    # GCC takes a batched unit for a header and warns when a type in it (a coroutine's
    # frame) holds one of the unit's own file-local types; each unit is in one batch only.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
endfunction()

# tovik_add_module(<name> [STATIC] [FOLDERS <folder>...] [EXCLUDE <file or folder>...] LIBS <lib>...)
# A static library (shared with TOVIK_SHARED_MODULES, unless STATIC) of every source under
# the current folder, or under the FOLDERS named, but the excluded ones. New files are picked
# up at the next build without editing any list.
function(tovik_add_module name)
  cmake_parse_arguments(ARG "STATIC" "" "FOLDERS;EXCLUDE;LIBS" ${ARGN})
  set(roots ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARG_FOLDERS)
    list(TRANSFORM ARG_FOLDERS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE roots)
  endif()
  set(sources "")
  foreach(root ${roots})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${root}/*.cpp ${root}/*.h ${root}/*.qrc)
    list(APPEND sources ${found})
  endforeach()
  foreach(excluded ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${excluded}/")
  endforeach()
  if(TOVIK_SHARED_MODULES AND NOT ARG_STATIC)
    set(kind SHARED)
  else()
    set(kind STATIC)
  endif()
  add_library(${name} ${kind} ${sources} ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  # Moc's step depends only on the headers it already knows, so a Q_OBJECT header added
  # to an existing build folder would be missed: when the file list changes, drop the
  # step's stamp and it runs again.
  list(JOIN sources "\n" listing)
  set(listing_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_sources.txt)
  set(previous "")
  if(EXISTS ${listing_file})
    file(READ ${listing_file} previous)
  endif()
  if(NOT previous STREQUAL listing)
    file(WRITE ${listing_file} "${listing}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  tovik_compile_options(${name})
  if(name STREQUAL "tovik_core")
    tovik_precompile(${name} core)
  else()
    tovik_precompile(${name} gui)
  endif()
  tovik_unity(${name})
endfunction()

# tovik_add_test(<name> SOURCES <file>... LIBS <lib>... [GUI] [DISPLAY])
# One GoogleTest program, registered with ctest as one test. GUI programs render
# offscreen; DISPLAY programs use the X server of the test run (Xvfb).
function(tovik_add_test name)
  cmake_parse_arguments(ARG "GUI;DISPLAY" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_GUI OR ARG_DISPLAY)
    set(main tovik_test_main_gui)
  else()
    set(main tovik_test_main_core)
  endif()
  target_link_libraries(${name} PRIVATE ${main} ${ARG_LIBS} tovik_fakes GTest::gtest GTest::gmock)
  tovik_compile_options(${name})
  # Moc's empty output would still be compiled for every program; most programs declare no
  # Qt object of their own.
  set(needs_moc OFF)
  foreach(source ${ARG_SOURCES})
    file(STRINGS ${source} meta REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|\\.moc\"" LIMIT_COUNT 1)
    if(meta)
      set(needs_moc ON)
      break()
    endif()
  endforeach()
  set_target_properties(${name} PROPERTIES AUTOMOC ${needs_moc})
  # The test mains hold the precompiled headers the test programs share.
  if(TOVIK_PCH)
    target_precompile_headers(${name} REUSE_FROM ${main})
  endif()
  tovik_unity(${name})
  if(ARG_DISPLAY)
    set(platform xcb)
  else()
    set(platform offscreen)
  endif()
  # A program whose cases mostly wait on its own timers is run as shards side by side
  # (TOVIK_TEST_SHARDS_<name>, set by tests/CMakeLists.txt): the run waits for its longest
  # shard, not for the whole program.
  set(shards 1)
  if(DEFINED TOVIK_TEST_SHARDS_${name})
    set(shards ${TOVIK_TEST_SHARDS_${name}})
  endif()
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    set(environment "TOVIK_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR};QT_QPA_PLATFORM=${platform}")
    if(shards GREATER 1)
      set(test ${name}.shard${index})
      list(APPEND environment "GTEST_TOTAL_SHARDS=${shards}" "GTEST_SHARD_INDEX=${index}")
    else()
      set(test ${name})
    endif()
    add_test(NAME ${test} COMMAND ${name})
    set_tests_properties(${test} PROPERTIES TIMEOUT 600 ENVIRONMENT "${environment}")
    if(ARG_DISPLAY)
      # One X server and one accessibility bus for the run: programs that move the focus or
      # own the clipboard take turns. Offscreen programs have neither (the offscreen platform
      # keeps its clipboard in the process and brings no accessibility bridge), so they run
      # side by side.
      set_tests_properties(${test} PROPERTIES RESOURCE_LOCK x11_session)
    endif()
  endforeach()
endfunction()

# tovik_add_bench(<name> SOURCES <file>... LIBS <lib>...)
function(tovik_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  tovik_compile_options(${name})
endfunction()
