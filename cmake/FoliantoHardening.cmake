# Hardening of the optimised builds, as Debian builds its packages: checked
# buffer functions, a stack protector, position-independent executables and
# a read-only relocation table bound at start-up. The flags are added to what
# a build already has; the sanitizer and fuzzing builds get none of them,
# because _FORTIFY_SOURCE hides accesses from AddressSanitizer, and a build
# without optimisation cannot fortify.
option(FOLIANTO_HARDENING "Build the optimised programs with Debian's hardening flags" ON)

set(folianto_optimised_types Release RelWithDebInfo MinSizeRel)
if(FOLIANTO_HARDENING AND NOT FOLIANTO_SANITIZE AND NOT FOLIANTO_FUZZ
   AND CMAKE_BUILD_TYPE IN_LIST folianto_optimised_types)
  # -U first: a _FORTIFY_SOURCE from CXXFLAGS must not become a redefinition
  # warning, which the warnings-as-errors rule would turn into a failed build.
  add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2 -fstack-protector-strong
    -fstack-clash-protection)
  add_link_options(LINKER:-z,relro LINKER:-z,now)
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  message(STATUS "Hardening flags: on")
endif()
