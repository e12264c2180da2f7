# zk_warnings(target): the project's warning level for our own code.
function(zk_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(ZK_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
