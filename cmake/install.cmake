# The player, the library, and what another host builds against.

install(TARGETS dioramix_program dioramix dioramix_platform)
install(TARGETS dioramix_platform_desktop dioramix_outside_movie LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})

# A host has a copy of its own of the object model, and may take the player's outside components.
install(TARGETS dioramix_component dioramix_imaging dioramix_scene dioramix_outside
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}/dioramix)

set(headers ${CMAKE_INSTALL_INCLUDEDIR}/dioramix)
install(DIRECTORY src/foundation src/platform src/component src/imaging src/outside DESTINATION ${headers}
        FILES_MATCHING PATTERN "*.h" PATTERN "*-inl.h" EXCLUDE PATTERN desktop EXCLUDE PATTERN movie EXCLUDE)
install(FILES src/host/exports.h src/host/component_interfaces.h DESTINATION ${headers}/host)
install(FILES src/scene/raster_device.h src/scene/render_mode.h src/scene/normal_generator.h DESTINATION ${headers}/scene)
install(FILES src/loader/decompressor.h DESTINATION ${headers}/loader)

file(RELATIVE_PATH prefix_from_pkgconfig /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
configure_file(cmake/dioramix.pc.in dioramix.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/dioramix.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# As in the source tree, so that the links between the README, the documents and the examples hold.
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/dioramix)
install(DIRECTORY docs examples DESTINATION ${CMAKE_INSTALL_DATADIR}/dioramix)
install(FILES src/media/movie_entry_points.h DESTINATION ${headers}/media)
