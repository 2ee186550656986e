# Installing and packaging: `cmake --install` lays the game out like any
# Linux game (bin/sheikh, its content in share/sheikh, a menu entry, icons,
# a man page) and CPack makes a .deb of that tree. Included from the top
# CMakeLists so that CPack sees the whole build.
include(GNUInstallDirs)

# The executable looks for its content beside its own folder, so the tree
# can be moved to any prefix (a .deb's /usr, ~/.local, a temporary folder).
file(RELATIVE_PATH SHEIKH_INSTALLED_CONTENT "/p/${CMAKE_INSTALL_BINDIR}" "/p/${CMAKE_INSTALL_DATADIR}/sheikh")
target_compile_definitions(sheikh PRIVATE
  SHEIKH_VERSION="${PROJECT_VERSION}"
  SHEIKH_INSTALLED_CONTENT="${SHEIKH_INSTALLED_CONTENT}")

# The icon is drawn by code (icon_picture.cpp, which the window uses too) at
# every size the menus ask for, so each size is sharp rather than scaled
# from one picture.
set(SHEIKH_ICON_SIZES 16 24 32 48 64 128 256)
add_executable(sheikh_icon "${CMAKE_CURRENT_LIST_DIR}/icon.cpp" "${CMAKE_CURRENT_LIST_DIR}/icon_picture.cpp")
target_include_directories(sheikh_icon PRIVATE "${CMAKE_SOURCE_DIR}")
target_link_libraries(sheikh_icon PRIVATE PkgConfig::STB)
set(share_files)
foreach(size ${SHEIKH_ICON_SIZES})
  set(png "${CMAKE_BINARY_DIR}/icons/${size}x${size}/sheikh.png")
  add_custom_command(OUTPUT "${png}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/icons/${size}x${size}"
    COMMAND sheikh_icon ${size} "${png}"
    DEPENDS sheikh_icon VERBATIM)
  list(APPEND share_files "${png}")
endforeach()

# Debian keeps man pages compressed; -n leaves the time out so rebuilds match.
set(man_page "${CMAKE_BINARY_DIR}/man/sheikh.6.gz")
add_custom_command(OUTPUT "${man_page}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/man"
  COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" "${CMAKE_CURRENT_LIST_DIR}/sheikh.6" "${man_page}"
  DEPENDS "${CMAKE_CURRENT_LIST_DIR}/sheikh.6" VERBATIM)
list(APPEND share_files "${man_page}")
add_custom_target(sheikh_share ALL DEPENDS ${share_files})

install(TARGETS sheikh RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
# The city's landmarks note is for the developers, not the game.
install(DIRECTORY "${CMAKE_SOURCE_DIR}/content/" DESTINATION "${CMAKE_INSTALL_DATADIR}/sheikh"
  PATTERN "*.md" EXCLUDE)
install(FILES "${CMAKE_CURRENT_LIST_DIR}/sheikh.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
foreach(size ${SHEIKH_ICON_SIZES})
  install(FILES "${CMAKE_BINARY_DIR}/icons/${size}x${size}/sheikh.png"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
endforeach()
install(FILES "${man_page}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
# Debian asks every package for its notice; ImGui, linked in, requires its own.
install(FILES "${CMAKE_CURRENT_LIST_DIR}/copyright" DESTINATION "${CMAKE_INSTALL_DOCDIR}")

# The .deb: `cmake --build build --target package` (or cpack in build/).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sheikh)
set(CPACK_PACKAGE_VENDOR "Sheikh studio")
set(CPACK_PACKAGE_CONTACT "Sheikh studio <sheikh-studio@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "story-driven third-person crime game set in Dubai")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "The hero, Sheikh, arrives in Dubai and works his way up through twenty\n"
  "missions for a chain of criminal employers: meetings, deliveries, stolen\n"
  "cars, escorts, gunfights and a flight out of the city. Played with the\n"
  "mouse or a touch screen and the keyboard.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The Debian 12 runtime packages behind every library the executable links
# (ImGui is linked in statically and has none), Mesa's OpenGL for X11 (GLX)
# and Wayland or no display (EGL; a Debug build links libGLX itself), and the
# font the UI draws with. The install tests check this list against what the
# executable really needs.
string(CONCAT CPACK_DEBIAN_PACKAGE_DEPENDS
  "libc6, libstdc++6, libgcc-s1, libsdl2-2.0-0, libbullet3.24, libsqlite3-0, libstb0, "
  "libopengl0, libglx0, libgl1, libegl1, libglx-mesa0 | libglx-vendor, libegl-mesa0 | libegl-vendor, "
  "libgl1-mesa-dri, fonts-dejavu-core")
# The outside links open in the desktop's browser through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
