# The JUCE modules are compiled exactly once, into the static library tq_juce.
# Every other target (plug-in, tests, tools, benchmarks) links tq_juce_api, which
# carries tq_juce plus its include directories and definitions, so no target
# compiles JUCE sources again.

add_library(tq_juce STATIC)

target_link_libraries(tq_juce
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_audio_devices
        juce::juce_gui_extra
        juce::juce_osc
        juce::juce_cryptography
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS
        # Only JUCE itself: for our targets the build type sets the optimisation (a sanitizer
        # build lowers it, which JUCE's -O3 coming after would undo).
        juce::juce_recommended_config_flags)

target_compile_definitions(tq_juce
    PUBLIC
        JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_USE_MP3AUDIOFORMAT=0
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=1
        JUCE_LOAD_CURL_SYMBOLS_LAZILY=1
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_STRICT_REFCOUNTEDPOINTER=1
        JUCE_PLUGINHOST_VST3=1
        JUCE_PLUGINHOST_VST=0
        JUCE_PLUGINHOST_LADSPA=0
        JUCE_PLUGINHOST_LV2=0
        JUCE_JACK=0
        JUCE_ALSA=1)

# Hidden symbols: the plug-in libraries must export nothing but their entry points. Exported JUCE
# symbols (some of them GNU-unique, which even RTLD_LOCAL cannot keep apart) would bind to another
# JUCE copy loaded in the same host process, such as our own VST3 beside our VST2.
set_target_properties(tq_juce PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)

add_library(tq_juce_api INTERFACE)
target_link_libraries(tq_juce_api INTERFACE tq_juce)
target_include_directories(tq_juce_api SYSTEM INTERFACE
    $<TARGET_PROPERTY:tq_juce,INCLUDE_DIRECTORIES>)
target_compile_definitions(tq_juce_api INTERFACE
    $<TARGET_PROPERTY:tq_juce,COMPILE_DEFINITIONS>)

# JUCE's own network code asks libcurl for a value through a name newer libcurl marks as
# deprecated: a warning about JUCE's source, not ours, kept out of the build's output.
set_source_files_properties("${TQ_JUCE_MODULES_DIR}/juce_core/juce_core.cpp"
    TARGET_DIRECTORY tq_juce PROPERTIES COMPILE_OPTIONS -Wno-deprecated-declarations)
