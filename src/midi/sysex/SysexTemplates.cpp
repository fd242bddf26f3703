/*
 * Gathers pointers to the constant templates into one list that diagnostics and tests can walk.
 * The templates are inline constexpr objects in the header, so the pointers refer to the same
 * objects every translation unit uses, and no bytes are copied. The list is kept by hand: a
 * template added to the header must be added here too, at its place in the declaration order.
 */
#include "midi/sysex/SysexTemplates.h"

namespace qvr_midi
{

const std::vector<const Sysex_Template*>& all_sysex_templates()
{
    // Built on the first call, which C++ makes thread-safe for a local static; later calls return
    // the same vector.
    static const std::vector<const Sysex_Template*> list{&cmd_fetch_current_patch,
                                                         &cmd_fetch_current_multi,
                                                         &cmd_fetch_patch,
                                                         &cmd_fetch_multi,
                                                         &cmd_fetch_wavetable_header,
                                                         &cmd_fetch_wavetable_block,
                                                         &cmd_current_patch_dump,
                                                         &cmd_current_multi_dump,
                                                         &cmd_patch_dump,
                                                         &cmd_multi_dump,
                                                         &cmd_patch_dump_pattern,
                                                         &cmd_multi_dump_pattern,
                                                         &cmd_wavetable_header,
                                                         &cmd_wavetable_block,
                                                         &identity_request,
                                                         &identity_reply_vire,
                                                         &identity_reply_zurezu,
                                                         &mts_dump_request,
                                                         &mts_dump_prefix,
                                                         &mts_dump_header,
                                                         &boot_start_a,
                                                         &boot_start_b};
    return list;
}

} // namespace qvr_midi
