# Precompiled headers. Most of a source's compile time goes into parsing the
# standard library, Qt and GoogleTest headers (a window test spends about three
# quarters of it there), so each kind of target parses them once per build:
# one header for the core libraries, one for the window libraries, one for the
# core tests and one for the window tests. Each is built by a small holder
# target and reused by every target of its kind (REUSE_FROM), which works because
# they all compile with the same options. Differing -D definitions (the test
# data folder of each area, QT_NETWORK_LIB) are allowed: none of them is used
# by these headers. Only system headers go in: the project's own headers change
# too often, and every change would rebuild everything.
set(_tervolen_pch_core
    <algorithm> <array> <cmath> <cstdint> <cstring> <functional> <map> <memory> <optional> <string>
    <string_view> <utility> <vector>
    <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QImage> <QPainter> <QString>)
set(_tervolen_pch_widgets
    <QAction> <QApplication> <QCheckBox> <QComboBox> <QGridLayout> <QGroupBox> <QHBoxLayout>
    <QKeyEvent> <QLabel> <QLineEdit> <QPushButton> <QRadioButton> <QTabWidget> <QTimer>
    <QTreeWidget> <QVBoxLayout> <QWidget>)
set(_tervolen_pch_tests <gtest/gtest.h> <sstream>)

option(TERVOLEN_PCH "Build with precompiled headers" ON)
# clang writes the time of the build into a precompiled header unless told not
# to, and ccache could then never reuse what was compiled against it.
if(TERVOLEN_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
endif()
# ccache hashes a gcc source through the preprocessor when its direct mode
# misses; without this flag gcc's preprocessor output hides the header's use
# and ccache refuses to cache the compilation.
if(TERVOLEN_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-fpch-preprocess)
endif()

# A holder target per kind: an empty source that carries the header.
function(_tervolen_pch_holder name)
    add_library(${name} STATIC ${PROJECT_SOURCE_DIR}/cmake/pch_holder.cpp)
    target_link_libraries(${name} PRIVATE ${ARGN})
endfunction()

if(TERVOLEN_PCH)
    _tervolen_pch_holder(tervolen_pch_core Qt6::Core Qt6::Gui)
    # The libraries' headers carry the libraries' options (the fuzzers' coverage).
    target_compile_options(tervolen_pch_core PRIVATE ${TERVOLEN_FUZZ_COVERAGE})
    target_precompile_headers(tervolen_pch_core PRIVATE ${_tervolen_pch_core})
    _tervolen_pch_holder(tervolen_pch_tests Qt6::Core Qt6::Gui GTest::gtest)
    target_compile_options(tervolen_pch_tests PRIVATE ${TERVOLEN_TEST_COMPILE_OPTIONS})
    target_precompile_headers(tervolen_pch_tests PRIVATE ${_tervolen_pch_core} ${_tervolen_pch_tests})
    if(NOT TERVOLEN_CORE_ONLY)
        _tervolen_pch_holder(tervolen_pch_windows Qt6::Widgets)
        target_compile_options(tervolen_pch_windows PRIVATE ${TERVOLEN_FUZZ_COVERAGE})
        target_precompile_headers(tervolen_pch_windows PRIVATE ${_tervolen_pch_core} ${_tervolen_pch_widgets})
        _tervolen_pch_holder(tervolen_pch_windows_tests Qt6::Widgets GTest::gtest)
        target_compile_options(tervolen_pch_windows_tests PRIVATE ${TERVOLEN_TEST_COMPILE_OPTIONS})
        target_precompile_headers(tervolen_pch_windows_tests PRIVATE
            ${_tervolen_pch_core} ${_tervolen_pch_widgets} ${_tervolen_pch_tests})
    endif()
endif()

# Gives a target the precompiled header of its kind: core, windows, tests or windows_tests.
function(tervolen_use_pch target kind)
    if(TERVOLEN_PCH)
        target_precompile_headers(${target} REUSE_FROM tervolen_pch_${kind})
    endif()
endfunction()

