# Warnings are errors on our own code only; third-party headers come in as SYSTEM.
function(shoal_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  target_include_directories(${target} PUBLIC "${SHOAL_ROOT}")
endfunction()
