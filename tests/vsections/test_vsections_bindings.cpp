// Every control of the sections is bound to the parameter its section names, is built as the
// kind with the range the parameter table gives it, and moving it sends that parameter's
// controller, which lands in the instrument's patch at the parameter's byte; a controller
// turned on the instrument moves the control back. Expected kinds, ranges, MIDI numbers and
// bytes are the parameter table's (grid values show as a slider with its value list, menus as
// button rows, two-state buttons as toggles).
#include "VSectionsSupport.h"

#include "editor/VireMods.h"
#include "params/Parameter.h"
#include "pages/Section_Widgets.h"
#include "params/Parameters.h"

#include <gtest/gtest.h>

using namespace tq_vsections;
using tq_window::Window_Rig;

namespace
{
// One expected binding, used by check_rows(). The text fields are compared with what kind_of(),
// range_of() and received_controllers() return, so they must follow those functions' wording
// exactly. An empty range skips the range check, as for the matrix destinations, whose number of
// entries is not fixed here.
struct Row
{
    const char* section; ///< the section's name
    const char* path;    ///< the parameter's full path
    const char* kind;    ///< rotary, linear, toggle, combo, buttons
    const char* range;   ///< the control's range ("buttons": the number of buttons)
    const char* wire;    ///< "cc N" or "nrpn M:L"; empty: the parameter sends nothing
    // An index into the simulator's edit patch. With -1 the controller is still checked, but no
    // byte is compared.
    int offset;          ///< the patch byte the controller sets, -1 none
};

// Vire mode, the single patch's page.
const Row vire_rows[] = {
    {"Osc", "/osc0/drift", "rotary", "0..127", "nrpn 0:10", 42},
    {"Osc", "/osc0/noiselpf", "rotary", "0..127", "nrpn 0:11", 43},
    {"Osc", "/osc0/noisehpf", "rotary", "0..127", "nrpn 0:12", 44},
    {"Osc", "/osc0/diverge", "rotary", "0..127", "nrpn 0:9", 41},
    {"Osc", "/osc0/keysync", "toggle", "0..1", "nrpn 0:13", 45},
    {"Osc", "/osc0/tuning", "linear", "0..16", "nrpn 25:6", 352},
    {"Mixer", "/mixer/osc1", "linear", "0..255", "cc 23", 109},
    {"Mixer", "/mixer/osc2", "linear", "0..255", "cc 24", 111},
    {"Mixer", "/mixer/osc3", "linear", "0..255", "cc 25", 113},
    {"Mixer", "/mixer/ring", "linear", "0..255", "cc 26", 115},
    {"Mixer", "/mixer/noise", "linear", "0..255", "cc 27", 117},
    {"Mixer", "/mixer/patch", "linear", "0..127", "nrpn 0:41", 119},
    {"Mixer", "/mixer/gain", "linear", "0..127", "nrpn 0:42", 120},
    {"Mixer", "/mixer/fxdry", "linear", "0..127", "nrpn 0:43", 121},
    {"Mixer", "/mixer/fxwet", "linear", "0..127", "nrpn 0:44", 122},
    {"LFO 1", "/lfo1/range", "buttons", "3", "nrpn 0:68", 169},
    {"LFO 1", "/lfo1/rate", "rotary", "0..255", "cc 30", 170},
    {"LFO 1", "/lfo1/syncrate", "linear", "0..34", "cc 81", 172},
    {"LFO 1", "/lfo1/wave", "buttons", "4", "nrpn 0:69", 173},
    {"LFO 1", "/lfo1/phase", "rotary", "0..127", "nrpn 0:70", 174},
    {"LFO 1", "/lfo1/slew", "rotary", "0..127", "nrpn 0:71", 175},
    {"LFO 1", "/lfo1/fadetime", "rotary", "0..127", "cc 82", 176},
    {"LFO 1", "/lfo1/fadetype", "combo", "0..3", "nrpn 0:72", 177},
    {"LFO 1", "/lfo1/fade", "toggle", "0..1", "nrpn 0:73", 178},
    {"LFO 1", "/lfo1/trigger", "toggle", "0..1", "nrpn 0:74", 179},
    {"LFO 1", "/lfo1/repeats", "rotary", "0..127", "nrpn 0:75", 180},
    {"LFO 1", "/lfo1/common", "toggle", "0..1", "nrpn 0:76", 181},
    {"LFO 2", "/lfo2/range", "buttons", "3", "cc 83", 183},
    {"LFO 2", "/lfo2/rate", "rotary", "0..255", "cc 31", 184},
    {"LFO 2", "/lfo2/syncrate", "linear", "0..34", "cc 84", 186},
    {"LFO 2", "/lfo2/wave", "buttons", "4", "nrpn 0:78", 187},
    {"LFO 2", "/lfo2/phase", "rotary", "0..127", "nrpn 0:79", 188},
    {"LFO 2", "/lfo2/slew", "rotary", "0..127", "nrpn 0:80", 189},
    {"LFO 2", "/lfo2/fadetime", "rotary", "0..127", "cc 85", 190},
    {"LFO 2", "/lfo2/fadetype", "combo", "0..3", "nrpn 0:81", 191},
    {"LFO 2", "/lfo2/fade", "toggle", "0..1", "nrpn 0:82", 192},
    {"LFO 2", "/lfo2/trigger", "toggle", "0..1", "nrpn 0:83", 193},
    {"LFO 2", "/lfo2/repeats", "rotary", "0..127", "nrpn 0:84", 194},
    {"LFO 2", "/lfo2/common", "toggle", "0..1", "nrpn 0:85", 195},
    {"LFO 3", "/lfo3/wave", "buttons", "4", "nrpn 25:0", 346},
    {"LFO 3", "/lfo3/rate", "rotary", "0..127", "nrpn 25:1", 347},
    {"LFO 3", "/lfo3/syncrate", "linear", "0..35", "nrpn 25:2", 348},
    {"LFO 3", "/lfo3/phase", "rotary", "0..127", "nrpn 25:38", 384},
    {"LFO 3", "/lfo3/slew", "rotary", "0..127", "nrpn 25:39", 385},
    {"LFO 3", "/lfo3/fadetime", "rotary", "0..127", "nrpn 25:40", 386},
    {"LFO 4", "/lfo4/wave", "buttons", "4", "nrpn 25:3", 349},
    {"LFO 4", "/lfo4/rate", "rotary", "0..127", "nrpn 25:4", 350},
    {"LFO 4", "/lfo4/syncrate", "linear", "0..35", "nrpn 25:5", 351},
    {"LFO 4", "/lfo4/phase", "rotary", "0..127", "nrpn 25:41", 387},
    {"LFO 4", "/lfo4/slew", "rotary", "0..127", "nrpn 25:42", 388},
    {"LFO 4", "/lfo4/fadetime", "rotary", "0..127", "nrpn 25:43", 389},
    {"Voice", "/voice/mode", "combo", "0..4", "nrpn 0:2", 32},
    {"Voice", "/voice/unison", "combo", "0..4", "nrpn 0:3", 33},
    {"Voice", "/voice/detune", "rotary", "0..127", "nrpn 0:4", 34},
    {"Voice", "/voice/spread", "rotary", "0..127", "nrpn 0:5", 35},
    {"Voice", "/voice/octave", "rotary", "-3..3", "nrpn 0:6", 36},
    {"Voice", "/voice/glide", "rotary", "0..127", "cc 5", 37},
    {"Voice", "/voice/preglide", "rotary", "-12..12", "nrpn 0:7", 38},
    {"Voice", "/voice/glideon", "toggle", "0..1", "cc 35", 39},
    {"Voice", "/voice/pan", "rotary", "-64..63", "nrpn 0:51", 140},
    {"Voice", "/voice/spreadmode", "combo", "0..3", "nrpn 0:52", 141},
    {"Arp", "/arp/syncrate", "linear", "0..18", "nrpn 0:116", 237},
    {"Arp", "/arp/type", "linear", "0..7", "nrpn 0:117", 238},
    {"Arp", "/arp/rhythm", "rotary", "1..33", "nrpn 0:118", 239},
    {"Arp", "/arp/octave", "rotary", "1..6", "nrpn 0:119", 240},
    {"Arp", "/arp/gate", "rotary", "0..127", "cc 116", 241},
    {"Arp", "/arp/swing", "rotary", "20..80", "nrpn 0:120", 242},
    {"Arp", "/arp/on", "toggle", "0..1", "nrpn 0:121", 243},
    {"Arp", "/arp/keylatch", "toggle", "0..1", "nrpn 0:122", 244},
    {"Arp", "/arp/keysync", "toggle", "0..1", "nrpn 0:123", 245},
    {"Arp", "/arp/chance", "rotary", "10..100", "nrpn 25:33", 379},
    {"Chorus", "/fx/chorus/level", "rotary", "0..127", "cc 105", 227},
    {"Chorus", "/fx/chorus/type", "buttons", "3", "nrpn 0:111", 228},
    {"Chorus", "/fx/chorus/rate", "rotary", "0..127", "cc 118", 229},
    {"Chorus", "/fx/chorus/moddepth", "rotary", "0..127", "nrpn 0:112", 230},
    {"Chorus", "/fx/chorus/feedback", "rotary", "-64..63", "cc 107", 231},
    {"Chorus", "/fx/chorus/lp", "rotary", "0..127", "nrpn 0:113", 232},
    {"Chorus", "/fx/chorus/hp", "rotary", "0..127", "nrpn 0:114", 233},
    {"Chorus", "/fx/chorus/mode", "combo", "0..2", "nrpn 0:115", 234},
    {"Delay", "/fx/delay/level", "rotary", "0..127", "cc 108", 202},
    {"Delay", "/fx/delay/time", "rotary", "0..127", "cc 109", 203},
    {"Delay", "/fx/delay/ratio", "linear", "0..7", "nrpn 0:91", 204},
    {"Delay", "/fx/delay/width", "rotary", "0..127", "nrpn 0:92", 205},
    {"Delay", "/fx/delay/sync", "toggle", "0..1", "nrpn 0:93", 206},
    {"Delay", "/fx/delay/synctime", "linear", "0..15", "nrpn 0:94", 207},
    {"Delay", "/fx/delay/feedback", "rotary", "0..127", "cc 110", 208},
    {"Delay", "/fx/delay/lopass", "rotary", "0..127", "nrpn 0:95", 209},
    {"Delay", "/fx/delay/hipass", "rotary", "0..127", "nrpn 0:96", 210},
    {"Delay", "/fx/delay/slew", "rotary", "0..127", "nrpn 0:97", 211},
    {"Delay", "/fx/delay/timemode", "combo", "0..4", "nrpn 0:98", 212},
    {"Delay", "/fx/delay/type", "combo", "0..2", "nrpn 25:44", 390},
    {"Delay", "/fx/delay/output", "toggle", "0..1", "nrpn 25:45", 391},
    {"Reverb", "/fx/reverb/level", "rotary", "0..127", "cc 112", 215},
    {"Reverb", "/fx/reverb/type", "buttons", "3", "nrpn 0:101", 216},
    {"Reverb", "/fx/reverb/time", "rotary", "0..127", "cc 113", 217},
    {"Reverb", "/fx/reverb/damplf", "rotary", "0..127", "nrpn 0:102", 218},
    {"Reverb", "/fx/reverb/damphf", "rotary", "0..127", "nrpn 0:103", 219},
    {"Reverb", "/fx/reverb/size", "rotary", "0..127", "nrpn 0:104", 220},
    {"Reverb", "/fx/reverb/mod", "rotary", "0..127", "nrpn 0:105", 221},
    {"Reverb", "/fx/reverb/modrate", "rotary", "0..127", "nrpn 0:106", 222},
    {"Reverb", "/fx/reverb/lopass", "rotary", "0..127", "nrpn 0:107", 223},
    {"Reverb", "/fx/reverb/hipass", "rotary", "0..127", "nrpn 0:108", 224},
    {"Reverb", "/fx/reverb/predelay", "rotary", "0..127", "nrpn 0:109", 225},
    {"Dist", "/fx/dist/level", "rotary", "0..127", "cc 104", 197},
    {"FX", "/fx/efx/bypass", "toggle", "0..1", "nrpn 0:88", 199},
    {"FX", "/fx/efx/routing", "combo", "0..6", "nrpn 0:89", 200},
    {"FM 1", "/fm1/manual", "rotary", "-64..63", "", -1},
    {"FM 1", "/fm1/modenv2", "rotary", "-64..63", "", -1},
    {"FM 1", "/fm1/lfo2", "rotary", "-64..63", "", -1},
    {"Mod 3", "/mod3/source1", "combo", "0..23", "nrpn 3:0", 258},
    {"Mod 3", "/mod3/source2", "combo", "0..23", "nrpn 3:1", 259},
    {"Mod 3", "/mod3/depth", "rotary", "-64..63", "nrpn 3:2", 260},
    {"Mod 3", "/mod3/dest", "combo", "", "nrpn 3:3", 261},
    {"Mod 16", "/mod16/depth", "rotary", "-64..63", "nrpn 16:2", 312},
    {"FX Mod 2", "/fxmod2/source1", "combo", "0..16", "nrpn 18:0", 318},
    {"FX Mod 2", "/fxmod2/source2", "combo", "0..16", "nrpn 18:1", 319},
    {"FX Mod 2", "/fxmod2/depth", "rotary", "-64..63", "nrpn 18:2", 320},
    {"FX Mod 2", "/fxmod2/dest", "combo", "", "nrpn 18:3", 321},
};

// Zurezu mode, part A's page: what differs from the Vire (offsets are checked on the Vire).
const Row zurezu_rows[] = {
    {"Multi", "/multi/octavea", "linear", "-2..2", "nrpn 25:49", -1},
    {"Multi", "/multi/levela", "linear", "0..127", "nrpn 25:50", -1},
    {"Multi", "/multi/mode", "combo", "0..2", "", -1},
    {"Multi", "/multi/split", "rotary", "0..127", "nrpn 25:52", -1},
    {"Multi", "/multi/active", "combo", "0..1", "", -1},
    {"Multi", "/multi/octaveb", "linear", "-2..2", "nrpn 25:59", -1},
    {"Multi", "/multi/levelb", "linear", "0..127", "nrpn 25:50", -1},
    {"FM 1", "/t1/fm1/manual", "rotary", "0..127", "nrpn 25:13", -1},
    {"FM 2", "/t1/fm2/modenv2", "rotary", "0..127", "nrpn 25:18", -1},
    {"FM 3", "/t1/fm3/lfo2", "rotary", "0..127", "nrpn 25:23", -1},
    {"LFO 3", "/t1/lfo3/sync", "toggle", "0..1", "nrpn 25:25", -1},
    {"LFO 4", "/t1/lfo4/sync", "toggle", "0..1", "nrpn 25:26", -1},
    {"LFO 3", "/t1/lfo3/syncrate", "linear", "0..34", "nrpn 25:2", -1},
    {"Voice", "/t1/voice/audioinput", "combo", "0..2", "nrpn 25:11", -1},
    {"Arp", "/t1/arp/velocity", "toggle", "0..1", "nrpn 0:124", -1},
    {"Arp", "/t1/arp/octave", "rotary", "1..7", "nrpn 0:119", -1},
};

/** The section of the page or slot panel of its matrices named `name`. */
qvr_gui::UIComponent_Section* find_section(qvr_tq::Vire::SynthMain& page, const juce::String& name)
{
    // The page's own sections are searched first and the cells of the two matrices after them, so
    // the first match wins if a name occurs twice. The pointer returned belongs to the page or its
    // panel and is valid only while they live.
    for (auto* s : page.sections)
        if (s->getName() == name)
            return s;
    // dynamic_cast gives null for a null pointer as well as for another type, so a panel that is
    // absent or of another class is passed over.
    for (auto* panel : {page.get_mod_matrix(), page.get_fx_mods()})
        if (auto* mods = dynamic_cast<qvr_tq::Vire::Mods*>(panel))
            for (int i = 0; i < mods->num_cells(); ++i)
                if (mods->cell(i).getName() == name)
                    return &mods->cell(i);
    return nullptr;
}

/** The number of controls each section builds, by name. */
int count_of(qvr_tq::Vire::SynthMain& page, const juce::String& name)
{
    // A section that is not found counts as -1, which keeps it apart from one that exists but
    // builds nothing, such as "Multi" with 0.
    auto* s = find_section(page, name);
    return s != nullptr ? (int)s->controls.size() : -1;
}

// Takes each row through the full path: find the section and parameter, check the control's kind
// and range, move it, then read the controller sent and the patch byte changed. The rows run in
// order on one rig, so every move stays in force for those after it. The ASSERT lines return from
// this function, so a missing control ends the table, while an EXPECT lets the next row run.
void check_rows(Window_Rig& rig, qvr_tq::Vire::SynthMain& page, const Row* rows, size_t n)
{
    // The table is the application's own, so the parameters found here are those the page's
    // controls were bound to.
    auto& table = *rig.app->get_parameters();
    for (size_t i = 0; i < n; ++i)
    {
        const auto& r = rows[i];
        // The trace adds the section and path to each failure, which would otherwise only point to
        // a line shared by all rows.
        SCOPED_TRACE(juce::String(r.section) + " " + r.path);
        auto* section = find_section(page, r.section);
        ASSERT_NE(section, nullptr);
        auto* p = table.find(r.path);
        ASSERT_NE(p, nullptr);
        auto* control = p->get_control();
        // belongs_to() is false for null, so this stops on a parameter without a control as well
        // as on one bound to a control elsewhere in the window.
        ASSERT_TRUE(belongs_to(control, *section)) << "bound to a control of its section";
        EXPECT_EQ(kind_of(control), r.kind);
        // For a row of buttons the range field holds a count: "3" asks for three buttons. Other
        // kinds compare it as "min..max" text, for example "-12..12".
        if (juce::String(r.kind) == "buttons")
        {
            EXPECT_EQ(qvr_gui::section_widgets::radio_buttons(control).size(),
                      juce::String(r.range).getIntValue());
        }
        else if (*r.range != 0)
        {
            EXPECT_EQ(range_of(control), r.range);
        }

        // The target must differ from the present value, as JUCE controls do not notify when they
        // are set to what they already hold. A dial of 0..127 at 40 goes to 127, and one already
        // at 127 goes to 0; an octave of -3..3 at 3 goes to -3.
        const int target = p->get_current_value() != p->max ? p->max : p->min;
        // The patch is copied and the received list cleared before the move, so that both the byte
        // change and the controllers seen afterwards come from this row alone.
        const auto before = rig.sim->edit_patch();
        rig.sim->clear_received();
        move(rig, control, target);
        const juce::String wire(r.wire);
        // The wait ends as soon as a controller arrives, up to the limit of 1000. For a parameter
        // that sends nothing the condition should stay false and the whole wait is spent, so its
        // limit is only 50.
        rig.settle_until([&] { return !received_controllers(*rig.sim).isEmpty(); },
                         wire.isEmpty() ? 50 : 1000);
        const auto got = received_controllers(*rig.sim);
        // This is checked for silent parameters too: an FM amount in Vire mode must still take the
        // value from its dial although nothing goes to the instrument.
        EXPECT_EQ(p->get_current_value(), target);
        if (wire.isEmpty())
        {
            EXPECT_TRUE(got.isEmpty()) << got.joinIntoString(" ");
            continue;
        }
        ASSERT_FALSE(got.isEmpty()) << "nothing sent";
        // Only the first message is compared, and only up to its value. The "=" closes the number:
        // without it "nrpn 0:4" would also accept "nrpn 0:41=127".
        EXPECT_TRUE(got[0].startsWith(wire + "=")) << got.joinIntoString(" ");
        // A row without an offset is done once its controller has been checked.
        if (r.offset < 0)
            continue;
        const auto after = rig.sim->edit_patch();
        // The size is asserted first, because indexing past the end of the patch would be
        // undefined behaviour and not a test failure.
        ASSERT_GT(after.size(), (size_t)r.offset);
        // The byte must have changed, but its new value is not prescribed. The target chosen above
        // differs from the old value, so a byte that stays the same means that the controller did
        // not reach this place.
        EXPECT_NE(after[(size_t)r.offset], before[(size_t)r.offset]) << "the instrument's byte " << r.offset;
    }
}
} // namespace

TEST(VireSections, EveryControlIsBoundAndReachesTheInstrument)
{
    Window_Rig rig;
    auto& page = page_of(rig);
    // Connecting and the start countdown both come before the first move: check_rows() needs an
    // instrument to receive the controllers and sections that listen to their controls.
    rig.connect();
    wire(rig.window());

    // The number of controls each section builds (Vire mode, firmware 2.1 parameters on).
    const std::pair<const char*, int> counts[] = {
        {"Osc", 6},    {"Mixer", 9},    {"LFO 1", 12},  {"LFO 2", 12}, {"LFO 3", 6},   {"LFO 4", 6},
        {"Voice", 10}, {"Arp", 11},     {"Chorus", 8},  {"Delay", 13}, {"Reverb", 11}, {"Dist", 1},
        {"FX", 2},     {"FM 1", 4},     {"FM 2", 4},    {"FM 3", 4},   {"Multi", 0},   {"Mod 1", 4},
        {"Mod 16", 4}, {"FX Mod 1", 4}, {"FX Mod 4", 4}};
    // The counts complete the table, which lists only some of the controls for the FM and matrix
    // sections. An extra control that no row mentions would show up here.
    for (const auto& [name, n] : counts)
        EXPECT_EQ(count_of(page, name), n) << name;

    // std::size takes the number of rows from the array itself, so a row added to the table is
    // tested without another change.
    check_rows(rig, page, vire_rows, std::size(vire_rows));
}

TEST(VireSections, ZurezuPartControlsAndTheMulti)
{
    Window_Rig rig(true);
    // Index 1 is part A. Its rows mix paths with the "/t1" prefix and the multi's paths, which
    // have none because the multi is not part of either patch.
    auto& part_a = page_of(rig, 1);
    rig.connect();
    wire(rig.window());
    const std::pair<const char*, int> counts[] = {
        {"LFO 3", 7}, {"Voice", 11}, {"Arp", 12}, {"FM 1", 3}, {"Multi", 8}};
    // Zurezu mode builds other numbers than the Vire: LFO 3 has 7 controls instead of 6 and Arp 12
    // instead of 11, while FM 1 has 3 instead of 4.
    for (const auto& [name, n] : counts)
        EXPECT_EQ(count_of(part_a, name), n) << name;
    // The expected 0 also proves that the section exists on these pages, since count_of() would
    // give -1 for a missing one.
    EXPECT_EQ(count_of(page_of(rig, 2), "Multi"), 0) << "only the first part's page builds the multi";
    EXPECT_EQ(count_of(page_of(rig, 0), "Multi"), 0);
    check_rows(rig, part_a, zurezu_rows, std::size(zurezu_rows));
}

// Checks the way back, from instrument to control. The start countdown is not run here, because
// the test only reads the controls and never moves them.
TEST(VireSections, ControllersFromTheInstrumentMoveTheControls)
{
    Window_Rig rig;
    auto& page = page_of(rig);
    rig.connect();
    // One controller turned on the instrument and the value its control must then show. The msb
    // and lsb fields are read only when cc is -1.
    struct Case
    {
        const char* path;
        int cc;          ///< a CC, or -1 for the NRPN
        int msb, lsb;    ///< the NRPN
        // The two numbers differ where the control's range is signed: an octave sent as 66 shows
        // 66 - 64 = 2, and a depth sent as 80 shows 16. Unsigned parameters show the number as
        // sent.
        int sent, shown; ///< the number the instrument sends, the value the control shows
    };
    const Case cases[] = {
        {"/osc0/drift", -1, 0, 10, 77, 77},    {"/mixer/patch", -1, 0, 41, 33, 33},
        {"/lfo1/fadetime", 82, 0, 0, 50, 50},  {"/lfo3/phase", -1, 25, 38, 90, 90},
        {"/voice/glide", 5, 0, 0, 11, 11},     {"/voice/octave", -1, 0, 6, 66, 2},
        {"/arp/gate", 116, 0, 0, 99, 99},      {"/fx/chorus/level", 105, 0, 0, 45, 45},
        {"/fx/delay/time", 109, 0, 0, 21, 21}, {"/fx/reverb/time", 113, 0, 0, 66, 66},
        {"/fx/dist/level", 104, 0, 0, 70, 70}, {"/fx/efx/routing", -1, 0, 89, 3, 3},
        {"/mod3/depth", -1, 3, 2, 80, 16},     {"/fxmod2/source1", -1, 18, 0, 5, 5},
    };
    // Reads a slider's value or a list's selected index. The fallback of -1000 lies outside the
    // expected values, so a control of another kind fails the comparison instead of matching by
    // chance.
    auto shown = [](juce::Component* c)
    {
        if (auto* slider = qvr_gui::get_slider(c))
            return (int)slider->getValue();
        if (auto* combo = qvr_gui::get_combo(c))
            return combo->getSelectedItemIndex();
        return -1000;
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        auto* control = control_of(rig, c.path);
        ASSERT_NE(control, nullptr);
        // Cases with a cc need one message, the others the three of an NRPN.
        if (c.cc >= 0)
            rig.sim->turn_controller(1, c.cc, c.sent);
        else
        {
            // The order is fixed by how NRPNs work: 99 and 98 select the parameter, and 6 then
            // sets its value. For "/mod3/depth" that is 3, 2 and 80; sent earlier, the 80 would go
            // to whichever parameter was selected before.
            rig.sim->turn_controller(1, 99, c.msb);
            rig.sim->turn_controller(1, 98, c.lsb);
            rig.sim->turn_controller(1, 6, c.sent);
        }
        // The control follows only after the message has passed through the application, so the
        // test waits for the value. The comparison after it repeats the check in order to print
        // the number actually shown when the wait runs out.
        EXPECT_TRUE(rig.settle_until([&] { return shown(control) == c.shown; }));
        EXPECT_EQ(shown(control), c.shown);
    }
    // page_of() was called because it enables the page; the reference itself is not needed, and
    // this line keeps the compiler from warning about it.
    juce::ignoreUnused(page);
}
