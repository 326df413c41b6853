# The players' download: Boomcount.exe and a short text, in one ZIP (cpack in the Windows tree).
install(TARGETS Boomcount RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/ui/PLAYERS.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Boomcount)
set(CPACK_PACKAGE_VENDOR "Boomcount developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME Boomcount-${PROJECT_VERSION}-win32)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
