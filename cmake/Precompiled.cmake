# Precompiled headers: the standard library, fmt and glm for every library, plus GoogleTest and GoogleMock
# for every test program. Each set is compiled once, in a target of its own, and reused by the others, so
# a clean build parses these headers twice instead of once per source file. Only outside headers go in:
# a change to our own headers never rebuilds the set.
# ccache does not cache a source that uses a precompiled header: where it is the launcher, it is the faster
# of the two and the sets are off by default.
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  set(pch_default OFF)
else()
  set(pch_default ON)
endif()
option(STEALTH_PCH "Precompile the outside headers" ${pch_default})

set(STEALTH_PCH_HEADERS
  <algorithm> <array> <cmath> <cstdint> <cstdio> <cstring> <filesystem> <fstream> <functional> <map>
  <memory> <optional> <string> <string_view> <unordered_map> <variant> <vector>
  <fmt/format.h> <glm/glm.hpp> <glm/gtc/quaternion.hpp>)

if(NOT STEALTH_PCH)
  function(stealth_precompiled target set)
  endfunction()
  return()
endif()

add_library(stealth_pch_library OBJECT ${PROJECT_SOURCE_DIR}/cmake/Precompiled.cpp)
target_link_libraries(stealth_pch_library PRIVATE fmt::fmt glm::glm)
target_precompile_headers(stealth_pch_library PRIVATE ${STEALTH_PCH_HEADERS})

if(STEALTH_TESTS)
  add_library(stealth_pch_test OBJECT ${PROJECT_SOURCE_DIR}/cmake/Precompiled.cpp)
  target_link_libraries(stealth_pch_test PRIVATE fmt::fmt glm::glm GTest::gtest GTest::gmock)
  target_precompile_headers(stealth_pch_test PRIVATE ${STEALTH_PCH_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)
endif()

# Gives `target` the shared set: `library` or `test`.
function(stealth_precompiled target set)
  target_precompile_headers(${target} REUSE_FROM stealth_pch_${set})
endfunction()
