# Every library the layers use, gathered behind one interface target.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(CURL REQUIRED)
find_package(tinyxml2 CONFIG REQUIRED)
# Tile maps: a fast in-memory parse, level files being the largest XML the game reads.
find_package(pugixml CONFIG REQUIRED)
pkg_check_modules(JANSSON REQUIRED IMPORTED_TARGET jansson)
pkg_check_modules(RAPIDJSON REQUIRED RapidJSON)
pkg_check_modules(ZSTD REQUIRED IMPORTED_TARGET libzstd)
# Tile layers packed with zlib or gzip: inflated whole, their unpacked size being known.
pkg_check_modules(DEFLATE REQUIRED IMPORTED_TARGET libdeflate)
# Drawing: Cairo image surfaces, text through Cairo's FreeType support.
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo cairo-ft freetype2)
# Unicode character properties (which characters a display name may keep).
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc)
# The desktop host's window.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)

find_path(CHIPMUNK_INCLUDE_DIR chipmunk/chipmunk.h REQUIRED)
find_library(CHIPMUNK_LIBRARY chipmunk REQUIRED)

find_package(JNI REQUIRED)

add_library(pc_deps INTERFACE)
target_include_directories(pc_deps SYSTEM INTERFACE ${CHIPMUNK_INCLUDE_DIR} ${RAPIDJSON_INCLUDE_DIRS}
                                                   ${JNI_INCLUDE_DIRS})
target_link_libraries(pc_deps INTERFACE ${CHIPMUNK_LIBRARY} tinyxml2::tinyxml2 pugixml::static PkgConfig::JANSSON PkgConfig::ZSTD PkgConfig::DEFLATE
                                        PkgConfig::ICU                                         ZLIB::ZLIB PNG::PNG CURL::libcurl PkgConfig::CAIRO Threads::Threads
                                        ${JAVA_JVM_LIBRARY} m)
get_filename_component(PC_JVM_LIBRARY_DIR ${JAVA_JVM_LIBRARY} DIRECTORY)
set(CMAKE_BUILD_RPATH ${PC_JVM_LIBRARY_DIR})
set(CMAKE_INSTALL_RPATH ${PC_JVM_LIBRARY_DIR})
