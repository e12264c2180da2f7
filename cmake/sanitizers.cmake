if(ZK_SANITIZE)
  # Not the dynamic type check: the executable exports its symbols, so a library's own inline
  # standard templates (the web engine's script runtime releasing its shared pointers) run through
  # the executable's instrumented copies, which then judge that library's objects by types they
  # cannot see and stop the process on sound code.
  set(_zk_san -fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=undefined
              -fno-omit-frame-pointer)
  add_compile_options(${_zk_san})
  # Optimised a little: the tests run the real client and simulator many times, and unoptimised
  # sanitized code spends twice the processor on it, which a loaded machine turns into timeouts.
  # GCC at -O1 warns of uninitialised values inside the standard library's templates that the
  # sanitizers' instrumentation makes it unable to follow; those warnings say nothing of ours.
  add_compile_options(-O1 $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
  add_link_options(-fsanitize=address,undefined)
  # Sanitized executables link at a fixed address: as position-independent executables, the
  # sanitizers' metadata costs millions of relative relocations, and every test process would
  # spend most of its start in the loader applying them.
  add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
  # Every test program carries the whole program's debug information; compressed it takes a
  # fraction of the disk, and the sanitizers' reports still get their file and line.
  add_link_options(-Wl,--compress-debug-sections=zlib)
endif()
if(ZK_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "The fuzz tree needs clang (libFuzzer)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
