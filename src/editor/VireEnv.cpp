// The envelope sections: stage faders in columns under the graphical envelope.
#include "editor/VireEnv.h"

#include "core/AppState.h"
#include "core/Interfaces.h"
#include "core/Layout.h"

namespace qvr_tq::Vire
{

namespace
{
UIComponent_Section::Options env_options(int index)
{
    auto o = UIComponent_Section::default_options(index);
    o.number_title = false;
    return o;
}

} // namespace

Env::Env(qvr_gui::SynthMain_Interface& page, int index, int colour, const juce::String& name)
    : UIComponent_Section(page, "/env", name, 4, env_options(index)), envelope(table_of(page), state_of(page))
{
    set_colour_index(colour, 0.1f);
    // Other code here addresses controls by creation position, so these counts must match the
    // columns in resized(): six single stage columns plus three stacked controls make 9 on the
    // Vire, plus four make 10 in Zurezu mode.
    add_section_controls(is_zurezu ? 10 : 9);
    getProperties().set("relayout_on_settings", true);
    addAndMakeVisible(envelope);
    envelope.set_type(qvr_gui::EnvelopeDisplay::DAHDSR, path, -1);

    if (is_zurezu && get_param("/repeats") != nullptr)
        listen_to(
            "/loop",
            [this](int loop)
            {
                // The repeats control is found by its parameter, not by position, and is usable
                // only while the loop value is not 0.
                for (auto& c : controls)
                    if (c != nullptr && c->parameter == get_param("/repeats"))
                        c->as_component()->setEnabled(loop != 0);
            },
            true);
    build_pages(false);
}

Env::~Env() = default;

std::vector<int> Env::stage_order() const
{
    // Vire mode builds the delay last (control 8); Zurezu mode builds it first.
    if (is_zurezu)
        return {0, 1, 2, 3, 4, 5};
    // The faders run from delay to release, so position 8 leads and 0 to 4 supply the five stages
    // after it.
    return {8, 0, 1, 2, 3, 4};
}

void Env::resized()
{
    auto& display = envelope.get_display();
    display.curve_colour = colour_table_entry(colour_index);
    display.repaint();

    const std::vector<std::vector<float>> columns = {{1}, {1}, {1}, {1}, {1}, {1}, is_zurezu ? std::vector<float>{1, 1, 1, 1}
                                                                                             : std::vector<float>{1, 1, 1}};
    const std::vector<int> order = is_zurezu ? std::vector<int>{} : std::vector<int>{8, 0, 1, 2, 3, 4, 5, 6, 7};
    // The stage controls go straight to the places the envelope gives them.
    Planned_Bounds planned;
    // This call must come first: it fills planned, which layout_envelope() then takes for the six
    // stage controls. On the Vire the first six entries of order equal stage_order(), so both
    // calls agree on which control is which stage.
    layout_rows(2, columns, {}, order, {}, {}, &planned);
    envelope.layout_envelope(controls, 6, control_margin, is_zurezu ? std::vector<int>{} : stage_order(), &planned);
}

void Env::notify_owner(int, bool)
{
    if (owner != nullptr)
        owner->cycle_section(1);
}

void Env::process_ab(bool on, bool silent)
{
    UIComponent_Section::process_ab(on, silent);
    envelope.setEnabled(!on);
    envelope.get_display().repaint();
}

void Env::build_pages(bool relayout)
{
    // A section without an owner counts as not being on sub-page 2, so on a mobile layout it gets
    // the button.
    if (qvr_audio_app::is_mobile_layout() && (owner == nullptr || owner->get_tablet_page() != 2))
        set_pages({"1->3"}, relayout, {}, true, false, -1);
    else
        set_pages({}, relayout);
}

} // namespace qvr_tq::Vire
