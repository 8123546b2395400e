# The Debian package: `cpack -G DEB` in the build tree makes
# glimmet_<version>_<arch>.deb of the install set (desktop/CMakeLists.txt),
# installed under /usr, with the libraries it needs found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glimmet)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tarquel")
set(CPACK_PACKAGE_CONTACT "Glimmet developers <glimmet@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer for text files, AmigaGuide documents and pictures")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# WebP and TIFF pictures are read by Qt's image format plugins; the text
# box's faces, and those that other scripts and emoji are drawn in.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "qt6-image-formats-plugins, fonts-dejavu-core, fonts-unifont, fonts-noto-core, fonts-noto-cjk, fonts-noto-color-emoji")
# The long description; CPack puts the summary above it as its first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Glimmet shows plain text files (searched, copied, saved and printed),
AmigaGuide hypertext documents one node at a time with every link a
button and Main, Back and Forward, and pictures, Amiga IFF ILBM among
them. It comes with glimmet-script, which runs the viewer without a
window for scripts.")

include(CPack)
