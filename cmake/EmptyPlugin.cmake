# tq_add_empty_plugin(): the empty JUCE instruments that benchmarks and the test host measure the
# plug-in against, built like the product's VST3 (same JUCE library, warnings, definitions and
# export map): TonquillEmpty with no parameters of its own, and TonquillEmptyParams with as many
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
        FORMATS VST3
        COPY_PLUGIN_AFTER_BUILD FALSE)
    target_sources(${target} PRIVATE "${PROJECT_SOURCE_DIR}/tests/support/empty_plugin/EmptyInstrument.cpp")
    target_link_libraries(${target} PUBLIC tq_juce_api PRIVATE tq_warnings)
    target_compile_definitions(${target} PUBLIC JUCE_VST3_EMULATE_MIDI_CC_WITH_PARAMETERS=1
        PRIVATE TQ_EMPTY_PARAMETERS=${parameters})
    set(map_file "${PROJECT_SOURCE_DIR}/src/plugin/exports_vst3.map")
    target_link_options(${target}_VST3 PRIVATE "LINKER:--version-script=${map_file}")
    set_property(TARGET ${target}_VST3 APPEND PROPERTY LINK_DEPENDS "${map_file}")
endfunction()

function(tq_add_empty_plugin)
    if(TARGET TonquillEmpty_VST3 OR NOT TQ_BUILD_PLUGIN)
        return()
    endif()
    tq_add_one_empty_plugin(TonquillEmpty "Tonquill-Empty" TqEm 0)
    tq_add_one_empty_plugin(TonquillEmptyParams "Tonquill-Empty-Params" TqEp ${TQ_EMPTY_HOST_PARAMETERS})
endfunction()
