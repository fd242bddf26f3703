# JUCE comes from the system (Debian's juce-modules-source), but the build compiles a copy of the
# modules it uses, in the build folder, with the project's fixes applied: every
# third_party/juce-patches/*.patch, in name order, with `patch -p1` inside the modules folder. Each
# patch is one small fix whose header names the JUCE fault it mends and the test that shows it.
#
# The copy is made again (every file of it new, so that the build recompiles what includes them;
# ccache finds what did not change) whenever a patch, the set of patches or the system's JUCE
# changes. JUCE's package files are read from a copy that names the patched modules instead of the
# system's, so every JUCE target (tq_juce, the plug-in wrappers, binary data) compiles the copy.
# Paths in the build folder are relative to CCACHE_BASEDIR (scripts/env.sh): every clone shares
# its compiles.
#
# Sets TQ_JUCE_MODULES_DIR (the patched modules folder) and finds JUCE.

set(TQ_JUCE_VERSION 7.0.5)
# The modules that tq_juce and the plug-in wrappers compile, with everything they depend on.
set(TQ_JUCE_MODULES
    juce_audio_basics juce_audio_devices juce_audio_formats juce_audio_plugin_client
    juce_audio_processors juce_audio_utils juce_core juce_cryptography juce_data_structures
    juce_events juce_graphics juce_gui_basics juce_gui_extra juce_osc)
set(TQ_JUCE_PATCH_DIR "${PROJECT_SOURCE_DIR}/third_party/juce-patches")

find_path(TQ_JUCE_PACKAGE_DIR JUCEConfig.cmake
    PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/cmake /usr/lib/cmake /usr/local/lib/cmake
    PATH_SUFFIXES JUCE-${TQ_JUCE_VERSION}
    DOC "JUCE's installed package folder (JUCEConfig.cmake)")
if(NOT TQ_JUCE_PACKAGE_DIR)
    message(FATAL_ERROR "JUCE ${TQ_JUCE_VERSION} is not installed (Debian: juce-modules-source; scripts/deps.sh)")
endif()
find_program(TQ_PATCH_PROGRAM patch)
if(NOT TQ_PATCH_PROGRAM)
    message(FATAL_ERROR "GNU patch is needed to apply third_party/juce-patches (Debian: patch; scripts/deps.sh)")
endif()

file(READ "${TQ_JUCE_PACKAGE_DIR}/JUCEConfig.cmake" tq_juce_config)
if(NOT tq_juce_config MATCHES "set\\(JUCE_MODULES_DIR \"([^\"]+)\"")
    message(FATAL_ERROR "${TQ_JUCE_PACKAGE_DIR}/JUCEConfig.cmake does not name JUCE's modules folder")
endif()
set(tq_juce_source_dir "${CMAKE_MATCH_1}")

set(tq_juce_root "${CMAKE_BINARY_DIR}/juce")
set(TQ_JUCE_MODULES_DIR "${tq_juce_root}/modules")

# What the copy is made from: each source file (path, size, time) and each patch (name, content).
file(GLOB tq_juce_patches CONFIGURE_DEPENDS "${TQ_JUCE_PATCH_DIR}/*.patch")
list(SORT tq_juce_patches)
set(tq_juce_inputs "${TQ_JUCE_VERSION};${tq_juce_source_dir};${TQ_JUCE_MODULES}\n")
foreach(module IN LISTS TQ_JUCE_MODULES)
    if(NOT IS_DIRECTORY "${tq_juce_source_dir}/${module}")
        message(FATAL_ERROR "JUCE module ${module} is missing from ${tq_juce_source_dir}")
    endif()
    file(GLOB_RECURSE files "${tq_juce_source_dir}/${module}/*")
    list(SORT files)
    foreach(f IN LISTS files)
        file(SIZE "${f}" size)
        file(TIMESTAMP "${f}" time "%s" UTC)
        string(APPEND tq_juce_inputs "${f} ${size} ${time}\n")
    endforeach()
    # A new package of JUCE rewrites every module's header.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${tq_juce_source_dir}/${module}/${module}.h")
endforeach()
foreach(p IN LISTS tq_juce_patches)
    file(SHA256 "${p}" hash)
    get_filename_component(name "${p}" NAME)
    string(APPEND tq_juce_inputs "${name} ${hash}\n")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${p}")
endforeach()
string(SHA256 tq_juce_stamp "${tq_juce_inputs}")

set(tq_juce_stamp_file "${tq_juce_root}/patched.stamp")
set(tq_juce_old_stamp "")
if(EXISTS "${tq_juce_stamp_file}" AND IS_DIRECTORY "${TQ_JUCE_MODULES_DIR}")
    file(READ "${tq_juce_stamp_file}" tq_juce_old_stamp)
endif()

if(NOT tq_juce_old_stamp STREQUAL tq_juce_stamp)
    list(LENGTH tq_juce_patches count)
    message(STATUS "JUCE ${TQ_JUCE_VERSION}: copying ${tq_juce_source_dir} and applying ${count} patches")
    set(staging "${tq_juce_root}/modules.new")
    file(REMOVE_RECURSE "${staging}" "${tq_juce_stamp_file}")
    file(MAKE_DIRECTORY "${staging}")
    # cp without -p: every file of the copy is newer than any object compiled from an earlier copy.
    foreach(module IN LISTS TQ_JUCE_MODULES)
        execute_process(COMMAND cp -R "${tq_juce_source_dir}/${module}" "${staging}/"
                        RESULT_VARIABLE result ERROR_VARIABLE error)
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "Could not copy JUCE module ${module}: ${error}")
        endif()
    endforeach()
    execute_process(COMMAND chmod -R u+w "${staging}")
    foreach(p IN LISTS tq_juce_patches)
        execute_process(COMMAND "${TQ_PATCH_PROGRAM}" -p1 --forward --batch --no-backup-if-mismatch
                                -r - -d "${staging}" -i "${p}"
                        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "The JUCE patch ${p} does not apply to ${tq_juce_source_dir}:\n${output}")
        endif()
    endforeach()
    file(REMOVE_RECURSE "${TQ_JUCE_MODULES_DIR}")
    file(RENAME "${staging}" "${TQ_JUCE_MODULES_DIR}")
    file(WRITE "${tq_juce_stamp_file}" "${tq_juce_stamp}")
endif()

# JUCE's package files, naming the copy: its modules folder and only the modules copied.
file(GLOB package_files "${TQ_JUCE_PACKAGE_DIR}/*")
list(FILTER package_files EXCLUDE REGEX "/JUCEConfig\\.cmake$")
file(COPY ${package_files} DESTINATION "${tq_juce_root}/package")
string(REPLACE "${tq_juce_source_dir}" "${TQ_JUCE_MODULES_DIR}" tq_juce_config "${tq_juce_config}")
string(REPLACE ";" "\n    " module_lines "${TQ_JUCE_MODULES}")
string(REGEX REPLACE "\nset\\(_juce_modules[^)]*\\)" "\nset(_juce_modules\n    ${module_lines})"
       tq_juce_config "${tq_juce_config}")
set(config_file "${tq_juce_root}/package/JUCEConfig.cmake")
set(written "")
if(EXISTS "${config_file}")
    file(READ "${config_file}" written)
endif()
if(NOT written STREQUAL tq_juce_config)
    file(WRITE "${config_file}" "${tq_juce_config}")
endif()

set(JUCE_DIR "${tq_juce_root}/package" CACHE PATH "JUCE's package files (the patched copy)" FORCE)
find_package(JUCE ${TQ_JUCE_VERSION} EXACT CONFIG REQUIRED PATHS "${tq_juce_root}/package" NO_DEFAULT_PATH)
