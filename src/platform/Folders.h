#pragma once

#include <juce_core/juce_core.h>

namespace qvr_platform
{

/** The folders the system reads and writes. On Windows these are the shell's folders; here they
    come from JUCE's special locations. Every root can be moved below one directory, either by
    set_data_root() (tests in this process) or by the environment variable TONQUILL_DATA_ROOT
    (a plug-in binary loaded by a test host), so that tests never touch the user's files. */
struct Folders
{
    /** The user's Documents folder. */
    static juce::File documents();

    /** The maker's folder below Documents ("Quorlane"): log, reports, exports. Not created here. */
    static juce::File maker_folder();

    /** The user's application-data folder (property stores live below it). */
    static juce::File app_data();

    /** The application-data folder shared by all users (read-only fall-backs). */
    static juce::File common_app_data();

    /** The folder of installed program files (skins). */
    static juce::File program_files();

    /** Moves every root below `root` (Documents, AppData, CommonAppData, Program Files);
        an empty File restores the real locations. */
    static void set_data_root(const juce::File& root);

    /** The maker's folder name. */
    static constexpr const char* maker_name = "Quorlane";
};

} // namespace qvr_platform
