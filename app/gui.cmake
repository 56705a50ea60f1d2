# sorvanek: the window, with its desktop entry, icons and AppStream record.
# Qt's imported targets are visible only where Qt was found.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
add_executable(sorvanek WIN32 ${CMAKE_CURRENT_SOURCE_DIR}/sorvanek_main.cpp)
target_link_libraries(sorvanek PRIVATE sorvanek_window sorvanek_search sorvanek_xls sorvanek_warnings)
target_compile_definitions(sorvanek PRIVATE SORVANEK_VERSION="${PROJECT_VERSION}")

if(WIN32)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/sorvanek.rc.in ${CMAKE_CURRENT_BINARY_DIR}/sorvanek.rc @ONLY)
  target_sources(sorvanek PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/sorvanek.rc)
endif()

install(TARGETS sorvanek RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(UNIX AND NOT APPLE)
  install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/sorvanek.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  set(metainfo ${CMAKE_CURRENT_BINARY_DIR}/${SORVANEK_APPSTREAM_ID}.metainfo.xml)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/sorvanek.metainfo.xml.in ${metainfo} @ONLY)
  install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  foreach(size 16 32)
    install(FILES ${SORVANEK_WINDOW_ICON_PNG_${size}}
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME sorvanek.png)
  endforeach()
endif()
