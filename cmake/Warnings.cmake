# Warnings for our own code only (JUCE is included as a system library).
add_library(tq_warnings INTERFACE)
target_compile_options(tq_warnings INTERFACE
    -Wall -Wextra -Wshadow=local -Wnon-virtual-dtor -Woverloaded-virtual
    -Wno-unused-parameter -Wno-missing-field-initializers
    # GCC 12 takes the iterator that JUCE's ListenerList links into the list for the length of a
    # call (and unlinks in its destructor) for a dangling pointer, at every listener call.
    -Wno-dangling-pointer)

# TQ_WARNINGS_AS_ERRORS (CI turns it on) makes every warning in our own code an error, so that
# a new one fails the build instead of scrolling past. Off by default: another compiler version
# may warn where this one does not, and that must not stop a user's build.
option(TQ_WARNINGS_AS_ERRORS "Treat warnings in our own code as errors" OFF)
if(TQ_WARNINGS_AS_ERRORS)
    target_compile_options(tq_warnings INTERFACE -Werror)
endif()
