# Warnings are on for our own code only; third-party headers come in as SYSTEM. They become
# errors only when asked (the presets and CI do): a user's or a packager's plain build must not
# fail on a new compiler's new false positive.
option(SHOAL_WERROR "Treat compiler warnings on our own code as errors" OFF)

function(shoal_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra $<$<BOOL:${SHOAL_WERROR}>:-Werror>)
  target_include_directories(${target} PUBLIC "${SHOAL_ROOT}")
endfunction()
