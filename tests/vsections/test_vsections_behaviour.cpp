// The sections' own behaviour on the editor page: the LFOs' rate switching and header button,
// the mixer's and common oscillator's grids, the multi on the first part's page, the voice and
// arpeggiator headers and layouts, and the effects (delay time switch and columns, no options
// button on distortion and routing).
#include "VSectionsSupport.h"

#include "core/Layout.h"
#include "editor/VireDelay.h"
#include "editor/VireLFO.h"
#include "editor/VireMixer.h"
#include "editor/VireSectionItems.h"
#include "params/Parameter.h"
#include "params/Parameters.h"

#include <gtest/gtest.h>

using namespace tq_vsections;
using tq_window::Layout_Scope;
using tq_window::Window_Rig;

namespace
{
qvr_gui::UIComponent_Section& sec(qvr_tq::Vire::SynthMain& page, Section s)
{
    return page.section(s);
}

/** Sets a parameter as the synthesizer would and lets its listeners run. */
void from_synth(Window_Rig& rig, const juce::String& path, int v)
{
    // The result of find() is used unchecked, so the path must exist in the current mode. Settling
    // afterwards lets deferred work finish before the caller reads the controls.
    rig.app->get_parameters()->find(path)->set_val(v, true, true);
    rig.settle();
}

/** A click on a header button, delivered as the message loop delivers it. */
void press(Window_Rig& rig, juce::Button* button)
{
    // A failed ASSERT leaves only this helper: the test is marked failed but goes on with the
    // lines after the call.
    ASSERT_NE(button, nullptr);
    // triggerClick() only posts the click to the message queue, so without the settle below the
    // caller would look at the page before the button had acted.
    button->triggerClick();
    rig.settle();
}

/** Lays a section out at a size. */
void lay_out(qvr_gui::UIComponent_Section& s, int w, int h)
{
    s.setBounds(0, 0, w, h);
    // setBounds() calls resized() only when the size changes. The explicit call makes the layout
    // run even if the section already had this size.
    s.resized();
}
} // namespace

TEST(VireLFO, RateSwitchingHeaderButtonsAndSwapsOnTheDesktop)
{
    Window_Rig rig;
    auto& page = page_of(rig);
    auto& lfo1 = dynamic_cast<qvr_tq::Vire::LFO&>(sec(page, Section::lfo1));
    auto& lfo3 = dynamic_cast<qvr_tq::Vire::LFO&>(sec(page, Section::lfo3));
    // Both sections are laid out before any bounds are compared, so that the positions below come
    // from a known size and not from the window's own layout.
    lay_out(lfo1, 360, 160);
    lay_out(lfo3, 360, 160);

    // LFO 1: "/range" 2 (Sync) shows the synced rate in the free rate's place.
    for (int range : {2, 0, 1, 2})
    {
        SCOPED_TRACE(range);
        from_synth(rig, "/lfo1/range", range);
        EXPECT_EQ(lfo1.sync_rate_control->isVisible(), range == 2);
        EXPECT_EQ(lfo1.rate_control->isVisible(), range != 2);
        EXPECT_EQ(lfo1.sync_rate_control->getBounds(), lfo1.rate_control->getBounds());
    }
    // LFO 3 on the Vire: a sync rate other than "None" greys the free rate out but keeps it.
    for (int sync : {5, 0})
    {
        // Sync 5 must disable the free rate and 0 must enable it again. Unlike LFO 1, nothing is
        // swapped here, so the rate stays visible in both rounds.
        from_synth(rig, "/lfo3/syncrate", sync);
        EXPECT_EQ(lfo3.rate_control->isEnabled(), sync == 0) << sync;
        EXPECT_TRUE(lfo3.rate_control->isVisible());
    }
    // The switches of LFO 1: 20-pixel strips, "/common" 5 pixels below the row's top.
    auto* common = control_of(rig, "/lfo1/common");
    auto* fade_type = control_of(rig, "/lfo1/fadetype");
    for (const char* p : {"/lfo1/common", "/lfo1/trigger", "/lfo1/fade"})
        EXPECT_EQ(control_of(rig, p)->getHeight(), 20) << p;
    // The two switches share a row but not a top edge: with the fade type at y = 40, "/common" has
    // to be at 45.
    EXPECT_EQ(common->getY(), fade_type->getY() + 5);
    EXPECT_GT(control_of(rig, "/lfo1/wave")->getWidth(), control_of(rig, "/lfo1/repeats")->getWidth())
        << "the wave takes 1.5 shares of the first row";

    // Header buttons: "1/3" and "2/4"; a click swaps LFO 1 with 3, LFO 2 with 4.
    const std::pair<Section, const char*> texts[] = {
        {Section::lfo1, "1/3"}, {Section::lfo2, "2/4"}, {Section::lfo3, "1/3"}, {Section::lfo4, "2/4"}};
    // page_buttons() returns only the visible buttons, so comparing with a one-element list also
    // proves that no second button is shown in these headers.
    for (const auto& [s, text] : texts)
        EXPECT_EQ(page_buttons(sec(page, s)), juce::StringArray({text}));
    // Each press goes to the section that is on view at that moment: LFO 1 brings up LFO 3, and
    // LFO 3's own button then brings LFO 1 back. The swap of 2 with 4 comes last, when LFO 1 is
    // showing again, so that its staying visible means something.
    press(rig, lfo1.find_page_button("1/3"));
    EXPECT_TRUE(sec(page, Section::lfo3).isVisible());
    EXPECT_FALSE(sec(page, Section::lfo1).isVisible());
    press(rig, lfo3.find_page_button("1/3"));
    EXPECT_TRUE(sec(page, Section::lfo1).isVisible());
    press(rig, sec(page, Section::lfo2).find_page_button("2/4"));
    EXPECT_TRUE(sec(page, Section::lfo4).isVisible());
    EXPECT_TRUE(sec(page, Section::lfo1).isVisible()) << "the other place is independent";
}

TEST(VireLFO, PhoneStepsThroughAllFour)
{
    // The layout is chosen before the rig is built, so the window and its sections are constructed
    // for the phone. Being declared first, the scope also outlives the rig.
    Layout_Scope layout(false, true);
    Window_Rig rig;
    auto& page = page_of(rig);
    page.setBounds(0, 0, 568, 320);
    page.show_page(1);
    for (auto s : {Section::lfo1, Section::lfo2, Section::lfo3, Section::lfo4})
        EXPECT_EQ(sec(page, s).page_names, juce::StringArray({"1->4"}));
    auto& lfo1 = dynamic_cast<qvr_tq::Vire::LFO&>(sec(page, Section::lfo1));
    // The section's notification is called directly instead of clicking a button. The index counts
    // from 0, so 1 stands for LFO 2, which takes the place of LFO 1.
    lfo1.notify_owner(0, false);
    EXPECT_EQ(page.lfo_index, 1);
    EXPECT_TRUE(sec(page, Section::lfo2).isVisible());
    EXPECT_FALSE(sec(page, Section::lfo1).isVisible());
}

TEST(VireLFO, ZurezuShortLfosSwitchBySync)
{
    Window_Rig rig(true);
    auto& page = page_of(rig, 1);
    // On a part's page the parameters carry the part's prefix, which is why the paths below begin
    // with "/t1" while the section is still asked for as lfo3.
    auto& lfo3 = dynamic_cast<qvr_tq::Vire::LFO&>(sec(page, Section::lfo3));
    lay_out(lfo3, 360, 160);
    auto* wave = control_of(rig, "/t1/lfo3/wave");
    auto* sync = control_of(rig, "/t1/lfo3/sync");
    ASSERT_NE(sync, nullptr);
    EXPECT_NEAR(sync->getX(), wave->getX(), 2) << "sync under wave";
    EXPECT_GT(sync->getY(), wave->getY());
    EXPECT_LT(sync->getHeight(), wave->getHeight()) << "a half-size item";
    // Here a plain on/off parameter makes the swap, where LFO 1 on the Vire uses its range: 1
    // shows the synced rate, 0 the free one, and both keep the same bounds.
    for (int v : {1, 0})
    {
        from_synth(rig, "/t1/lfo3/sync", v);
        EXPECT_EQ(lfo3.sync_rate_control->isVisible(), v == 1) << v;
        EXPECT_EQ(lfo3.rate_control->isVisible(), v == 0) << v;
        EXPECT_EQ(lfo3.rate_control->getBounds(), lfo3.sync_rate_control->getBounds());
    }
}

TEST(VireMixerOscMulti, GridsByLayout)
{
    // One layout to build and the grid it must give. `sub` is the tablet sub-page to open, or -1
    // to leave the page as built; `one_row` is the expected answer and also picks the size the
    // mixer is laid out at.
    struct Case
    {
        const char* what;
        bool tablet, phone;
        int sub;
        bool one_row;
    };
    const Case cases[] = {
        {"desktop", false, false, -1, false},
        {"phone", false, true, -1, true},
        {"tablet sub-page 3", true, false, 3, true},
        {"tablet sub-page 2", true, false, 2, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The scope and the rig are made anew in each round, the scope first, so every window is
        // built under its own layout and nothing carries over from the case before.
        Layout_Scope layout(c.tablet, c.phone);
        Window_Rig rig;
        auto& page = page_of(rig);
        // The sub-page has to be set before the mixer is laid out: the two tablet cases differ
        // only in this number, and sub-page 3 gives one row where 2 gives columns.
        if (c.sub >= 0)
            page.set_tablet_page(c.sub);
        auto& mixer = dynamic_cast<qvr_tq::Vire::Mixer&>(sec(page, Section::mixer));
        // The size suits the expected grid: 600 by 150 leaves room for a single row, 240 by 400
        // for three columns of three.
        lay_out(mixer, c.one_row ? 600 : 240, c.one_row ? 150 : 400);
        auto at = [&](const char* p) { return control_of(rig, juce::String("/mixer/") + p)->getBounds(); };
        EXPECT_EQ(mixer.one_row(), c.one_row);
        if (c.one_row)
        {
            for (const char* p : {"osc2", "gain", "fxwet"})
                EXPECT_EQ(at(p).getY(), at("osc1").getY()) << p;
            EXPECT_LT(at("osc1").getX(), at("fxwet").getX());
        }
        else
        {
            // Columns: osc 1-3, gain/ring/noise, patch/FX dry/FX wet.
            const std::initializer_list<const char*> columns[] = {
                {"osc1", "osc2", "osc3"}, {"gain", "ring", "noise"}, {"patch", "fxdry", "fxwet"}};
            // Starting from -1 lets a first column at x = 0 pass. From then on each column must
            // begin to the right of the one before, and last_y does the same downwards within a
            // column.
            int last_x = -1;
            for (const auto& column : columns)
            {
                const int x = at(*column.begin()).getX();
                EXPECT_GT(x, last_x);
                int last_y = -1;
                for (const auto* p : column)
                {
                    EXPECT_EQ(at(p).getX(), x) << p;
                    EXPECT_GT(at(p).getY(), last_y) << p;
                    last_y = at(p).getY();
                }
                last_x = x;
            }
        }
        // On the phone only the mixer keeps a top-strip header; the others have a column.
        EXPECT_FALSE(mixer.header_vertical);
        // The expected value is the phone flag itself, so this asks for a vertical header on the
        // phone and for a horizontal one on the desktop and in both tablet cases.
        EXPECT_EQ(sec(page, Section::dist).header_vertical, c.phone);
        EXPECT_TRUE(mixer.title_left);
        EXPECT_EQ(mixer.perform_layout, 2);
        EXPECT_FALSE(mixer.has_copy_paste || mixer.has_load_save);
    }
}

TEST(VireMixerOscMulti, CommonOscillatorRowsAndTheMulti)
{
    Window_Rig rig(true);
    auto& single = page_of(rig, 0);
    auto& osc = sec(single, Section::osc_common);
    lay_out(osc, 220, 200);
    auto* drift = control_of(rig, "/osc0/drift");
    auto* keysync = control_of(rig, "/osc0/keysync");
    auto* tuning = control_of(rig, "/osc0/tuning");
    for (const char* p : {"/osc0/noiselpf", "/osc0/noisehpf", "/osc0/diverge"})
        EXPECT_EQ(control_of(rig, p)->getY(), drift->getY()) << p;
    EXPECT_NEAR(keysync->getY(), tuning->getY(), 3);
    // The lower row is measured from the top of key sync to the bottom of tuning, since the two
    // may differ by a few pixels. With a lower row of 40 pixels, a drift dial of 90 to 110 pixels
    // passes, 100 being the exact 2.5.
    const double ratio = (double)drift->getHeight() / (tuning->getBottom() - keysync->getY());
    EXPECT_NEAR(ratio, 2.5, 0.25) << "rows 2.5 : 1";
    EXPECT_GT(keysync->getHeight(), 30) << "key sync fills its cell";

    // The multi: on part A's page with a "Voice" button, which leaves the multi view again.
    auto& part_a = page_of(rig, 1);
    auto& multi = sec(part_a, Section::multi);
    EXPECT_EQ(multi.path, "/multi");
    EXPECT_EQ(page_buttons(multi), juce::StringArray({"Voice"}));
    lay_out(multi, 300, 160);
    auto at = [&](const char* p) { return control_of(rig, juce::String("/multi/") + p)->getBounds(); };
    // Small tolerances are used for left edges because controls of different kinds may sit a few
    // pixels apart within the same column.
    EXPECT_NEAR(at("mode").getX(), at("split").getX(), 2);
    EXPECT_NEAR(at("octavea").getX(), at("octaveb").getX(), 3);
    EXPECT_LT(at("octavea").getY(), at("octaveb").getY());
    EXPECT_LT(at("octavea").getX(), at("levela").getX());
    // Asking for the bounds needs the control to exist, so this line shows both halves: the name
    // is bound to a component, and that component has no area.
    EXPECT_TRUE(at("name").isEmpty()) << "the name is built but not placed";
    // The other pages have a multi section too, but an empty one, so looking it up is valid and
    // only its list of controls tells the pages apart.
    EXPECT_TRUE(sec(page_of(rig, 2), Section::multi).controls.empty());
    EXPECT_TRUE(sec(single, Section::multi).controls.empty());

    // Voice's "Multi" on part A's page opens the multi view; the multi's "Voice" closes it.
    auto& voice = sec(part_a, Section::voice);
    EXPECT_EQ(page_buttons(voice), juce::StringArray({"Mod", "FM", "Multi"}));
    EXPECT_EQ(page_buttons(sec(page_of(rig, 2), Section::voice)), juce::StringArray({"Mod", "FM"}));
    // The presses form a chain. "Multi" hides the voice section's place behind the multi view,
    // "Voice" has to close that view again, and only then is "FM" pressed from the voice header.
    press(rig, voice.find_page_button("Multi"));
    EXPECT_TRUE(part_a.multi_shown);
    EXPECT_TRUE(multi.isVisible());
    press(rig, multi.find_page_button("Voice"));
    EXPECT_FALSE(part_a.multi_shown);
    press(rig, voice.find_page_button("FM"));
    EXPECT_TRUE(sec(part_a, Section::fm1).isVisible());
}

TEST(VireVoiceArp, HeadersAndLayouts)
{
    // The page buttons expected in the two headers for one layout. An empty list means that no
    // button may be visible, not that the check is left out.
    struct Case
    {
        const char* what;
        bool tablet, phone;
        juce::StringArray voice, arp;
    };
    const Case cases[] = {
        {"desktop", false, false, {"Mod", "FM"}, {"Wave", "Animate"}},
        {"tablet", true, false, {"Mod"}, {}},
        {"phone", false, true, {}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Layout_Scope layout(c.tablet, c.phone);
        Window_Rig rig;
        auto& page = page_of(rig);
        EXPECT_EQ(page_buttons(sec(page, Section::voice)), c.voice);
        EXPECT_EQ(page_buttons(sec(page, Section::arp)), c.arp);
        // The rest presses "FM" and "Animate", which only the desktop case lists among its visible
        // buttons, and checks the grid for the desktop size.
        if (c.tablet || c.phone)
            continue;

        auto& arp = sec(page, Section::arp);
        lay_out(arp, 320, 170);
        auto a = [&](const char* p) { return control_of(rig, juce::String("/arp/") + p)->getBounds(); };
        // The widths are compared after doubling, so with "on" at 40 pixels a gate of 78 to 82
        // passes.
        EXPECT_NEAR(a("on").getWidth() * 2.0, a("gate").getWidth(), 2.0) << "on is half as wide as gate";
        EXPECT_EQ(a("gate").getY(), a("syncrate").getY());
        EXPECT_NEAR(a("keylatch").getX(), a("keysync").getX(), 3);
        EXPECT_GT(a("keylatch").getX(), a("syncrate").getRight() + 4) << "the narrow right column";
        EXPECT_EQ(a("swing").getY(), a("chance").getY());

        auto& voice = sec(page, Section::voice);
        lay_out(voice, 320, 170);
        auto v = [&](const char* p) { return control_of(rig, juce::String("/voice/") + p)->getBounds(); };
        for (const char* p : {"unison", "spreadmode", "glideon"})
            EXPECT_NEAR(v(p).getX(), v("mode").getX(), 3) << p;
        EXPECT_NEAR(v("octave").getX(), v("pan").getX(), 3);
        EXPECT_NEAR(v("detune").getX(), v("preglide").getX(), 3);
        EXPECT_NEAR(v("spread").getX(), v("glide").getX(), 3);
        EXPECT_GT(v("mode").getWidth(), v("octave").getWidth()) << "the first column is 1.5 times as wide";

        // "Mod" lays the matrix over the voice section; "FM" opens the FM view.
        press(rig, voice.find_page_button("Mod"));
        EXPECT_TRUE(page.get_mod_matrix()->isVisible());
        // The matrix lies over the voice section, so it is put away before the header's next
        // button is pressed.
        page.show_mods(false, 0, -1);
        press(rig, voice.find_page_button("FM"));
        EXPECT_TRUE(page.fm_shown);
        press(rig, arp.find_page_button("Animate"));
        EXPECT_TRUE(page.animate_shown);
    }
}

TEST(VireVoiceArp, ZurezuLayouts)
{
    Window_Rig rig(true);
    auto& page = page_of(rig, 1);
    auto& arp = sec(page, Section::arp);
    lay_out(arp, 320, 170);
    auto a = [&](const char* p) { return control_of(rig, juce::String("/t1/arp/") + p)->getBounds(); };
    // Velocity exists only in this mode. It must line up with key latch and lie below key sync,
    // which makes it the third button of that column.
    EXPECT_NEAR(a("velocity").getX(), a("keylatch").getX(), 3) << "three buttons in the right column";
    EXPECT_GT(a("velocity").getY(), a("keysync").getY());
    auto& voice = sec(page, Section::voice);
    lay_out(voice, 320, 170);
    auto v = [&](const char* p) { return control_of(rig, juce::String("/t1/voice/") + p)->getBounds(); };
    EXPECT_NEAR(v("audioinput").getX(), v("mode").getX(), 3);
    // Octave and spread share the upper row, pan and glide the lower one, and the glide switch is
    // a strip of at most 20 pixels beneath the glide dial.
    EXPECT_EQ(v("octave").getY(), v("spread").getY());
    EXPECT_EQ(v("pan").getY(), v("glide").getY());
    EXPECT_LE(v("glideon").getHeight(), 20);
    EXPECT_GT(v("glideon").getY(), v("glide").getY());
}

TEST(VireEffects, DelayTimeSwitchAndColumns)
{
    Window_Rig rig;
    auto& page = page_of(rig);
    auto& delay = sec(page, Section::delay);
    EXPECT_EQ((int)delay.controls.size(), 13) << "with the firmware 2.1 parameters";
    lay_out(delay, 400, 160);
    auto d = [&](const char* p) { return control_of(rig, juce::String("/fx/delay/") + p); };
    // On comes first, then off, so the section is left showing the free time, whose position the
    // column checks below use.
    for (int sync : {1, 0})
    {
        from_synth(rig, "/fx/delay/sync", sync);
        EXPECT_EQ(d("synctime")->isVisible(), sync == 1) << sync;
        EXPECT_EQ(d("time")->isVisible(), sync != 1) << sync;
    }
    EXPECT_EQ(d("synctime")->getBounds(), d("time")->getBounds());
    auto* left = d("timemode");
    // The cap matters because the section is 400 pixels wide: columns of equal share could be
    // wider than 60.
    EXPECT_LE(left->getWidth(), 60) << "the left column is at most 60 wide";
    EXPECT_GE(d("lopass")->getX() - left->getRight(), 5) << "and keeps 5 pixels to its right";
    EXPECT_NEAR(d("type")->getX(), left->getX(), 3) << "type joins the left column";
    EXPECT_NEAR(d("sync")->getX(), d("output")->getX(), 3) << "sync over output beside time";
    EXPECT_LT(d("sync")->getRight(), d("time")->getX() + 1);

    // Without the firmware 2.1 parameters the left column begins with sync, three quarters as tall.
    const_cast<qvr_app::AppState::Flags&>(rig.state().get_flags())["os_2.1"] = false;
    // The flag is cleared before this second section is constructed, since the section built with
    // the page still has the newer layout. The page does not own it: as a local declared after the
    // rig it is destroyed first, and a JUCE component leaves its parent when destroyed.
    qvr_tq::Vire::Delay older(page);
    EXPECT_FALSE(older.has_os_2_1);
    page.addAndMakeVisible(older);
    lay_out(older, 400, 160);
    // The search is made inside `older` itself, so the page's own delay section cannot supply the
    // control by mistake.
    auto o = [&](const char* p)
    { return qvr_tq::Vire::section_items::control_of(older, juce::String("/") + p); };
    EXPECT_NEAR(o("sync")->getX(), o("timemode")->getX(), 3);
    EXPECT_LT(o("sync")->getY(), o("timemode")->getY());
    // With a time mode of 40 pixels, three quarters is 30, so a sync button of 27 to 33 passes.
    EXPECT_NEAR(o("sync")->getHeight(), o("timemode")->getHeight() * 0.75, 3.0);
    EXPECT_LE(o("timemode")->getWidth(), 60);
}

TEST(VireEffects, HeadersAndGrids)
{
    {
        // The inner block destroys this desktop rig before the tablet layout is set and a second
        // rig is built.
        Window_Rig rig;
        auto& page = page_of(rig);
        for (auto s : {Section::dist, Section::fx})
        {
            auto& section = sec(page, s);
            lay_out(section, 120, 160);
            // opt_button is dereferenced even where it must not show, so these sections still have
            // the button and merely hide it.
            EXPECT_FALSE(section.opt_button->isVisible()) << section.getName();
            EXPECT_FALSE(section.has_copy_paste || section.has_load_save);
            EXPECT_TRUE(section.title_left);
        }
        for (auto s : {Section::chorus, Section::delay, Section::reverb})
        {
            lay_out(sec(page, s), 300, 160);
            EXPECT_TRUE(sec(page, s).opt_button->isVisible()) << sec(page, s).getName();
        }
        EXPECT_EQ(sec(page, Section::fx).perform_layout, 2);
        auto fx = [&](const char* p) { return control_of(rig, juce::String("/fx/efx/") + p)->getBounds(); };
        EXPECT_NEAR(fx("bypass").getX(), fx("routing").getX(), 3);
        EXPECT_LT(fx("bypass").getY(), fx("routing").getY());
        EXPECT_GT(fx("bypass").getHeight(), 40) << "both fill their cells";

        auto ch = [&](const char* p)
        { return control_of(rig, juce::String("/fx/chorus/") + p)->getBounds(); };
        // Each pair is one column, top control first. The loop checks that the two share a left
        // edge and that the order from top to bottom holds.
        const std::pair<const char*, const char*> columns[] = {
            {"type", "mode"}, {"rate", "lp"}, {"moddepth", "hp"}, {"feedback", "level"}};
        for (const auto& [top, bottom] : columns)
        {
            EXPECT_NEAR(ch(top).getX(), ch(bottom).getX(), 2) << top;
            EXPECT_LT(ch(top).getY(), ch(bottom).getY()) << top;
        }
        auto rv = [&](const char* p)
        { return control_of(rig, juce::String("/fx/reverb/") + p)->getBounds(); };
        // The reverb's eleven controls form two rows: type and these four above, the low damping
        // and five others below.
        for (const char* p : {"time", "mod", "modrate", "size"})
            EXPECT_EQ(rv(p).getY(), rv("type").getY()) << p;
        for (const char* p : {"damphf", "lopass", "hipass", "predelay", "level"})
            EXPECT_EQ(rv(p).getY(), rv("damplf").getY()) << p;
        EXPECT_GT(rv("damplf").getY(), rv("type").getY());
    }
    {
        Layout_Scope layout(true, false);
        Window_Rig rig;
        // The control is found by the end of its path within the section. get_slider() then yields
        // the slider behind it, or null, which the assertion catches before the style is read.
        auto* level = qvr_gui::get_slider(
            qvr_tq::Vire::section_items::control_of(sec(page_of(rig), Section::dist), "/level"));
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->getSliderStyle(), juce::Slider::LinearVertical) << "a vertical fader on the tablet";
        EXPECT_EQ(sec(page_of(rig), Section::dist).perform_layout, 2);
    }
}
