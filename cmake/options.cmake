# Compiler settings for the project's own targets: every target links hx_options.
add_library(hx_options INTERFACE)
target_include_directories(hx_options INTERFACE "${CMAKE_SOURCE_DIR}")

if(MSVC)
  target_compile_options(hx_options INTERFACE /W4 /utf-8 /permissive- /Zc:__cplusplus)
else()
  target_compile_options(hx_options INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
endif()

if(WIN32)
  target_compile_definitions(hx_options INTERFACE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
                                                  _WIN32_WINNT=0x0A00 WINVER=0x0A00)
  if(MINGW)
    # One file per program: no runtime DLLs travel with it.
    target_link_options(hx_options INTERFACE -static -static-libgcc -static-libstdc++)
  endif()
endif()

if(HALVEXA_SANITIZE)
  target_compile_options(hx_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                              -fno-sanitize-recover=undefined)
  target_link_options(hx_options INTERFACE -fsanitize=address,undefined)
endif()
