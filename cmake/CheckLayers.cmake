# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a source file includes a header of a layer it may not see, or when a layer below
# render includes Qt (and below app, Qt Widgets). Run as: cmake -DSOURCE_DIR=src -P CheckLayers.cmake
#
#   app -> render -> document -> songfile -> chart -> base
#                         \-> timeline -> base
cmake_minimum_required(VERSION 3.25)
set(allowed_base base)
set(allowed_chart base chart)
set(allowed_timeline base timeline)
set(allowed_songfile base chart songfile)
set(allowed_document base chart timeline songfile document)
set(allowed_render base chart timeline songfile document render)
set(allowed_app base chart timeline songfile document render app)
set(no_qt base chart timeline songfile document)
set(widget_headers QApplication QWidget QDialog QMainWindow QAction QMenu QMenuBar QLabel QLineEdit
                   QPushButton QMessageBox QFileDialog QStatusBar QCheckBox QRadioButton QtWidgets)

set(failures "")
foreach(layer base chart timeline songfile document render app)
  file(GLOB_RECURSE files ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp)
  foreach(file ${files})
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${lines})
      if(line MATCHES "#[ \t]*include[ \t]*\"([a-z]+)/")
        set(target ${CMAKE_MATCH_1})
        if(NOT target IN_LIST allowed_${layer})
          list(APPEND failures "${file}: ${layer} may not include ${target}: ${line}")
        endif()
      elseif(line MATCHES "#[ \t]*include[ \t]*<(Q[A-Za-z]*)")
        set(header ${CMAKE_MATCH_1})
        if(layer IN_LIST no_qt)
          list(APPEND failures "${file}: ${layer} may not include Qt: ${line}")
        elseif(NOT layer STREQUAL "app" AND header IN_LIST widget_headers)
          list(APPEND failures "${file}: only app may include Qt Widgets: ${line}")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(failures)
  list(JOIN failures "\n" report)
  message(FATAL_ERROR "Includes against the layers:\n${report}")
endif()
message(STATUS "Every include follows the layers.")
