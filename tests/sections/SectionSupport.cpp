/*
 * Sets up what the section tests run on and takes it down again when each fixture goes out of
 * scope. The window fixture starts an instance, waits until its main window is up and the first
 * fetch has ended, then strips the window's own sections of their controls. The slider fixture
 * borrows parameters from that instance and changes them in place, so it must be destroyed before
 * the window fixture. The skin fixture works on one application-wide setting.
 */
#include "SectionSupport.h"

#include "device/VireApp.h"
#include "editor/VireMainGUI.h"
#include "TestSupport.h"

namespace tq_sections
{

Window_Instance::Window_Instance(qvr_tq::Vire::Mode mode, bool connect)
{
    qvr_tq::Vire::register_main_gui();
    s = std::make_unique<tq_test::Sim_Instance>(mode);
    if (connect)
        s->connect();
    s->app->ensure_gui(nullptr, false);
    // The window's start-up fetches the patch: its reply is applied before a test begins.
    tq_test::wait_until(
        [this]
        {
            auto* w = dynamic_cast<juce::Component*>(s->app->get_main_gui());
            return w != nullptr && w->isVisible() && s->midi().is_started();
        },
        "the window's start-up");
    s->settle();
    if (connect)
    {
        // A time-out is recorded and the set-up goes on: the ASSERT macros return from the
        // function, which a constructor does not allow.
        if (!s->settle_until([this] { return s->sysex().outstanding_requests() == 0; }))
            ADD_FAILURE() << "the start-up's fetch did not end";
        s->settle();
    }
    auto& main = window();
    for (auto* section : main.sections)
        section->delete_controls();
    own_sections = main.sections.size();
    own_rand_labels = main.rand_labels.size();
}

Window_Instance::~Window_Instance()
{
    s.reset();
    qvr_tq::Vire::App::set_gui_factory(nullptr);
}

qvr_gui::MainGUI_Base& Window_Instance::window() const
{
    return *dynamic_cast<qvr_gui::MainGUI_Base*>(s->app->get_main_gui());
}

juce::StringArray Window_Instance::received()
{
    return tq_test::received_messages(*s);
}

std::vector<std::vector<juce::uint8>> Window_Instance::received_sysex()
{
    // Messages still under way are delivered first, then the list is copied and cleared, so the
    // next call starts from nothing.
    s->settle();
    auto out = s->sim->received_sysex();
    s->sim->clear_received();
    return out;
}

Slider_Section::Slider_Section(Window_Instance& w, const juce::StringArray& paths,
                               const qvr_gui::UIComponent_Section::Options& o)
{
    for (const auto& path : paths)
    {
        auto& p = w.s->param(path);
        kinds.push_back({&p, p.control_kind});
        routed.push_back(p.host_routed);
        p.control_kind = 0;
        // Without a host nothing echoes host-routed values: these go straight to the instrument.
        p.host_routed = false;
        list.push_back(&p);
    }
    // Needs at least one path, as the section's group is taken from the first parameter.
    section = std::make_unique<qvr_gui::UIComponent_Section>(w.s->app, "/filter", "Filter", list[0]->group, o);
    section->setBounds(0, 0, 400, 200);
    section->create_controls(list, false, false);
}

Slider_Section::~Slider_Section()
{
    // The controls go first, so none of them is left when their parameters change back.
    section.reset();
    restore_kinds();
    for (size_t i = 0; i < list.size(); ++i)
        list[i]->host_routed = routed[i];
}

void Slider_Section::restore_kinds()
{
    for (auto& [p, kind] : kinds)
        p->control_kind = kind;
}

juce::Slider& Slider_Section::slider(int i)
{
    return *dynamic_cast<juce::Slider*>(section->controls[(size_t)i]->as_component());
}

Current_Skin::Current_Skin(std::shared_ptr<qvr_app::Skin_Renderer> renderer)
{
    qvr_app::set_current_skin({3, 0, std::move(renderer)});
}

Current_Skin::~Current_Skin()
{
    // Leaves no skin at all, not the one set before, so these scopes must not be nested.
    qvr_app::set_current_skin({});
}

qvr_gui::UIComponent_Section::Options options(int instance, int offset)
{
    qvr_gui::UIComponent_Section::Options o;
    o.instance = instance;
    o.instance_offset = offset;
    return o;
}

} // namespace tq_sections
