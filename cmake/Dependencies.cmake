# Every dependency comes from a Debian package (scripts/setup installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(GLES2 REQUIRED IMPORTED_TARGET glesv2)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(TURBOJPEG REQUIRED IMPORTED_TARGET libturbojpeg)
pkg_check_modules(TIFF REQUIRED IMPORTED_TARGET libtiff-4)
pkg_check_modules(TINYXML2 REQUIRED IMPORTED_TARGET tinyxml2)
pkg_check_modules(SIMDJSON REQUIRED IMPORTED_TARGET simdjson)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(ZSTD IMPORTED_TARGET libzstd)

add_library(sd_deps INTERFACE)
target_link_libraries(sd_deps INTERFACE
  PkgConfig::SDL2 PkgConfig::SDL2_MIXER PkgConfig::SDL2_TTF PkgConfig::EGL PkgConfig::GLES2
  PkgConfig::PNG PkgConfig::TURBOJPEG PkgConfig::TIFF PkgConfig::TINYXML2 PkgConfig::SIMDJSON
  PkgConfig::ZLIB Threads::Threads)
if(ZSTD_FOUND)
  target_link_libraries(sd_deps INTERFACE PkgConfig::ZSTD)
  target_compile_definitions(sd_deps INTERFACE SD_HAVE_ZSTD=1)
endif()
add_library(sd::deps ALIAS sd_deps)
