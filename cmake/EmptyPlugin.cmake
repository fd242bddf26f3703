# tq_add_empty_plugin(): the empty JUCE instrument that benchmarks and the test host measure the
# plug-in against, built like the product's VST3 (same JUCE library, warnings, definitions and
# export map). Test and benchmark use only; defined once however many folders ask for it.
function(tq_add_empty_plugin)
    if(TARGET TonquillEmpty_VST3 OR NOT TQ_BUILD_PLUGIN)
        return()
    endif()
    juce_add_plugin(TonquillEmpty
        PRODUCT_NAME "Tonquill-Empty"
        COMPANY_NAME "Quorlane"
        VERSION 2.1.0
        IS_SYNTH TRUE
        NEEDS_MIDI_INPUT TRUE
        NEEDS_MIDI_OUTPUT TRUE
        IS_MIDI_EFFECT FALSE
        VST3_CATEGORIES Instrument Synth
        PLUGIN_MANUFACTURER_CODE Qrln
        PLUGIN_CODE TqEm
        FORMATS VST3
        COPY_PLUGIN_AFTER_BUILD FALSE)
    target_sources(TonquillEmpty PRIVATE "${PROJECT_SOURCE_DIR}/tests/support/empty_plugin/EmptyInstrument.cpp")
    target_link_libraries(TonquillEmpty PUBLIC tq_juce_api PRIVATE tq_warnings)
    target_compile_definitions(TonquillEmpty PUBLIC JUCE_VST3_EMULATE_MIDI_CC_WITH_PARAMETERS=1)
    set(map_file "${PROJECT_SOURCE_DIR}/src/plugin/exports_vst3.map")
    target_link_options(TonquillEmpty_VST3 PRIVATE "LINKER:--version-script=${map_file}")
    set_property(TARGET TonquillEmpty_VST3 APPEND PROPERTY LINK_DEPENDS "${map_file}")
endfunction()
