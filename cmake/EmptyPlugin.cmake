# tq_add_empty_plugin(): the empty JUCE instruments that benchmarks and the test host measure the
# plug-in against, built like the product's VST3 and VST2 (same JUCE library, warnings, definitions
# and export maps): TonquillEmpty with no parameters of its own, and TonquillEmptyParams with as many
# host parameters as the product shows hosts (TQ_EMPTY_HOST_PARAMETERS), each a plain float.
# Test and benchmark use only; defined once however many folders ask for it.
set(TQ_EMPTY_HOST_PARAMETERS 319 CACHE STRING "Host parameters of the empty instrument of the product's size")

function(tq_add_one_empty_plugin target product code parameters)
    juce_add_plugin(${target}
        PRODUCT_NAME "${product}"
        COMPANY_NAME "Quorlane"
        VERSION 2.1.0
        IS_SYNTH TRUE
        NEEDS_MIDI_INPUT TRUE
        NEEDS_MIDI_OUTPUT TRUE
        IS_MIDI_EFFECT FALSE
        VST3_CATEGORIES Instrument Synth
        PLUGIN_MANUFACTURER_CODE Qrln
        PLUGIN_CODE ${code}
        VST2_CATEGORY kPlugCategSynth
        FORMATS VST3 VST
        COPY_PLUGIN_AFTER_BUILD FALSE)
    target_sources(${target} PRIVATE "${PROJECT_SOURCE_DIR}/tests/support/empty_plugin/EmptyInstrument.cpp")
    target_link_libraries(${target} PUBLIC tq_juce_api PRIVATE tq_warnings)
    target_compile_definitions(${target} PUBLIC JUCE_VST3_EMULATE_MIDI_CC_WITH_PARAMETERS=1
        PRIVATE TQ_EMPTY_PARAMETERS=${parameters})
    foreach(format_and_map VST3:exports_vst3.map VST:exports_vst2.map)
        string(REPLACE ":" ";" parts "${format_and_map}")
        list(GET parts 0 format)
        list(GET parts 1 map)
        set(map_file "${PROJECT_SOURCE_DIR}/src/plugin/${map}")
        target_link_options(${target}_${format} PRIVATE "LINKER:--version-script=${map_file}")
        set_property(TARGET ${target}_${format} APPEND PROPERTY LINK_DEPENDS "${map_file}")
    endforeach()
    # The VST2 is a plain shared library named after the product, as ours; fst-dev marks its
    # guessed constants with #warning and deprecation attributes.
    set_target_properties(${target}_VST PROPERTIES PREFIX "")
    target_compile_options(${target}_VST PRIVATE -Wno-cpp -Wno-deprecated-declarations)
endfunction()

function(tq_add_empty_plugin)
    if(TARGET TonquillEmpty_VST3 OR NOT TQ_BUILD_PLUGIN)
        return()
    endif()
    tq_add_one_empty_plugin(TonquillEmpty "Tonquill-Empty" TqEm 0)
    tq_add_one_empty_plugin(TonquillEmptyParams "Tonquill-Empty-Params" TqEp ${TQ_EMPTY_HOST_PARAMETERS})
endfunction()
