# The player, the library, and what another host builds against.

install(TARGETS dioramix_program dioramix dioramix_platform)
install(TARGETS dioramix_platform_desktop dioramix_outside_movie LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})

# A host has a copy of its own of the object model, and may take the player's outside components.
install(TARGETS dioramix_component dioramix_imaging dioramix_scene dioramix_outside
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}/dioramix)

# Every installed header compiles from what is installed. Left out are the glTF reader's parts, and the headers whose
# calls reach state that the host's copy of the object model keeps apart from the library's: there a host would read
# its own empty table of classes, its own count of objects and its own manager. It asks the library through
# host/exports.h.
set(headers ${CMAKE_INSTALL_INCLUDEDIR}/dioramix)
install(DIRECTORY src/foundation src/platform src/component src/imaging src/outside DESTINATION ${headers}
        FILES_MATCHING PATTERN "*.h" PATTERN "*-inl.h" EXCLUDE PATTERN desktop EXCLUDE PATTERN movie EXCLUDE
        PATTERN class_registry.h EXCLUDE PATTERN live_objects.h EXCLUDE PATTERN host_services.h EXCLUDE
        REGEX "/mesh/gltf_[a-z_]+\\.h$" EXCLUDE)
install(FILES src/outside/mesh/gltf_reader.h DESTINATION ${headers}/outside/mesh)
install(FILES src/host/exports.h src/host/component_interfaces.h DESTINATION ${headers}/host)
install(FILES src/scene/raster_device.h src/scene/render_mode.h src/scene/normal_generator.h DESTINATION ${headers}/scene)
install(FILES src/loader/decompressor.h DESTINATION ${headers}/loader)
install(FILES src/media/movie_entry_points.h src/media/reader_interfaces.h src/media/stream_frame.h DESTINATION ${headers}/media)

file(RELATIVE_PATH prefix_from_pkgconfig /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
configure_file(cmake/dioramix.pc.in dioramix.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/dioramix.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# As in the source tree, so that the links between the README, the documents and the examples hold.
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/dioramix)
install(DIRECTORY docs examples DESTINATION ${CMAKE_INSTALL_DATADIR}/dioramix)
