// The oscillator section: its controls and wave column, the wave names, the fixed wave and the
// header buttons.
#include "editor/VireOsc.h"

#include "controls/MultiCombo.h"
#include "controls/MySlider.h"
#include "core/AppState.h"
#include "core/Layout.h"
#include "device/VireApp.h"
#include "device/VireWavetables.h"
#include "pages/Radio.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "presets/FileIO.h"
#include "presets/Preset.h"
#include "presets/Presets.h"

namespace qvr_tq::Vire
{

//==================================================================================================
// Section

const juce::StringArray& Osc::wave_names()
{
    // A name's position is its wave value: "Sin" is 0 and "Yeah" is 63. There must stay exactly 64
    // entries in this order, because all_wave_names appends the user slots behind them and their
    // values start at 64.
    static const juce::StringArray names = {
        "Sin",      "Tri",      "Saw",      "Sq",       "BS Sine",  "Random",   "Zing",     "Tubey",
        "Octaves",  "Wobbler",  "Chords",   "Didgery",  "Harsh",    "Organ",    "E.Piano",  "VoxOooEe",
        "VoxYahEe", "Winds",    "SoftClav", "String",   "BassOrgn", "Acid",     "Buzzy",    "Carousel",
        "Choral",   "Climbing", "CoinFlip", "Deep",     "Dub",      "Eee",      "Eris",     "Flame",
        "Further",  "GlassSaw", "Glassy",   "Granular", "Grime",    "Grow",     "Heavy",    "Hedge",
        "Hungry",   "Ladders",  "Lead",     "Modeling", "Modem",    "Monster",  "Screech",  "SeaBase",
        "Shmorgan", "Spirals",  "Steel",    "Sunrise",  "Swell",    "Thicker",  "Thinner",  "Tides",
        "Tokyo",    "Tops",     "V. Chord", "Variance", "Vocaloid", "Vowelled", "WeirdVox", "Yeah"};
    return names;
}

// Builds the controls before anything looks them up: control_of finds a control only through its
// parameter, so the ring marks, the hidden "/wavemore" and the range layout have to follow
// add_section_controls. The display receives a null application when the page's application is not
// an App.
Osc::Osc(qvr_gui::SynthMain_Interface& page, int osc_index)
    : UIComponent_Section(page, "/osc", "Oscillator", 0, default_options(osc_index)), index(osc_index),
      display(dynamic_cast<App*>(page.get_app()))
{
    addAndMakeVisible(load_button);
    addAndMakeVisible(name_label);
    addAndMakeVisible(display);
    load_button.addListener(this);
    name_label.setFont(juce::Font(12.0f));
    name_label.setJustificationType(juce::Justification::centredLeft);
    name_label.setText("[None]", juce::dontSendNotification);
    set_colour_index(-1, 0.1f);
    add_section_controls(17);
    slot_kind = 0;

    for (const char* ring : {"/mod1 > shape", "/lfo1 > shape", "/mod2 > pitch", "/lfo2 > pitch"})
        if (auto* c = control_of(ring))
            c->getProperties().set("has_inner_ring", true);
    if (auto* c = control_of("/wavemore"))
        c->setVisible(false); // the wave selector shows it
    // The four ranges ("16'" to "2'") as two rows of two: in one row of four the cell of a knob
    // leaves each button too narrow for its text.
    for (auto& control : controls)
        if (auto* radio = control != nullptr ? dynamic_cast<qvr_gui::Radio*>(control->as_component()) : nullptr)
            if (radio->parameter != nullptr && radio->parameter->get_name().endsWith("/range"))
                radio->set_values(0, {{1.0f, 1.0f}, {1.0f, 1.0f}}, {});
    // The label becomes the control of "/fixedwave" although it is a member of this section, so
    // the destructor has to detach it again.
    if (auto* fixed = get_param("/fixedwave"))
        fixed->set_control(&name_label);
    listen_to("/fixedwave", [this](int) { fixed_wave_changed(); }, true);
    title_left = true;

    // The display follows the wave (the model holds the basic and extended waves in one
    // numbering) and the shape amount.
    listen_to("/wave", [this](int v) { display.set_wave(v); }, true);
    // The shape amount is followed under both spellings of its name, as in sync_display.
    listen_to("/shapeamount", [this](int v) { display.set_shape(v); }, true);
    listen_to("/shape_amount", [this](int v) { display.set_shape(v); }, true);
    update_wave_names();
    build_pages(true);
    // The probe captures this section and may run only while the section lives; wave_probe holds
    // the shared function for that time. It lets the parameter table count a changed wave as an
    // edit.
    wave_probe = std::make_shared<std::function<bool()>>([this] { return wave_edited(); });
    if (auto* table = get_app() != nullptr ? get_app()->get_parameters() : nullptr)
        table->add_edit_probe(wave_probe);
}

// The wave counts as edited when its live value differs from the stored one. A missing parameter
// or an unset value is no edit.
bool Osc::wave_edited()
{
    auto* p = get_param("/wave");
    return p != nullptr && p->get_value() != qvr_midi::unset_value && p->get_value() != p->get_stored_value();
}

// The wave is consulted only for a full check; otherwise the framework's answer stands alone.
bool Osc::is_dirty(bool full)
{
    return UIComponent_Section::is_dirty(full) || (full && wave_edited());
}

Osc::~Osc()
{
    // Detached only if the label is still the bound control, so that a control bound in its place
    // since then is left alone.
    if (auto* fixed = get_param("/fixedwave"); fixed != nullptr && fixed->get_control() == &name_label)
        fixed->set_control(nullptr);
}

// Null both when the section has no such parameter and when the parameter has no control, so
// callers test the result before using it.
juce::Component* Osc::control_of(const juce::String& relative)
{
    auto* p = get_param(relative);
    return p != nullptr ? p->get_control() : nullptr;
}

// Appends the user slots to the 64 built-in names. If only slots 0 and 2 hold data, `named`
// becomes 3 and the values 64, 65 and 66 all get entries; the empty slot 1 shows its own name, or
// "User 2" if that is blank. Leaving out the gap would shift every later name to a wrong value.
// Without a wavetable store the list ends at 63.
juce::StringArray Osc::all_wave_names() const
{
    auto names = wave_names();
    auto* self = const_cast<Osc*>(this);
    auto* app = dynamic_cast<App*>(self->get_app());
    auto* store = app != nullptr ? dynamic_cast<Wavetables*>(app->get_wavetables()) : nullptr;
    if (store == nullptr)
        return names;
    // Value 64 + s plays user slot s: every slot up to the last one that holds a wavetable is
    // named at its own place, so that a wave the synthesizer holds always shows its name.
    int named = 0;
    for (int i = 0; i < store->get_size(); ++i)
        if (auto* table = store->get_wavetable(i);
            table != nullptr && (table->has_data.load() || table->is_loaded()))
            named = i + 1;
    for (int i = 0; i < named; ++i)
    {
        auto* table = store->get_wavetable(i);
        const auto name = table != nullptr ? table->get_name(false).trim() : juce::String();
        names.add(name.isNotEmpty() ? name : "User " + juce::String(i + 1));
    }
    return names;
}

void Osc::update_wave_names()
{
    const auto names = all_wave_names();
    // The selector is a combo box, or the value combo of the wave slider.
    juce::ComboBox* combo = qvr_gui::get_combo(control_of("/wave"));
    // The slider's value combo is used only when the control offers no combo itself. The slider
    // keeps its own copy of the names, which has to change together with the box.
    if (auto* slider = dynamic_cast<qvr_gui::MySlider*>(qvr_gui::get_slider(control_of("/wave")));
        combo == nullptr && slider != nullptr)
    {
        combo = slider->value_combo.get();
        slider->combo_items = names;
    }
    if (combo != nullptr)
    {
        // Read before clear, which drops the selection. Nothing here sends a notification, so
        // refilling the list does not look like the user choosing a wave.
        const int selected = combo->getSelectedItemIndex();
        combo->clear(juce::dontSendNotification);
        combo->addItemList(names, 1);
        // The grid offers the same list: an item the box does not hold could not be chosen.
        if (auto* multi = dynamic_cast<qvr_gui::MultiCombo*>(combo))
            multi->popup.set_items(names, false, false, {});
        // Indexing a StringArray out of range gives an empty string, so a selection of -1, or one
        // beyond a list that has become shorter, simply stays unselected.
        if (names[selected].isNotEmpty())
            combo->setSelectedItemIndex(selected, juce::dontSendNotification);
    }
    display.set_wave(display.get_wave());
}

// The parameter's text decides the state: empty text means no fixed wave. The button is toggled
// without a notification, since a reported switch-off would lead to notify_owner, which clears the
// wave. The closing resized is needed because the wave selector's enabled state and the button's
// visibility depend on fixed_wave_on.
void Osc::fixed_wave_changed()
{
    auto* fixed = get_param("/fixedwave");
    const auto text = fixed != nullptr ? fixed->get_text() : juce::String();
    fixed_wave_on = text.isNotEmpty();
    name_label.setText(fixed_wave_on ? text : "[None]", juce::dontSendNotification);
    if (auto* b = find_page_button("Fixed Wave"))
    {
        b->setEnabled(fixed_wave_on);
        b->setToggleState(fixed_wave_on, juce::dontSendNotification);
    }
    resized();
}

void Osc::build_pages(bool flag)
{
    auto* self = get_app();
    auto* state = self != nullptr ? self->get_app_state() : nullptr;
    const bool fixed = state != nullptr && state->get_flag("has_fixed_wave");
    // A tablet counts as compact except on sub-page 1, and also when the section has no owner. In
    // compact layouts "Fixed Wave" takes the place of "Animate", so there are three buttons either
    // way.
    const bool compact = qvr_audio_app::Layout::phone ||
                         (qvr_audio_app::Layout::tablet && (owner == nullptr || owner->get_tablet_page() != 1));
    if (compact && fixed)
        set_pages({"Fixed Wave", "1->3", "Wave"}, flag, {2.0f, 1.0f});
    else if (compact)
        set_pages({"1->3", "Wave", "Animate"}, flag, {1.0f, 1.0f, 1.5f});
    else if (fixed)
    {
        set_pages({"Fixed Wave"}, flag, {2.0f});
        if (auto* b = find_page_button("Fixed Wave"))
            b->setClickingTogglesState(true);
    }
    else
        set_pages({}, flag);
    // The choice of buttons has just been made anew, so the fixed wave's state is applied to them
    // afterwards.
    enable_page("Fixed Wave", fixed_wave_on);
    if (auto* b = find_page_button("Fixed Wave"))
        b->setToggleState(fixed_wave_on, juce::dontSendNotification);
    resized();
}

// Buttons are told apart by name because their positions vary with the layout: page 0 is "Fixed
// Wave" in one set and "1->3" in another.
void Osc::notify_owner(int page, bool on)
{
    const auto name = page_names[page];
    if (name == "Fixed Wave")
    {
        // Switching on changes only the flag and the layout. Switching off also has the listener
        // remove the wavetable from the patch, and the flag is already false when resized enables
        // the wave selector again.
        fixed_wave_on = on;
        resized();
        if (!on)
        {
            if (listener != nullptr)
                listener->clear_fixed_wave(index);
            name_label.setText({}, juce::dontSendNotification);
        }
    }
    else if (owner != nullptr && name == "1->3")
        owner->cycle_section(0);
    else if (owner != nullptr && name == "Wave")
        owner->section_action(path, 1);
    else if (owner != nullptr && name == "Animate")
        owner->section_action(path, 2);
}

void Osc::buttonClicked(juce::Button* button)
{
    if (button != &load_button)
    {
        qvr_gui::UIComponent_Section::buttonClicked(button);
        return;
    }
    // The file chooser answers through a callback that can arrive after the section has been
    // deleted; the safe pointer is then null and the callback returns without touching it.
    juce::Component::SafePointer<Osc> self(this);
    qvr_midi::FileIO::choose_file_to_load(
        "Load Wavetable", "*.syx", true,
        [self](juce::InputStream* stream, const juce::String&)
        {
            if (self == nullptr || stream == nullptr)
                return;
            // Without a listener the load counts as failed and the label reads "[None]". Only the
            // label is set here; fixed_wave_on is left to the "/fixedwave" listener.
            const auto result = self->listener != nullptr ? self->listener->load_wavetable(self->index, *stream)
                                                          : std::pair<bool, juce::String>{false, {}};
            self->name_label.setText(result.first ? result.second : "[None]", juce::dontSendNotification);
        });
}

// Each value is compared first, so that the display is touched only on a real difference. This
// matters because paint calls it every time.
void Osc::sync_display()
{
    // Values the model took without telling its listeners (the host's state, for one) reach the
    // display when the section is laid out or painted.
    if (auto* p = get_param("/wave"); p != nullptr && p->get_current_value() != display.get_wave())
        display.set_wave(p->get_current_value());
    for (const char* shape : {"/shape_amount", "/shapeamount"})
        if (auto* p = get_param(shape); p != nullptr && p->get_current_value() != display.get_shape())
            display.set_shape(p->get_current_value());
}

void Osc::paint(juce::Graphics& g)
{
    UIComponent_Section::paint(g);
    // Child components are painted after their parent, so the display can already draw the values
    // it is given here.
    sync_display();
}

void Osc::colour_changed()
{
    display.set_colour(colour);
}

void Osc::resized()
{
    // Two rows of eight cells; the wave column takes the first two cells of both ("/wavemore" is
    // shown by the wave selector and gets no cell of its own).
    std::vector<int> order;
    // Only the first 15 controls are considered for the grid; the constructor asks for 17, and
    // those beyond the fifteenth get no cell.
    for (int i = 0; i < (int)controls.size() && (int)order.size() < 15; ++i)
        order.push_back(i);
    auto is = [this](int i, const char* relative)
    {
        auto* p = get_param(relative);
        return p != nullptr && controls[(size_t)i] != nullptr && controls[(size_t)i]->as_component() == p->get_control();
    };
    // An entry of -1 leaves its cell empty. The wave and "/wavemore" blank two cells of the first
    // row, and the fixed note gives two blanks for one control, which turns 15 controls into the
    // 16 entries of two rows of eight. The order of the controls must therefore keep the wave pair
    // at the start of row 1 and the note at the start of row 2.
    std::vector<int> indices;
    for (int i : order)
    {
        if (is(i, "/wave") || is(i, "/wavemore") || is(i, "/fixed_note") || is(i, "/fixednote"))
            indices.push_back(-1);
        else
            indices.push_back(i);
        if (is(i, "/fixed_note") || is(i, "/fixednote"))
            indices.push_back(-1); // the second cell of the wave column in row 2
    }
    const std::vector<float> row(8, 1.0f);
    const auto body = layout_rows(0, {row, row}, {}, indices);

    // The left edge of "/range" marks where the wave column ends, so this has to come after
    // layout_rows has placed that control.
    auto* range = control_of("/range");
    if (range != nullptr && !body.isEmpty())
    {
        // With the body at x 10 and "/range" at 110, the column starts at 12 and is 94 wide. A
        // body height of 150 gives the selector the top 50 pixels and the note the bottom 50, and
        // the display 46 between them with a gap of 2 on either side. The jmax calls keep a
        // cramped section from producing negative sizes.
        const int m = 2;
        const int x = juce::jmin(body.getX(), range->getX() - m) + m;
        const int w = juce::jmax(0, juce::jmax(0, range->getX() - m - body.getX()) - 2 * m);
        const int H = body.getHeight(), h = H / 3;
        if (auto* wave = control_of("/wave"))
        {
            wave->setBounds(x, body.getY(), w, h);
            // While a fixed wave is on, the selector stays visible but cannot be used.
            wave->setEnabled(!fixed_wave_on);
        }
        if (auto* note = control_of("/fixed_note"))
            note->setBounds(x, body.getY() + H - h, w, h);
        else if (auto* note2 = control_of("/fixednote"))
            note2->setBounds(x, body.getY() + H - h, w, h);
        display.setBounds(x, body.getY() + h + 2, w, juce::jmax(0, H - 2 * h - 4));
    }
    display.set_colour(colour);
    sync_display();
    name_label.setVisible(true);
    if (auto* b = find_page_button("Fixed Wave"))
    {
        // On the phone the button appears only while there is a fixed wave to switch off.
        b->setVisible(fixed_wave_on || !qvr_audio_app::Layout::phone);
        // Right of the title's text, which is wider in the larger headers of the touch layouts.
        int x = b->getRight() + 130;
        // The further right of two positions wins. A button ending at 100 gives 230, but a title
        // at 8 with text 240 wide gives 258, so the name starts at 258 and does not cover the
        // title.
        if (title_label != nullptr)
            x = juce::jmax(x, title_label->getX() + 10 +
                                  juce::roundToInt(title_label->getFont().getStringWidthFloat(title_label->getText())));
        name_label.setBounds(x, b->getY(), 200, b->getHeight());
    }
}

} // namespace qvr_tq::Vire
