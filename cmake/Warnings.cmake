# Warnings for every target of the project (third-party headers come in as system includes).
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
                    -Wcast-align -Wunused -Woverloaded-virtual -Wnull-dereference
                    -Wimplicit-fallthrough)
option(TANDREL_WERROR "Treat warnings as errors" OFF)
if(TANDREL_WERROR)
  add_compile_options(-Werror)
endif()
