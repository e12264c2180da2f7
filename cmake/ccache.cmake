# ccache with the source root as base directory, so that a fresh clone in another folder
# (as CI makes) still hits the cache.
find_program(ZK_CCACHE ccache)
if(ZK_CCACHE)
  set(_zk_launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1
                   CCACHE_SLOPPINESS=pch_defines,time_macros ${ZK_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${_zk_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_zk_launcher})
endif()
