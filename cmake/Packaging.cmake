# cmake --install and the Debian package (cpack -G DEB).
#
# A system install keeps the programs together in one program folder, which nobody writes:
#   lib/dolvane/     Dolvane, dolvane-cli, Auxiliary.so, Renovo.so
#   bin/             dolvane and dolvane-cli, links into the program folder
#   share/dolvane/   the sample data, copied into each user's data folder on first start
# plus the launcher, the icon and the ".wbx" file type for the desktop.

set(program_dir "${DOLVANE_INSTALL_PROGRAM_DIR}")

install(TARGETS Dolvane dolvane-cli RUNTIME DESTINATION "${program_dir}")
install(TARGETS Auxiliary Renovo LIBRARY DESTINATION "${program_dir}")

# Relative links, so the tree works wherever it is unpacked.
set(link_dir "${CMAKE_BINARY_DIR}/install-links")
file(MAKE_DIRECTORY "${link_dir}")
file(RELATIVE_PATH to_program "/usr/bin" "/usr/${program_dir}")
file(CREATE_LINK "${to_program}/Dolvane" "${link_dir}/dolvane" SYMBOLIC)
file(CREATE_LINK "${to_program}/dolvane-cli" "${link_dir}/dolvane-cli" SYMBOLIC)
install(FILES "${link_dir}/dolvane" "${link_dir}/dolvane-cli" DESTINATION bin)

set(desktop "${CMAKE_SOURCE_DIR}/src/shell/desktop")
install(FILES "${desktop}/dolvane.desktop" DESTINATION share/applications)
install(FILES "${desktop}/dolvane.svg" DESTINATION share/icons/hicolor/scalable/apps)
install(FILES "${desktop}/dolvane-wbx.xml" DESTINATION share/mime/packages RENAME dolvane.xml)

# The changelog and the manual pages go compressed, as Debian keeps them.
set(compressed "")
foreach(name IN ITEMS changelog dolvane.1 dolvane-cli.1)
  add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/${name}.gz"
      COMMAND gzip -9nc "${CMAKE_SOURCE_DIR}/packaging/${name}" > "${CMAKE_BINARY_DIR}/${name}.gz"
      DEPENDS "${CMAKE_SOURCE_DIR}/packaging/${name}")
  list(APPEND compressed "${CMAKE_BINARY_DIR}/${name}.gz")
endforeach()
add_custom_target(package_docs ALL DEPENDS ${compressed})
install(FILES "${CMAKE_SOURCE_DIR}/packaging/copyright" "${CMAKE_BINARY_DIR}/changelog.gz"
    DESTINATION share/doc/dolvane)
install(FILES "${CMAKE_BINARY_DIR}/dolvane.1.gz" "${CMAKE_BINARY_DIR}/dolvane-cli.1.gz"
    DESTINATION share/man/man1)

set(CPACK_PACKAGE_NAME dolvane)
set(CPACK_PACKAGE_VENDOR Quillmere)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "Quillmere <support@quillmere.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "courier waybill printing on pre-printed forms")
set(CPACK_PACKAGE_DESCRIPTION
    "Dolvane fills in courier waybills, from typing or from a pasted online-shop\n\
order, shows the text over a scan of the company's form and prints only the\n\
text onto the pre-printed form in the printer. Saved waybills are logged for\n\
reprinting and batch printing; templates are kept in a catalog and exchanged\n\
as template packages.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from the executables themselves; the rest is what the program runs:
# CJK fonts for the forms, 7-Zip for template packages, CUPS for printing, the Qt plugins for
# the icons and images, and the icon theme.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-wqy-zenhei | fonts-arphic-uming, 7zip | p7zip-full, cups-client, libqt6svg6, qt6-image-formats-plugins, adwaita-icon-theme")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
