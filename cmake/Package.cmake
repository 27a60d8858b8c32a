# `make deb`: the installed files as a Debian package, built by CPack. The library dependencies
# come from dpkg-shlibdeps; the others are what the programs look for at run time.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zezi)
set(CPACK_PACKAGE_VENDOR "zezi developers")
set(CPACK_PACKAGE_CONTACT "zezi developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor and player for Didu-ABC scores")
set(CPACK_PACKAGE_DESCRIPTION
    "zezi edits and plays score text written in Didu-ABC, an online game's dialect of ABC music
notation. It holds up to 18 instrument parts side by side, one per tab, checks a part against
the dialect's grammar and playing limits, converts all parts to one Standard MIDI File and plays
them together through FluidSynth. zezi-cli checks and converts scores without a window.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window needs Qt's platform plugins (libqt6gui6 only recommends them), FluidSynth (loaded when
# sound is first needed, so no binary names it for dpkg-shlibdeps), a General MIDI sound font the
# player finds in /usr/share/sounds/sf2, and a Japanese font for the score text.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, libfluidsynth3, timgm6mb-soundfont | fluid-soundfont-gm, fonts-noto-cjk | fonts-ipafont-gothic | fonts-vlgothic")
# Qt's Japanese button texts, and the native platform plugin of Wayland desktops.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, qt6-wayland")
include(CPack)
