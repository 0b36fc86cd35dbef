# Precompiled headers: the Qt and standard headers most sources include are
# parsed once per library (and once per test layer) instead of once per source
# file. Only system headers go in, so editing a project header never rebuilds
# a precompiled header. DRAVIK_PCH=OFF builds without them.
option(DRAVIK_PCH "Precompile the common Qt and standard headers" ON)

if(DRAVIK_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # A clang header file records the times of the headers it was made from and
  # refuses to load when they differ; without them a file taken from the
  # compiler cache serves every checkout.
  add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
endif()

set(DRAVIK_PCH_STD
  <algorithm> <array> <cstdint> <cstring> <functional> <memory> <optional> <utility> <vector>)
set(DRAVIK_PCH_QTCORE
  <QtCore/QByteArray> <QtCore/QDir> <QtCore/QFile> <QtCore/QFileInfo> <QtCore/QHash> <QtCore/QList>
  <QtCore/QObject> <QtCore/QString> <QtCore/QStringList> <QtCore/QVariant>)
set(DRAVIK_PCH_QTWIDGETS
  <QtCore/QPointer> <QtCore/QTimer> <QtCore/QUrl> <QtGui/QAction> <QtGui/QIcon> <QtGui/QKeyEvent>
  <QtGui/QPixmap> <QtWidgets/QApplication> <QtWidgets/QLabel> <QtWidgets/QMenu> <QtWidgets/QPushButton>
  <QtWidgets/QWidget>)

# dravik_precompile(TARGET core|widgets [EXTRA header...]): the target's
# sources start from the precompiled headers of that kind.
function(dravik_precompile target kind)
  if(NOT DRAVIK_PCH)
    return()
  endif()
  cmake_parse_arguments(PCH "" "" "EXTRA" ${ARGN})
  set(headers ${DRAVIK_PCH_STD} ${DRAVIK_PCH_QTCORE})
  if(kind STREQUAL "widgets")
    list(APPEND headers ${DRAVIK_PCH_QTWIDGETS})
  endif()
  target_precompile_headers(${target} PRIVATE ${headers} ${PCH_EXTRA})
endfunction()
