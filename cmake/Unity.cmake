# Batched compiles of our own targets. JUCE's module headers are most of what each of our files
# compiles (about 2.5 s of a 4 s compile); a generated file that includes several of a target's
# sources parses them once per batch instead of once per file, which cuts the CPU time of a build
# from scratch about three- to fourfold. The generated files name each source by its path relative
# to the generated file, so that ccache finds the same compile in every clone of the repository.
#
# tq_unity(<target>) compiles the target's .cpp files in batches of TQ_UNITY_BATCH.
# -DTQ_UNITY_BUILD=OFF compiles each file on its own (a change then recompiles only its file, and
# a file that does not include what it uses shows).
option(TQ_UNITY_BUILD "Compile our own sources in batches" ON)
set(TQ_UNITY_BATCH 8 CACHE STRING "Source files per batch of a batched compile")

function(tq_unity target)
    if(NOT TQ_UNITY_BUILD)
        return()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(batch_dir "${CMAKE_CURRENT_BINARY_DIR}/unity/${target}")
    set(batched)
    foreach(source IN LISTS sources)
        if(source MATCHES "\\.cpp$" AND NOT source MATCHES "^\\$<")
            get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${source_dir}")
            list(APPEND batched "${path}")
        endif()
    endforeach()
    list(LENGTH batched count)
    if(count LESS 2)
        return()
    endif()

    set(index 0)
    set(batch 0)
    set(content "")
    set(batch_files)
    foreach(path IN LISTS batched)
        file(RELATIVE_PATH relative "${batch_dir}" "${path}")
        string(APPEND content "#include \"${relative}\"\n")
        math(EXPR index "${index} + 1")
        math(EXPR in_batch "${index} % ${TQ_UNITY_BATCH}")
        if(in_batch EQUAL 0 OR index EQUAL count)
            set(batch_file "${batch_dir}/batch_${batch}.cpp")
            file(CONFIGURE OUTPUT "${batch_file}" CONTENT "${content}" @ONLY)
            list(APPEND batch_files "${batch_file}")
            math(EXPR batch "${batch} + 1")
            set(content "")
        endif()
    endforeach()
    set_source_files_properties(${batched} PROPERTIES HEADER_FILE_ONLY ON)
    target_sources(${target} PRIVATE ${batch_files})
    # A test fixture in an anonymous namespace is the base of GoogleTest's test class; GCC warns
    # about that in every file but the one compiled, which in a batch is all of them.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
endfunction()
