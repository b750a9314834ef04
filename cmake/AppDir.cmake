# Assembles build/appdir: the files beside the executable and Config/ from the
# config/ source folder. Runs on every build so an edited code list lands.
add_custom_target(appdir_files ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VPT_APPDIR}/Config
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/config ${VPT_APPDIR}/Config
  COMMAND ${CMAKE_COMMAND} -E copy_if_different
          ${CMAKE_SOURCE_DIR}/appdir/Vurerirer.dbc
          ${CMAKE_SOURCE_DIR}/appdir/Duvorurededavaz.ini
          ${VPT_APPDIR}
  COMMENT "Assembling the application directory"
  VERBATIM)
add_dependencies(vpt_tests appdir_files)
