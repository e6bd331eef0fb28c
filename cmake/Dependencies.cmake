# Debian's packages; none of them is downloaded at build time.
find_package(PkgConfig REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(fmt REQUIRED)
find_package(glm REQUIRED)
find_package(CLI11 REQUIRED)
find_package(CURL REQUIRED)
find_package(Threads REQUIRED)

# Bullet ships no CMake target: wrap its include and library variables.
find_package(Bullet REQUIRED)
add_library(stealth_bullet INTERFACE)
target_include_directories(stealth_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(stealth_bullet INTERFACE ${BULLET_LIBRARIES})

# Recast/Detour ships no CMake files on Debian.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIBRARY Recast REQUIRED)
find_library(DETOUR_LIBRARY Detour REQUIRED)
find_library(DETOUR_CROWD_LIBRARY DetourCrowd REQUIRED)
add_library(stealth_recast INTERFACE)
target_include_directories(stealth_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(stealth_recast INTERFACE ${DETOUR_CROWD_LIBRARY} ${DETOUR_LIBRARY} ${RECAST_LIBRARY})

find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
add_library(stealth_stb INTERFACE)
target_include_directories(stealth_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})

if(STEALTH_TESTS)
  find_package(GTest REQUIRED)
endif()
if(STEALTH_BENCH)
  find_package(benchmark REQUIRED)
endif()

# The windowed front end: SDL2 window and input, GL functions through libepoxy, Dear ImGui with its SDL2
# and OpenGL 3 back ends (Debian builds them into libimgui; its font baking and the PNG writer come from
# Debian's libstb).
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
find_path(IMGUI_INCLUDE_DIR imgui.h PATH_SUFFIXES imgui REQUIRED)
find_library(IMGUI_LIBRARY imgui REQUIRED)
find_library(STB_LIBRARY stb REQUIRED)
add_library(stealth_imgui INTERFACE)
target_include_directories(stealth_imgui SYSTEM INTERFACE ${IMGUI_INCLUDE_DIR} ${IMGUI_INCLUDE_DIR}/backends)
target_link_libraries(stealth_imgui INTERFACE ${IMGUI_LIBRARY} ${STB_LIBRARY} PkgConfig::SDL2 ${CMAKE_DL_LIBS})
