// The keyboard page: its pads and piano keys, and the end of every note it started.
#include "perform/Keyboard.h"
#include "platform/Border.h"

#include "perform/KeyboardTables.h"
#include "tuning/CustomScales.h"
#include "core/Helpers.h"
#include "core/Layout.h"
#include "platform/Dialogs.h"
#include "window/MainGUI_Base.h"

namespace qvr_gui
{

Keyboard::Pad::Pad(Keyboard& owner, int i) : MyTextButton("Pad" + juce::String(i)), page(owner), index(i)
{
    style = 1; // plain: the pad's colour is its face
    // A click must not flip the toggle state, because show_pads() sets it from the model's on and
    // lit flags.
    setClickingTogglesState(false);
    addListener(&owner);
}

// Passes the press to the model together with the vertical position within the pad. The button's
// own handling runs first, here and in the drag and release handlers.
void Keyboard::Pad::mouseDown(const juce::MouseEvent& e)
{
    MyTextButton::mouseDown(e);
    page.keys.pad_pressed(index, KeyboardModel::position_of(e.position.y, (float)getHeight()));
    // The timer is started only when it is idle, so further presses during the latch time do not
    // prolong it.
    if (page.keys.is_latch_taken() && !page.isTimerRunning())
        page.startTimer((int)KeyboardModel::velocity_latch_ms);
}

void Keyboard::Pad::mouseDrag(const juce::MouseEvent& e)
{
    MyTextButton::mouseDrag(e);
    page.keys.pad_dragged(index, KeyboardModel::position_of(e.position.y, (float)getHeight()));
}

void Keyboard::Pad::mouseUp(const juce::MouseEvent& e)
{
    MyTextButton::mouseUp(e);
    page.keys.pad_released(index);
}

// Builds the page in dependency order: pads and sliders, scale panel, controls and buttons, then
// the grids. The final show_pads() reads the model and fills them, so it must come after all of
// them exist.
Keyboard::Keyboard(Mode mode, Listener* listener, qvr_app::AppState* settings)
    : keys(mode, listener, settings),
      piano(piano_state, juce::MidiKeyboardComponent::horizontalKeyboard)
{
    setName(mode == KeyboardModel::drum_pads ? "Drumpad" : "Keyboard");
    // The chord name table is filled before chord_config takes its names from it further down.
    KeyboardTables::fill_chord_names(qvr_audio_app::is_mobile_layout());
    piano_state.addListener(this);
    addChildComponent(piano);
    for (int i = 0; i < KeyboardModel::num_pads; ++i)
    {
        pads[(size_t)i] = std::make_unique<Pad>(*this, i);
        addChildComponent(*pads[(size_t)i]);
        auto slider = std::make_unique<MySlider>("PadSlider" + juce::String(i), false);
        slider->setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
        slider->setSliderStyle(juce::Slider::LinearVertical);
        slider->setRange(0.0, 127.0, 1.0);
        slider->addListener(this);
        addChildComponent(*slider);
        pad_sliders[(size_t)i] = std::move(slider);
    }
    scale_panel = std::make_unique<CustomScale>(*qvr_audio_app::CustomScales::get_instance(nullptr));
    // The panel shows the model's stored scale row before the model is added as its listener.
    scale_panel->show_scale(keys.get_custom_scale_row(), false);
    scale_panel->add_listener(&keys);
    addChildComponent(*scale_panel);
    keys.on_pads_changed = [this] { show_pads(); };
    keys.on_layout_changed = [this] { resized(); };
    build_controls(mode);
    build_buttons();
    // Installed after build_controls() and build_buttons(), since the callback refreshes what they
    // create.
    keys.on_controls_changed = [this]
    {
        show_channel_controls();
        show_button_states();
        show_channel_labels();
    };

    SelectionComponent::Options fixed;
    fixed.auto_width = false;
    for (auto* grid : {&channels_grid, &octave_grid, &chord_grid, &chord_config, &chord_inversions})
    {
        grid->listener = this;
        grid->quiet = false;
        addChildComponent(*grid);
    }
    // The chord grids get their cells only on a note page; the drum page leaves them without
    // options.
    if (mode != KeyboardModel::drum_pads)
    {
        auto chords = fixed;
        chords.click_again_deselects = true;
        chords.notify_on_build = false;
        chord_grid.set_options(1, 8, {}, chords);
        show_chord_names();
        chord_grid.selected = -1; // no chord until a cell is chosen
        chord_grid.update_cells(false, true);
        auto types = fixed;
        types.notify_on_build = false;
        chord_config.set_options(6, 4, KeyboardTables::chord_names(), types);
        chord_inversions.set_options(2, 2, {}, types);
    }
    // The key width, velocity and gate reach their receivers once, after construction, when the
    // window has given the page its channels or pads.
    juce::Component::SafePointer<Keyboard> self(this);
    juce::MessageManager::callAsync(
        [self]
        {
            // The page may be deleted before the queued call runs; the safe pointer is then null.
            if (self == nullptr)
                return;
            // The sliders' initial values go through the same handler as a user's move, so each
            // reaches its receiver by one path.
            for (auto* slider : {&self->key_width, &self->velocity, &self->gate})
                self->sliderValueChanged(slider);
        });
    channels_grid.set_colour_provider(
        [this](const juce::StringArray& names, int, int)
        {
            juce::Array<juce::Colour> colours;
            // An empty result is returned while the grid holds more names than the model has
            // channels, as get_channel(i) would be asked for a channel that does not exist.
            if (names.isEmpty() || names.size() > keys.get_num_channels())
                return colours;
            // A channel with colour index -1 shows its own stored colour, any other the colour
            // that channel_colour_of() gives.
            for (int i = 0; i < names.size(); ++i)
                colours.add(juce::Colour(keys.get_channel(i).colour_index == -1 ? keys.get_channel(i).colour
                                                                                 : keys.channel_colour_of(i)));
            return colours;
        });
    show_pads();
}

// The pad and layout callbacks and the piano listener are detached before the notes are released,
// so that ending notes cannot call back into a page being destroyed.
Keyboard::~Keyboard()
{
    stopTimer();
    piano_state.removeListener(this);
    keys.on_pads_changed = nullptr;
    keys.on_layout_changed = nullptr;
    scale_panel->remove_listener(&keys);
    keys.release_everything();
}

void Keyboard::parentHierarchyChanged()
{
    // Leaving the window the page was shown in (the editor closed): no note may keep sounding,
    // since the mouse-up that would end it goes elsewhere.
    auto* top = getTopLevelComponent();
    // Acts only when a window was recorded before and differs now. The first placement in a window
    // therefore releases nothing, while removal does, because the page is then its own top-level
    // component.
    if (top_level != nullptr && top != top_level)
    {
        // Channel 0 means all channels here. The keys still held come back through
        // handleNoteOff(); release_everything() then ends what the pads and the model hold.
        piano_state.allNotesOff(0);
        keys.release_everything();
        show_pads();
    }
    // Null stands for "not in a window", so the next placement counts as a first one.
    top_level = top != this ? top : nullptr;
}

void Keyboard::handleCommandMessage(int id)
{
    // A tempo from outside moves the slider; only a drag's end sends a tempo.
    keys.controls().tempo = id;
    // sliderValueChanged() has no case for the tempo slider, so the notification changes nothing
    // there.
    tempo.setValue(id, juce::sendNotificationSync);
}

void Keyboard::handleNoteOn(juce::MidiKeyboardState*, int, int note, float velocity)
{
    // The piano's channel is dropped; the model receives just the note and velocity.
    keys.key_on(note, velocity);
}

void Keyboard::handleNoteOff(juce::MidiKeyboardState*, int, int note, float)
{
    keys.key_off(note);
}

// Routes a slider's whole-number value to its receiver. The key width concerns the piano component
// alone, the others go to the model; a slider that is none of the named ones is looked up among
// the pad sliders.
void Keyboard::sliderValueChanged(juce::Slider* slider)
{
    const int v = (int)slider->getValue();
    if (slider == &key_width)
        return piano.setKeyWidth((float)v);
    if (slider == &velocity)
        return keys.velocity_changed(v);
    if (slider == &bend)
        return keys.bend_changed(v);
    if (slider == &mod)
        return keys.mod_changed(v);
    if (slider == &aftertouch)
        return keys.at_changed(v);
    if (slider == &gate)
        return keys.gate_changed(v);
    if (slider == &octaves)
        return keys.octaves_changed(v);
    for (int i = 0; i < KeyboardModel::num_pads; ++i)
        if (pad_sliders[(size_t)i].get() == slider)
            return keys.pad_slider_moved(i, (int)slider->getValue());
}

// Rewrites the chord cells from the types in the model's slots, so it has to run again after a
// type is changed.
void Keyboard::show_chord_names()
{
    juce::StringArray names;
    for (int n = 0; n < KeyboardTables::num_chord_slots; ++n)
        names.add(KeyboardTables::chord_name(keys.get_chord_slot(n).type));
    const int keep = chord_grid.selected;
    chord_grid.set_items(names, false, false, {});
    // Replacing the items may lose the selection. It is restored only if the model still plays
    // that slot, so the grid never marks a chord that is not selected.
    if (keep >= 0 && keys.get_current_chord_slot() == keep)
        chord_grid.set_selected(keep, false);
}

void Keyboard::set_chord_latch(bool on)
{
    // The cells always answer a press; "Latch" decides whether the chord stays once the cell
    // is let go (a held cell plays its chord with pads pressed by other fingers).
    keys.controls().chord_latch = on;
    // Switching the latch off also drops a chord that it was holding: the cell, the model's slot
    // and the inversion choice are cleared together.
    if (!on)
    {
        chord_grid.deselect();
        keys.select_chord_slot(-1);
        chord_inversions.setVisible(false);
    }
}

void Keyboard::set_chord_conf(bool on)
{
    keys.controls().chord_conf = on;
    // Entering or leaving configuration always ends the latch and the current chord, since a chord
    // cell opens a different grid in each mode.
    set_chord_latch(false);
}

// Places the chord type grid over the width of pads 0 to 7, at the height of the chosen chord
// cell. It reads the bounds of the pads and cells, so these must be laid out already.
void Keyboard::place_chord_config()
{
    const auto first = get_pad(0).getBounds(), last = get_pad(7).getBounds();
    // Without a selection (-1) the first cell is used.
    const int cell = juce::jlimit(0, chord_grid.get_cell_count() - 1, chord_grid.selected);
    const auto* label = chord_grid.get_cell(cell);
    const int cell_top = label != nullptr ? label->getY() : 0;
    const int cell_height = label != nullptr ? label->getHeight() : 25;
    int x = first.getX(), w = last.getRight() - first.getX();
    // The grid is two and a half cells high: with cells of 25 the height is 62.
    int y = first.getY() + chord_grid.getY() + cell_top, h = (int)(2.5f * (float)cell_height);
    // The usable area is the window the page is shown in.
    const auto* top = getTopLevelComponent();
    const int usable_w = top != nullptr ? top->getWidth() : getWidth();
    const int usable_h = top != nullptr ? top->getHeight() : getHeight();
    // A grid that would leave the window is shifted back by its own size, but not below 0. With y
    // = 500, h = 62 and a usable height of 540, the bottom would be 562, so y becomes 438.
    if (x + w > usable_w)
        x = juce::jmax(0, x - w);
    if (y + h > usable_h)
        y = juce::jmax(0, y - h);
    chord_config.setBounds(x, y, w, h);
}

// Takes the choices of all five grids. A chord cell first selects its slot in the model, because
// the type or inversion chosen afterwards applies to the current slot.
void Keyboard::selection_clicked(juce::Component* grid, int index, const juce::String&, int)
{
    if (grid == &chord_grid)
    {
        keys.select_chord_slot(index);
        // A deselected cell has cleared the slot above and opens nothing.
        if (index < 0)
            return;
        if (keys.controls().chord_conf)
        {
            place_chord_config();
            chord_config.set_selected(keys.get_chord_slot(index).type, false);
            chord_config.toFront(false);
            chord_config.setVisible(true);
        }
        else
        {
            const auto& slot = keys.get_chord_slot(index);
            chord_inversions.set_items(KeyboardTables::inversion_names(slot.type), false, false, {});
            chord_inversions.set_selected(slot.inversion, false);
            // The inversions take the place of the octave grid and are brought in front of it.
            chord_inversions.setBounds(octave_grid.getBounds());
            chord_inversions.toFront(false);
            chord_inversions.setVisible(true);
        }
    }
    else if (grid == &chord_config)
    {
        keys.choose_chord_type(index);
        show_chord_names();
    }
    else if (grid == &chord_inversions)
        keys.choose_inversion(index);
    else if (grid == &octave_grid)
        keys.octave_chosen(index);
    else if (grid == &channels_grid)
    {
        keys.select_channel(index);
        // The octave grid follows the new channel. Its octave is capped to the last cell, for
        // example octave 9 with 8 cells selects cell 7.
        octave_grid.set_selected(juce::jmin(keys.get_channel(index).octave, octave_cells - 1), false);
    }
}

void Keyboard::selection_released(juce::Component* grid, int index, const juce::String&)
{
    if (grid != &chord_grid)
        return;
    // Without the latch the chord ends when its cell is let go; with it the chord stays, unless
    // the release reports no cell (-1).
    if (!keys.controls().chord_latch || index == -1)
    {
        keys.select_chord_slot(-1);
        if (!keys.controls().chord_conf)
            chord_inversions.setVisible(false);
    }
    // The type grid is open only while the chord cell is held, whatever the latch says.
    if (keys.controls().chord_conf)
        chord_config.setVisible(false);
}

void Keyboard::set_octave_count(int count, int selection)
{
    // Without channels there is no octave to select, and an unchanged count needs no rebuild. This
    // matters because show_pads() calls here each time it runs for a note page.
    if (keys.get_num_channels() == 0 || count == octave_cells)
        return;
    octave_cells = count;
    if (selection == -1)
        selection = keys.get_channel(keys.get_current_channel()).octave;
    SelectionComponent::Options numbered;
    numbered.auto_width = false;
    // The captions start at -2, so cell 0 reads "-2" and cell 2 reads "0"; selections remain cell
    // indices.
    numbered.first_number = -2;
    numbered.notify_on_build = false;
    // Four cells form a 2 by 2 square. Other counts use three columns: 8 fits in three rows (9
    // cells), 11 needs four (12 cells).
    const int cols = count == 4 ? 2 : 3;
    const int rows = count == 4 ? 2 : (count < 10 ? 3 : 4);
    octave_grid.set_numbered_items(cols, rows, numbered, count);
    octave_grid.set_selected(juce::jmin(selection, count - 1), false);
}

void Keyboard::show_channel_labels()
{
    juce::StringArray labels;
    for (int i = 0; i < keys.get_num_channels(); ++i)
        labels.add(keys.channel_label(i));
    // The grid is rebuilt only when a label differs, as this runs on every controls change.
    if (labels != channels_grid.items)
        channels_grid.set_items(labels, false, false, {});
}

void Keyboard::set_external(bool on)
{
    keys.set_external(on);
}

bool Keyboard::long_press_clicked(juce::Component*)
{
    open_channel_dialog();
    return true;
}

void Keyboard::open_channel_dialog()
{
    if (keys.get_num_channels() == 0)
        return;
    juce::Component::SafePointer<Keyboard> self(this);
    auto on_answer = [self](int result, juce::String name)
    {
        // The dialog may outlive the page, hence the safe pointer. Result 0 changes nothing, 2
        // goes on to the colour selector, and any other result renames the current channel.
        if (self == nullptr || result == 0)
            return;
        if (result == 2)
        {
            self->open_channel_colours();
            return;
        }
        self->keys.rename_channel(name);
        self->show_channel_labels();
    };
    const auto name = keys.get_channel(keys.get_current_channel()).name;
    // An external application's channels also take a colour of their own.
    if (keys.is_external())
        qvr_platform::dialogs().ask_text_with_extra("Configure channel", "Please enter channel name", "Name",
                                                    name, "Ok", "Cancel", "Colour", std::move(on_answer));
    else
        qvr_platform::dialogs().ask_text("Configure channel", "Please enter channel name", "Name", name, "Ok",
                                         "Cancel", std::move(on_answer));
}

void Keyboard::open_channel_colours()
{
    auto* window = findParentComponentOfClass<MainGUI_Base>();
    if (window == nullptr || keys.get_num_channels() == 0)
        return;
    juce::Component::SafePointer<Keyboard> self(this);
    juce::Rectangle<int> bounds(0, 50, 500, 350);
    // The first callback applies a colour to the current channel and repaints the grid without
    // saving; the second one saves the channel colours. Both test the page, which may be gone
    // while the selector is open.
    window->show_colour_selector(
        juce::Colour(keys.get_channel(keys.get_current_channel()).colour), -1, bounds,
        [self](int, juce::Colour colour)
        {
            // The current channel shows its own colour (when it has no colour-table entry).
            if (self == nullptr)
                return;
            self->keys.set_channel_colour(colour.getARGB());
            self->channels_grid.refresh_from_provider(true);
        },
        [self](int, juce::Colour)
        {
            if (self != nullptr)
                self->keys.save_channel_colours();
        });
}

// The model is restored first, because the grid's columns, labels and long-press handling below
// are all read from it.
void Keyboard::restore_keyboard_state(const KeyboardModel::Keyboard_Options& options)
{
    keys.restore_keyboard_state(options);
    SelectionComponent::Options cells;
    cells.notify_on_build = false;
    // Channel cells answer a long press only for an external application.
    cells.long_press_listener = keys.is_external() ? this : nullptr;
    // At least one column is requested, even when the model has no channels.
    channels_grid.set_options(juce::jmax(1, keys.get_num_channels()), 1, keys.set_channel_names(false), cells);
    channels_grid.refresh_from_provider(true);
    // A single channel leaves nothing to choose, so the grid is hidden.
    channels_grid.setVisible(keys.get_num_channels() > 1);
    show_pads();
}

void Keyboard::timerCallback()
{
    qvr_platform::at_border("keyboard latch timer", [&]
    {
        // JUCE timers repeat, so it is stopped to make the latch end once. Stopping first also
        // leaves the timer idle for the next press in Pad::mouseDown().
        stopTimer();
        keys.latch_expired();
    });
}

// Brings the pads, their sliders and the grids that depend on the model's counts up to date. It is
// the model's on_pads_changed callback, so it only displays state: values and toggles are set
// without notifications.
void Keyboard::show_pads()
{
    const bool visible = keys.get_pads_visible();
    const bool note_pads = visible && keys.get_mode() != KeyboardModel::drum_pads;
    if (note_pads && keys.get_octave_count() > 0)
        set_octave_count(keys.get_octave_count(), -1);
    // The list of shift amounts is rebuilt only when its length changes. Item i reads i + 1, and
    // the stored index is capped: index 11 with 6 amounts selects item 5.
    if (note_pads && arp_shift.getNumItems() != keys.get_shift_count())
    {
        juce::StringArray amounts;
        for (int i = 1; i <= keys.get_shift_count(); ++i)
            amounts.add(juce::String(i));
        SelectionComponent::Options o;
        o.notify_on_build = false;
        arp_shift.set_items(1, amounts.size(), amounts, o);
        arp_shift.setSelectedItemIndex(juce::jmin(keys.controls().arp_shift, amounts.size() - 1),
                                       juce::dontSendNotification);
    }

    for (int i = 0; i < KeyboardModel::num_pads; ++i)
    {
        auto& button = *pads[(size_t)i];
        const auto& p = keys.get_pad(i);
        const auto colour = juce::Colour(p.colour);
        button.set_text(p.text);
        button.setColour(juce::TextButton::buttonColourId, colour);
        // The lit face is the pad's colour divided by 1 + dim: with dim 1 the factor is 0.5 and a
        // red of 200 becomes 100. Alpha stays unchanged.
        const float k = 1.0f / (1.0f + p.dim);
        const juce::Colour on_colour((juce::uint8)(colour.getRed() * k), (juce::uint8)(colour.getGreen() * k),
                                     (juce::uint8)(colour.getBlue() * k), colour.getAlpha());
        button.setColour(juce::TextButton::buttonOnColourId, on_colour);
        // The caption reads against the face: dark on the white keys' pads, light on the others.
        button.setColour(juce::TextButton::textColourOffId, qvr_app::contrasting_text_colour(colour));
        button.setColour(juce::TextButton::textColourOnId, qvr_app::contrasting_text_colour(on_colour));
        // A pad looks pressed either when it is on itself or when the model lights it.
        button.setToggleState(p.on || p.lit, juce::dontSendNotification);
        auto& slider = *pad_sliders[(size_t)i];
        // A notification here would reach pad_slider_moved() and report the model's own value back
        // as a user's move.
        slider.setValue(p.slider_value, juce::dontSendNotification);
        slider.setVisible(visible && p.slider_shown);
    }
    // The layout runs last, after slider visibility and the rebuilt grids are settled.
    resized();
}

} // namespace qvr_gui
