# sorvanek: the window, with its desktop entry and icon.
# Qt's imported targets are visible only where Qt was found.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
add_executable(sorvanek WIN32 ${CMAKE_CURRENT_SOURCE_DIR}/sorvanek_main.cpp)
target_link_libraries(sorvanek PRIVATE sorvanek_window sorvanek_search sorvanek_xls sorvanek_warnings)

if(WIN32)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/sorvanek.rc.in ${CMAKE_CURRENT_BINARY_DIR}/sorvanek.rc @ONLY)
  target_sources(sorvanek PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/sorvanek.rc)
endif()

install(TARGETS sorvanek RUNTIME DESTINATION bin)
if(UNIX AND NOT APPLE)
  install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/sorvanek.desktop DESTINATION share/applications)
  install(FILES ${SORVANEK_WINDOW_ICON_PNG_32} DESTINATION share/icons/hicolor/32x32/apps RENAME sorvanek.png)
  install(FILES ${SORVANEK_WINDOW_ICON_PNG_16} DESTINATION share/icons/hicolor/16x16/apps RENAME sorvanek.png)
endif()
