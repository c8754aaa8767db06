# cmake -DROOT=<source root> -P check_includes.cmake
# - a module's internal/ headers are included from that module only;
# - game/ sees no backend: no SDL, GL, Bullet, OpenAL or SQLite header;
# - no public platform header shows Bullet, OpenAL or SQLite.
set(faults "")
file(GLOB_RECURSE sources RELATIVE ${ROOT}
     ${ROOT}/platform/*.h ${ROOT}/platform/*.cpp ${ROOT}/game/*.h ${ROOT}/game/*.cpp
     ${ROOT}/apps/*.h ${ROOT}/apps/*.cpp ${ROOT}/tests/*.h ${ROOT}/tests/*.cpp
     ${ROOT}/bench/*.h ${ROOT}/bench/*.cpp ${ROOT}/tools/*.h ${ROOT}/tools/*.cpp)
foreach(f ${sources})
  file(STRINGS ${ROOT}/${f} includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${includes})
    if(line MATCHES "platform/([a-z_]+)/internal/")
      set(module ${CMAKE_MATCH_1})
      if(NOT f MATCHES "^platform/${module}/")
        list(APPEND faults "${f}: reaches into platform/${module}/internal: ${line}")
      endif()
    endif()
    if(f MATCHES "^game/" AND line MATCHES "<(SDL|GL/|epoxy/|bt|BulletCollision|BulletDynamics|LinearMath|AL/|sqlite3)")
      list(APPEND faults "${f}: game code sees a backend: ${line}")
    endif()
    if(f MATCHES "^platform/[a-z_]+/[^/]+\\.h$" AND line MATCHES "<(bt|BulletCollision|BulletDynamics|LinearMath|AL/|sqlite3)")
      list(APPEND faults "${f}: a public header shows a backend: ${line}")
    endif()
  endforeach()
endforeach()
if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "${text}")
endif()
