#pragma once

#include "pages/UIComponent_Section.h"
#include "window/WindowPage.h"

#include <memory>
#include <vector>

namespace qvr_midi
{
class Parameter;
class Parameters;
class VMod;
class ModulationSources;
} // namespace qvr_midi

namespace qvr_gui
{
class Envelope;
class LFOs;
class Envs;
class VMods;

/** The panel of one software LFO ("LFO 1" .. "LFO 4", parameters "/vlfo1" .. "/vlfo4"): its
    shape, rate and offset go straight into the MIDI processor's LFO of the same number. Message
    thread only. */
class LFO : public UIComponent_Section
{
public:
    /** The panel of LFO `lfo_index` (0 to 3) in the row `owner`. */
    LFO(qvr_app::AudioApp_Interface* app, LFOs& owner, int lfo_index);
    ~LFO() override;

    void resized() override;

    /** The LFO's number, 0 to 3. */
    const int index;

private:
    LFOs& row;
};

/** The panel of one software envelope ("Env 1" .. "Env 4", parameters "/venv1" .. "/venv4"):
    four stage controls with the graphical envelope over them while "show_env" is on. Message
    thread only. */
class Env : public UIComponent_Section
{
public:
    /** The panel of envelope `env_index` (0 to 3) in the row `owner`. */
    Env(qvr_app::AudioApp_Interface* app, Envs& owner, int env_index);
    ~Env() override;

    void resized() override;
    /** The embedded envelope. */
    Envelope& get_envelope() noexcept { return *envelope; }

    /** The envelope's number, 0 to 3. */
    const int index;

private:
    Envs& row;
    std::unique_ptr<Envelope> envelope;
};

/** The panel of one V-Mod route ("V-Mod 1" .. "V-Mod 8", parameters "/vmoda" .. "/vmodh"):
    two source choosers, the destination, the depth and the bypass switch, each written straight
    into the MIDI processor's route of the same number. The LFO clock runs while a route uses it.
    Message thread; destination values from other threads are posted. */
class VMod : public UIComponent_Section
{
public:
    /** The panel of route `route_index` (0 to 7) over the page's destination list. */
    VMod(qvr_app::AudioApp_Interface* app, VMods& owner, int route_index, const juce::StringArray& dest_names,
         const std::vector<qvr_midi::Parameter*>& dest_params);
    ~VMod() override;

    /** A destination index `d` (0 "None"), or the section's own commands (negative). */
    void handleCommandMessage(int d) override;
    void resized() override;

    /** The destination index last applied (-1 before the first). */
    int get_destination() const noexcept { return current_dest; }

    /** The route's number, 0 to 7. */
    const int index;

private:
    qvr_midi::VMod* route();
    void update_clock();

    VMods& page;
    const std::vector<qvr_midi::Parameter*>& dest_params;
    int current_dest = -1;
};

/** The row of the four software LFO panels. */
class LFOs : public UIComponent_Base
{
public:
    LFOs(qvr_app::AudioApp_Interface* app, int colour_index);
    ~LFOs() override;
    void resized() override;
    bool any_dirty(bool full) override;

    const int colour_index;
    std::vector<std::unique_ptr<LFO>> panels;
};

/** The row of the four software envelope panels. */
class Envs : public UIComponent_Base
{
public:
    Envs(qvr_app::AudioApp_Interface* app, int colour_index);
    ~Envs() override;
    void resized() override;
    bool any_dirty(bool full) override;

    const int colour_index;
    std::vector<std::unique_ptr<Env>> panels;
};

/** The V-Mod page ("VMods"): eight route panels in two rows of four over the LFO row and the
    envelope row. Built on the MIDI processor's parameter table; its destination list is "None"
    followed by the table's modulation destinations. Message thread only. */
class VMods : public UIComponent_Base, public Window_Page
{
public:
    /** The page of `app` on `table`, coloured by colour-table entry `colour_index`. */
    VMods(qvr_app::AudioApp_Interface* app, qvr_midi::Parameters& table, int colour_index);
    ~VMods() override;

    bool any_dirty(bool full) override;
    /** Whether a route panel is dirty (any_dirty): the window's dirty refresh asks. */
    bool shows_edits() override { return any_dirty(true); }
    void paint(juce::Graphics& g) override;
    void resized() override;

    /** Route panel i (0 to 7). */
    VMod& route_panel(int i) const { return *routes[(size_t)i]; }

    /** The destination names ("None" first, line breaks removed) and their parameters (null
        first). */
    juce::StringArray dest_names;
    std::vector<qvr_midi::Parameter*> dest_params;
    const int colour_index;
    std::unique_ptr<LFOs> lfos;
    std::unique_ptr<Envs> envs;

private:
    std::vector<std::unique_ptr<VMod>> routes;
};

} // namespace qvr_gui
