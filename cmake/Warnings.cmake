# Warnings for our own code only (JUCE is included as a system library).
add_library(tq_warnings INTERFACE)
target_compile_options(tq_warnings INTERFACE
    -Wall -Wextra -Wshadow=local -Wnon-virtual-dtor -Woverloaded-virtual
    -Wno-unused-parameter -Wno-missing-field-initializers)
