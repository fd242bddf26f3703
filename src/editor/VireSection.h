#pragma once

#include "pages/UIComponent_Section.h"

#include <memory>

namespace qvr_tq::Vire
{

/** The parameter table of `page`'s application, or null without one. */
qvr_midi::Parameters* table_of(qvr_gui::SynthMain_Interface& page);
/** The settings of `page`'s application, or null without one. */
qvr_app::AppState* state_of(qvr_gui::SynthMain_Interface& page);

/** The edition's base of every section panel of the editor page: the framework section with the
    operation mode and the firmware 2.1 flag read at construction, the phone look of the header,
    the edition's header font height and button width, and the mirror of a user edit from one
    part of a Zurezu multi to the same control of the other part. Message thread only. */
class UIComponent_Section : public qvr_gui::UIComponent_Section
{
public:
    /** The section of `page` at path prefix `prefix` (numbered by the options' instance). */
    UIComponent_Section(qvr_gui::SynthMain_Interface& page, const juce::String& prefix, const juce::String& name,
                        int id, const Options& options);
    ~UIComponent_Section() override;

    /** The options every section starts from (one instance, index base 1, all menus). */
    static Options default_options(int instance = -1);

    /** 15 on phone and tablet, else 11. */
    int get_font_height() override;
    /** 40 on phone and tablet, else 32. */
    int get_button_width() override;
    /** The part mirror: an edit of a "/t1/..." control moves the "/t2/..." control of the same
        path to the same value (and back); other paths are not mirrored. */
    void param_updated(qvr_midi::Parameter* parameter, int value) override;

    /** Installs a value listener on the parameter at `relative` that runs only while this section
        lives; false when the parameter is missing. */
    bool listen_to(const juce::String& relative, std::function<void(int)> listener, bool call_now);

    bool is_zurezu = false; ///< the application runs in Zurezu mode (at construction)
    bool has_os_2_1 = false; ///< the synthesizer offers its firmware 2.1 parameters

protected:
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

} // namespace qvr_tq::Vire
