# Our own checks turn warnings into errors (the test command sets BOOMCOUNT_WERROR=ON); a user's
# build with a newer or older compiler only warns.
option(BOOMCOUNT_WERROR "Treat compiler warnings as errors" OFF)

function(boom_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                           -Wnon-virtual-dtor -Wold-style-cast)
  if(BOOMCOUNT_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
