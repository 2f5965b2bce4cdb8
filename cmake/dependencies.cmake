# Everything comes from the distribution; scripts/packages.txt lists the packages.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(Expat REQUIRED IMPORTED_TARGET expat)
pkg_check_modules(Fonts REQUIRED IMPORTED_TARGET freetype2 fontconfig)
pkg_check_modules(Sdl REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
pkg_check_modules(Jpeg REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(Png REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(Zlib REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(FFmpeg REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswscale)
find_library(TINYGLTF_LIBRARY tinygltf REQUIRED)

# These are not linked, but loaded when a scene needs them (platform/shared_library.h); of Highway only the headers are
# used, since foundation/simd_target_choice.cpp answers what its dispatch asks of its library.
pkg_check_modules(SndFile REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(Curl REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(Highway REQUIRED IMPORTED_TARGET libhwy)
foreach(library SndFile Curl Highway)
  add_library(${library}Headers INTERFACE IMPORTED)
  target_include_directories(${library}Headers INTERFACE ${${library}_INCLUDE_DIRS})
endforeach()
