# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package, built by `cpack -G DEB` from the install rules (scripts/build-deb.sh).
set(CPACK_PACKAGE_NAME varnock-studio)
set(CPACK_PACKAGE_VENDOR "The Varnock Studio team")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for dance-game step charts (StepMania .sm songs)")
set(CPACK_PACKAGE_DESCRIPTION
    "Varnock Studio opens a song's music (MP3, Ogg Vorbis, WAV) or a StepMania .sm song file,\n\
lets you mark the beats while listening and watching the waveform, place arrows on a grid\n\
snapped to fractions of a beat for four difficulties, and save the song as .sm.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://varnock.example/")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Varnock Studio team <team@varnock.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program links are found by dpkg-shlibdeps. What it loads at run time is not:
# Qt's platform plugins (a window at all) and the metric twin of Arial (start-up needs the font).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libaubio5 is loaded at run time by the tempo detection, so dpkg-shlibdeps cannot see it.
# Rubber Band (the playback rate) is linked, so dpkg-shlibdeps names librubberband2 itself.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation2, libaubio5")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils, hicolor-icon-theme")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)

include(CPack)
