// The parameter table: names, selection rules, bulk visits, dirty state, queued control updates,
// destination lists and the "Parameters" XML.
#include "ParamTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using qvr_midi::Parameter;
using qvr_midi::Parameters;

namespace
{
// Records the calls in order of arrival, so a test can compare the whole sequence, and counts
// those that come in on a wrong thread instead of failing inside the callback.
struct Page : qvr_midi::UIListener
{
    void value_updated(int id, Parameter* parameter, int value) override
    {
        // Also true when no message manager exists, so a delivery without one counts as off the
        // thread as well.
        if (!juce::MessageManager::existsAndIsCurrentThread())
            ++off_message_thread;
        calls.push_back({id, parameter, value});
    }
    struct Call
    {
        // The number the page gave when it registered its callback. It tells a page with several
        // parameters which one has changed.
        int id;
        Parameter* parameter;
        int value;
        // Compares the parameter by address, so an equal record in another table does not count as
        // the same call.
        bool operator==(const Call& o) const
        {
            return id == o.id && parameter == o.parameter && value == o.value;
        }
    };
    std::vector<Call> calls;
    int off_message_thread = 0;
};
} // namespace

TEST(ParameterTable, NamesOfTheTableRoutesAndParts)
{
    // An empty name falls back to "Default". The storage name is separate from it and is also the
    // tag of the XML element that save_xml writes.
    EXPECT_EQ(Parameters("").get_table_name(), "Default");
    EXPECT_EQ(Parameters().get_storage_name(), "Parameters");

    Parameters t("Vire");
    // Macro and slot count from 0 in the arguments and from 1 in the text: macro 0, slot 1 is
    // "/m1d2". Slot -1 leaves the "d" part out.
    EXPECT_EQ(t.get_macro_path(0, -1, "depth"), "/m1/depth");
    EXPECT_EQ(t.get_macro_path(0, 1, "dest"), "/m1d2/dest");
    EXPECT_EQ(t.get_macro_name(1, 2), "Macro 2-Dest: 3");
    EXPECT_EQ(t.get_mod_name(0), "Mod 1");
    EXPECT_EQ(t.get_mod_path(3, "dest"), "/mod4/dest");
}

TEST(ParameterTable, FilterSelectsGroupsSectionsAndParts)
{
    tq_test::TableFixture f;
    f.table.set_part_prefix("/t");
    auto& d = f.table.get_defaults();
    // Prefix and section are read from the defaults during add, so both are set anew for each
    // record.
    auto make = [&](const char* prefix, int section, const char* path) -> Parameter&
    {
        d.set_path_prefix(prefix);
        d.set_section(section);
        return f.add(Parameter(path));
    };
    auto& plain = make("", 3, "/osc0/drift");
    auto& part1 = make("t1", 103, "/osc0/drift");
    auto& part2 = make("t2", 203, "/osc0/drift");
    auto& part3 = make("t3", 303, "/osc0/drift");
    auto& filter = make("", 11, "/filter/cutoff");
    auto& none = f.add(Parameter("/x/none"));
    // add returns the table's own record, so the group can still be changed after registration.
    none.group = -1;

    // An empty mask restricts nothing and leaves the choice to the group and the path filter.
    const Parameters::SectionMask no_sections;
    // Group -3 with no part being edited: parts 1 and 2 are left out, anything else stays.
    EXPECT_TRUE(f.table.matches_filter(plain, no_sections, -3, {}));
    EXPECT_FALSE(f.table.matches_filter(part1, no_sections, -3, {}));
    EXPECT_FALSE(f.table.matches_filter(part2, no_sections, -3, {}));
    EXPECT_TRUE(f.table.matches_filter(part3, no_sections, -3, {}));
    // Group -2 accepts the same part record that -3 has just refused.
    EXPECT_TRUE(f.table.matches_filter(part1, no_sections, -2, {}));

    // A part being edited keeps its own part paths.
    f.table.set_current_part_path("/t1/");
    EXPECT_TRUE(f.table.matches_filter(part1, no_sections, -3, {}));
    EXPECT_FALSE(f.table.matches_filter(part2, no_sections, -3, {}));
    EXPECT_TRUE(f.table.matches_filter(plain, no_sections, -3, {}));
    f.table.set_current_part_path({});

    EXPECT_TRUE(f.table.matches_filter(filter, no_sections, 11, {}));
    EXPECT_FALSE(f.table.matches_filter(plain, no_sections, 11, {}));
    EXPECT_TRUE(f.table.matches_filter(plain, no_sections, 11, "/osc0"))
        << "a filter replaces the group test";
    EXPECT_TRUE(f.table.matches_filter(none, no_sections, -1, {}));
    EXPECT_FALSE(f.table.matches_filter(none, no_sections, 5, {}));

    // The mask is indexed by section and needs 12 entries to reach 11. With group -1 it decides
    // alone: section 11 passes, and section 3 of the plain record is false.
    Parameters::SectionMask mask(12, false);
    mask[11] = true;
    EXPECT_TRUE(f.table.matches_filter(filter, mask, -1, {}));
    EXPECT_FALSE(f.table.matches_filter(plain, mask, -1, {}));
}

TEST(ParameterTable, BulkVisitsSelectCountSendAndStop)
{
    tq_test::TableFixture f;
    // The fixture's entry counts from 0 while sends carry channels from 1, hence the 4 expected
    // below.
    f.engine.channel_entry = 3;
    auto& a = f.add(Parameter("/a/one").set_default(5));
    auto& b = f.add(Parameter("/a/two").set_default(6));
    // This record and the next two are each left out for a reason of their own: no randomise or
    // morph, a default of -1, and a device other than the one visited.
    f.add(Parameter("/a/skipped").clear_rand_morph());
    f.add(Parameter("/a/nodefault").set_default(-1));
    f.table.get_defaults().set_device(2, 0);
    f.add(Parameter("/multi/other"));

    std::vector<Parameter*> visited;
    // The visitor returns the value to send with its two flags, and the visit returns how many
    // parameters it handled.
    const int count =
        f.table.for_each_parameter("test",
                                   [&](Parameter& p)
                                   {
                                       visited.push_back(&p);
                                       return Parameters::VisitResult{true, p.default_value, true};
                                   },
                                   0, true, false, 0, -1, {});
    EXPECT_EQ(count, 2);
    EXPECT_EQ(visited, (std::vector<Parameter*>{&a, &b}));
    ASSERT_EQ(f.engine.sends.size(), 2u);
    EXPECT_EQ(f.engine.sends[0].index, a.index);
    EXPECT_EQ(f.engine.sends[0].value, 5);
    EXPECT_EQ(f.engine.sends[0].channel, 4) << "the port's channel entry plus one";

    // A part without a channel entry goes out on the port's own channel, never on channel 0.
    f.engine.channel_entry = -1;
    // Emptied so that the size check below counts this visit alone.
    f.engine.sends.clear();
    f.table.for_each_parameter("test", [](Parameter& p) { return Parameters::VisitResult{true, 1, true}; }, 0,
                               true, false, 0, -1, {});
    ASSERT_EQ(f.engine.sends.size(), 2u);
    for (const auto& send : f.engine.sends)
        EXPECT_EQ(send.channel, -1);

    visited.clear();
    f.table.for_each_parameter("test",
                               [&](Parameter& p)
                               {
                                   visited.push_back(&p);
                                   return Parameters::VisitResult{false, 0, false};
                               },
                               0, false, false, 0, -1, {});
    // A result with both flags false ends the visit, so the second matching parameter is not
    // reached.
    EXPECT_EQ(visited.size(), 1u);

    // With control updates only parameters that have a control are visited.
    tq_test::FakeControl control;
    // Only b gets a control. Without the control update a would be visited too, as the first visit
    // shows.
    b.set_control(&control);
    visited.clear();
    f.table.for_each_parameter("test",
                               [&](Parameter& p)
                               {
                                   visited.push_back(&p);
                                   return Parameters::VisitResult{true, 9, true};
                               },
                               0, false, true, 0, -1, {});
    EXPECT_EQ(visited, (std::vector<Parameter*>{&b}));
    EXPECT_TRUE(b.sent.load());
    // The control is given the visitor's 9, not the parameter's default of 6.
    EXPECT_EQ(control.xy_values, (std::vector<int>{9}));
}

TEST(ParameterTable, SetDefaultsMakesParametersCleanAtTheirDefaults)
{
    tq_test::TableFixture f;
    auto& a = f.add(Parameter("/a/one").set_default(5));
    auto& scaled = f.add(Parameter("/a/two").set_nrpn(0, 1).set_default(3).set_max(16383));
    // A scaled 14-bit value is held seven bits higher than its default is written: 3 becomes 3 <<
    // 7, which is 384.
    scaled.nrpn_14bit = scaled.nrpn_scaled = true;
    a.store_val(9);
    // Returns the number of parameters it set. Both count, although only the first was changed
    // beforehand.
    EXPECT_EQ(f.table.set_defaults(false, false, juce::dontSendNotification, -1, {}), 2);
    EXPECT_EQ(a.value.load(), 5);
    EXPECT_EQ(scaled.value.load(), 3 << 7);
    // Dirty means different from the default, so going from 9 back to 5 clears the state.
    EXPECT_FALSE(a.is_dirty());
}

// A multi is edited as a whole: whichever part the window shows, an edit of either part marks it
// (the mark, Store's alert and the question before another multi replaces it follow this state).
TEST(ParameterTable, AnEditOfEitherPartMarksTheMultiWhicheverPartIsShown)
{
    struct Case
    {
        const char* shown;
        int edited; ///< 0: none
        bool marked;
    };
    // Covers each pairing of shown and edited part. The last row edits nothing and guards against
    // a table that reports an edit regardless.
    for (const auto& c : {Case{"/t1", 1, true}, Case{"/t1", 2, true}, Case{"/t2", 1, true}, Case{"/t2", 2, true},
                          Case{"/t2", 0, false}})
    {
        SCOPED_TRACE(juce::String(c.shown) + " shown, part " + juce::String(c.edited) + " edited");
        tq_test::TableFixture f;
        f.table.set_part_prefix("/t");
        auto& d = f.table.get_defaults();
        d.set_section(11);
        d.set_path_prefix("t1");
        auto& part1 = f.add(Parameter("/filter/res"));
        d.set_path_prefix("t2");
        auto& part2 = f.add(Parameter("/filter/res"));
        ASSERT_EQ(part1.get_name(), "/t1/filter/res");
        ASSERT_EQ(part2.get_name(), "/t2/filter/res");
        // Set before the edit, so that a check limited to the shown part would miss the other one
        // in the second and third rows.
        f.table.set_current_part_path(c.shown);
        if (c.edited != 0)
            (c.edited == 1 ? part1 : part2).store_val(1);
        // The call computes the state and returns it, and is_edited then gives the stored result.
        EXPECT_EQ(f.table.update_dirty_state(false, nullptr), c.marked);
        EXPECT_EQ(f.table.is_edited(), c.marked);
    }
}

TEST(ParameterTable, DirtyStateStopsAtTheFirstDirtyParameter)
{
    tq_test::TableFixture f;
    f.engine.state->set_property("param_show_dirty", true);
    tq_test::FakeControl c1, c2, c3;
    auto& clean = f.add(Parameter("/a/clean"));
    auto& first = f.add(Parameter("/a/first"));
    auto& second = f.add(Parameter("/a/second"));
    clean.set_control(&c1);
    first.set_control(&c2);
    second.set_control(&c3);
    // Two dirty records after a clean one: the clean one must be passed over, and the second dirty
    // one shows whether the visit really stops.
    first.store_val(1);
    second.store_val(1);
    for (auto* c : {&c1, &c2, &c3})
        c->dirty_marks.clear(); // store_val has marked the two that flipped

    EXPECT_TRUE(f.table.update_dirty_state(false, nullptr));
    EXPECT_TRUE(f.table.is_edited());
    // Controls are marked during the visit itself: false for the clean record, true for the first
    // dirty one.
    EXPECT_EQ(c1.dirty_marks, (std::vector<bool>{false}));
    EXPECT_EQ(c2.dirty_marks, (std::vector<bool>{true}));
    EXPECT_TRUE(c3.dirty_marks.empty()) << "the visit stops at the first dirty parameter";

    // While suppressed, the last state is kept even though both values return to 0. Only the call
    // after the switch is lifted computes it again.
    f.table.set_suppress_dirty(true);
    first.store_val(0);
    second.store_val(0);
    EXPECT_TRUE(f.table.update_dirty_state(false, nullptr)) << "suppressed: unchanged";
    f.table.set_suppress_dirty(false);
    EXPECT_FALSE(f.table.update_dirty_state(false, nullptr));
}

TEST(ParameterTable, QueuedControlUpdatesArriveInOrderOnTheMessageThread)
{
    tq_test::TableFixture f;
    std::vector<Parameter*> params;
    for (int i = 0; i < 3; ++i)
        params.push_back(&f.add(Parameter("/a/p" + juce::String(i))));
    Page page;
    // The ids 10 to 12 differ from the indices 0 to 2, so a mix-up of the two would show in the
    // recorded calls.
    for (int i = 0; i < 3; ++i)
        params[(size_t)i]->set_value_updated_callback(&page, 10 + i, false);

    // The SysEx codec calls value listeners on the MIDI thread.
    std::thread midi_thread(
        [&]
        {
            for (int v = 0; v < 30; ++v)
            {
                auto* p = params[(size_t)(v % 3)];
                // Calls the listener that set_value_updated_callback installed, without set_val,
                // just as a change from another thread reaches it.
                p->value_listeners.front()(v);
            }
        });
    // Joining first means that all 30 updates are queued before the checks, and that no other
    // thread is running while they read the table.
    midi_thread.join();
    EXPECT_TRUE(page.calls.empty());
    // Updates for the same parameter are not merged: 30 calls over 3 parameters leave 30 entries,
    // 10 for each.
    EXPECT_EQ(f.table.get_num_pending_updates(), 30);

    // Delivery needs the message loop to run, which the test does itself until the last call has
    // arrived or the wait gives up.
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return page.calls.size() == 30; }));
    // Order holds across parameters, not just within one. Call 4, for example, must be id 11, the
    // second parameter and value 4.
    for (int v = 0; v < 30; ++v)
        EXPECT_EQ(page.calls[(size_t)v], (Page::Call{10 + v % 3, params[(size_t)(v % 3)], v}));
    EXPECT_EQ(page.off_message_thread, 0);

    // On the message thread the page hears at once.
    params[0]->set_val(77, false, true);
    EXPECT_EQ(page.calls.back(), (Page::Call{10, params[0], 77}));
}

TEST(ParameterTable, UpdatesQueuedForADestroyedPageAreDropped)
{
    tq_test::TableFixture f;
    auto& p = f.add(Parameter("/a/b"));
    auto page = std::make_unique<Page>();
    p.set_value_updated_callback(page.get(), 1, false);
    // A second page that stays alive, to show that dropping one page's entry leaves the other's in
    // the queue.
    auto other = std::make_unique<Page>();

    std::thread midi_thread(
        [&]
        {
            p.value_listeners.front()(5);
            f.table.queue_control_update(other.get(), &p, 6, 2);
        });
    midi_thread.join();
    page.reset(); // the page goes before the message thread delivers

    // Delivers the pending updates right here instead of waiting for the message loop. The entry
    // for the destroyed page must be recognised without calling through its old address.
    f.table.handleUpdateNowIfNeeded();
    EXPECT_EQ(other->calls.size(), 1u);

    // A later change on the message thread does not reach the destroyed page either.
    p.set_val(9, false, true);
    EXPECT_EQ(f.table.get_num_pending_updates(), 0);
}

TEST(ParameterTable, DestinationListsAndMappingEntries)
{
    tq_test::TableFixture f;
    f.table.set_part_prefix("/t");
    // Macro 1, slot 2. Slot 1 has no record in this table, so set_dest_names has to pass over
    // paths it cannot find.
    auto& macro_dest = f.add(Parameter("/m1d2/dest"));
    auto& mod_dest = f.add(Parameter("/mod1/dest"));
    f.table.get_defaults().set_path_prefix("t1");
    auto& part_mod_dest = f.add(Parameter("/mod1/dest"));

    EXPECT_FALSE(f.table.has_mapping_entries());
    // List 5 alone is not enough, because the test for mapping entries looks for list 0.
    f.table.dest_lists[5].add("x", 1);
    EXPECT_FALSE(f.table.has_mapping_entries()) << "no entry 0: no modulation destinations";

    f.table.macro_count = 1;
    f.table.slots_per_macro = 2;
    f.table.macro_dest_list.add("None", 0);
    f.table.macro_dest_list.add("Cutoff", 7);
    f.table.set_dest_names(-1); // no entry 0 yet: the modulation half is skipped
    // The table maps a position in the list to the number behind it: position 1, "Cutoff", goes
    // out as 7.
    EXPECT_EQ(macro_dest.midi_table, (std::vector<int>{0, 7}));

    f.table.slot_counts[0] = 1;
    auto& mods = f.table.dest_lists[0];
    mods.add("None", 0);
    mods.add("Pitch", 3);
    mods.add("Cutoff", 9);
    EXPECT_TRUE(f.table.has_mapping_entries());
    f.table.set_dest_names(-1);
    // The maximum is the last position, not the highest number: three entries give 2, while the
    // numbers run up to 9.
    EXPECT_EQ(mod_dest.max, 2);
    EXPECT_EQ(mod_dest.midi_table, (std::vector<int>{0, 3, 9}));
    // Part -1 fills only the plain path. The part's own "/t1/mod1/dest" waits for the call with
    // part 0.
    EXPECT_TRUE(part_mod_dest.midi_table.empty());
    f.table.set_dest_names(0);
    EXPECT_EQ(part_mod_dest.midi_table, (std::vector<int>{0, 3, 9}));
}

TEST(ParameterTable, XmlKeepsValuesThatDifferFromTheirDefaults)
{
    tq_test::TableFixture f;
    // Both tables are built by the same steps, so the names saved from one can be found in the
    // other.
    auto build = [](tq_test::TableFixture& t)
    {
        t.add(Parameter("/envs-env1/delay").set_default(10));
        t.add(Parameter("/envs-env2/delay").set_default(10)); // same short name "Delay"
        t.add(Parameter("/osc1/shape").set_cc(12).set_range(-64, 63));
        t.add(Parameter("/patch/name").set_type(6));
    };
    build(f);
    f.table.find("/env1/delay")->store_val(20);
    f.table.find("/env2/delay")->store_val(30);
    f.table.find("/osc1/shape")->store_val(-5);

    juce::XmlElement root("root");
    f.table.save_xml(root);
    auto* element = root.getChildByName("Parameters");
    ASSERT_NE(element, nullptr);
    // Three changed values make three attributes. Both delays are there, so the short name they
    // share cannot be the key, and the untouched "/patch/name" is left out.
    EXPECT_EQ(element->getNumAttributes(), 3);
    // The offset of 64 from the range -64 to 63 is added on saving: -5 becomes 59, and loading
    // takes it off again.
    EXPECT_EQ(element->getIntAttribute("Osc1_Shape"), 59) << "stored in transmitted units";

    // An attribute without a matching parameter has to be skipped without disturbing the values
    // that are known.
    element->setAttribute("Unknown_Name", 5);
    tq_test::TableFixture g;
    build(g);
    g.table.load_xml(root);
    EXPECT_EQ(g.table.find("/env1/delay")->value.load(), 20);
    EXPECT_EQ(g.table.find("/env2/delay")->value.load(), 30);
    EXPECT_EQ(g.table.find("/osc1/shape")->value.load(), -5);
    EXPECT_EQ(g.engine.patches_sent, 1) << "the loaded values go out as one patch image";
    EXPECT_TRUE(g.engine.sends.empty()) << "no single values are sent";
    EXPECT_NE(g.table.get_value_checksum(), 0);

    // A parameter the element does not name ends at its default.
    juce::XmlElement empty("root");
    // The element exists but has no attributes, so each parameter falls back to its default and
    // the table ends up clean.
    empty.createNewChildElement("Parameters");
    g.table.load_xml(empty);
    EXPECT_EQ(g.table.find("/env1/delay")->value.load(), 10);
    EXPECT_FALSE(g.table.is_edited());
    EXPECT_EQ(g.engine.patches_sent, 2) << "a patch of defaults (no known attribute) goes out too";
    // Only unknown names: the defaults are the patch the synthesizer must take as well.
    g.table.find("/osc1/shape")->store_val(7);
    juce::XmlElement unknown("root");
    unknown.createNewChildElement("Parameters")->setAttribute("Unknown_Name", 3);
    g.table.load_xml(unknown);
    EXPECT_EQ(g.table.find("/osc1/shape")->value.load(), 0);
    EXPECT_EQ(g.engine.patches_sent, 3);
}

TEST(ParameterTable, MappableSwitchesInclusionOfTheBoundParameter)
{
    tq_test::TableFixture f;
    auto& p = f.add(Parameter("/a/b"));
    juce::Component parent, child;
    parent.addChildComponent(child);
    p.set_control(&parent);
    // Only the parent is bound. The lookup climbs from the child to it, so a click on an inner
    // component still finds the parameter.
    EXPECT_EQ(f.table.find_parameter_for_control(&child), &p);
    // The second argument picks the flag, 1 for randomise and 2 for morph, and the third switches
    // it off or on. The result here is the new state.
    EXPECT_FALSE(f.table.set_mappable(&child, 1, 0));
    EXPECT_FALSE(p.randomise_included);
    f.table.set_mappable(&parent, 2, 0);
    EXPECT_FALSE(p.morph_included);
    f.table.set_mappable(&parent, 2, 1);
    EXPECT_TRUE(p.morph_included);
}

TEST(ParameterTable, ARebuildDropsADirtyNoticeThatNamesAnOldRecord)
{
    struct Recorder : Parameters::Listener
    {
        void dirty_state_changed(bool, qvr_app::Parameter_Interface* changed) override
        {
            notices.push_back(changed);
        }
        std::vector<qvr_app::Parameter_Interface*> notices;
    } recorder;
    // Created after the recorder and so destroyed before it, which keeps the listener alive for as
    // long as the table could call it.
    tq_test::TableFixture f;
    f.table.add_listener(&recorder);
    auto& p = f.add(Parameter("/a/b").set_default(1));
    // The notice is queued with the record's address, and the join makes sure that this has
    // happened before the table is cleared.
    std::thread([&] { f.table.update_dirty_state(true, &p); }).join(); // queued for the message thread
    f.table.clear_parameters(); // the record is gone before the notice is delivered
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return !recorder.notices.empty(); }));
    // The notice still arrives, since the state may have changed, but with null in place of the
    // old record. Listeners must therefore accept null.
    EXPECT_EQ(recorder.notices, (std::vector<qvr_app::Parameter_Interface*>{nullptr}));
    f.table.remove_listener(&recorder);
}

TEST(ParameterTable, ClearParametersEmptiesEverything)
{
    tq_test::TableFixture f;
    // The offset gives the record a key and with it a format registration, so there is something
    // for the clear to remove.
    auto& p = f.add(Parameter("/a/b").set_sysex_offset(3));
    EXPECT_NE(p.key, -1);
    // After this the reference p is no longer valid, and the checks below go through the table
    // alone.
    f.table.clear_parameters();
    EXPECT_EQ(f.table.size(), 0);
    EXPECT_EQ(f.table.find("/a/b"), nullptr);
    EXPECT_EQ(f.table.get_format_registration(1, 0), nullptr);
    // Numbering starts again at 0, so an index kept from before the clear may name a different
    // parameter.
    EXPECT_EQ(f.add(Parameter("/a/c")).index, 0);
}
