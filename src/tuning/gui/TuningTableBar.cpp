#include "tuning/gui/TuningTableBar.h"

#include "midi/MIDIProcessor.h"
#include "presets/Presets.h"
#include "presets/Tuning.h"

namespace qvr_gui
{

TuningTableBar::TuningTableBar(qvr_midi::MIDIProcessor& midi, Tuning::BarOptions opts)
    : engine(midi), options(std::move(opts))
{
    setName("TuningTables");
    tables.addListener(this);
    addAndMakeVisible(tables);
    for (auto* b : {&load_button, &save_button, &store_button})
        addAndMakeVisible(*b);
    load_button.onClick = [this] { build_load_menu().showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&load_button)); };
    save_button.onClick = [this] { build_save_menu().showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&save_button)); };
    store_button.onClick = [this] { store(); };
    set_alert(false);
    update_preset_names();
}

TuningTableBar::~TuningTableBar()
{
    tables.removeListener(this);
}

void TuningTableBar::update_preset_names()
{
    tables.clear(juce::dontSendNotification);
    auto* store = engine.get_tuning_tables();
    const auto count = store != nullptr ? store->size() : 0;
    for (int i = 0; i < count; ++i)
        if (auto* preset = store->get_preset(i))
            tables.addItem(juce::String(i + 1) + ": " + preset->get_name(), i + 1);
    if (current >= 0)
        tables.setSelectedItemIndex(current, juce::dontSendNotification);
}

void TuningTableBar::set_current_name(const juce::String& name)
{
    shown_name = name;
    tables.setText(current >= 0 ? juce::String(current + 1) + ": " + name : name, juce::dontSendNotification);
}

void TuningTableBar::set_alert(bool on)
{
    alert = on;
    store_button.setColour(juce::TextButton::buttonColourId, juce::Colour(on ? 0xff8b0000 : 0xff555555));
    store_button.getProperties().set("alert", on);
    store_button.repaint();
}

void TuningTableBar::post_alert(bool on)
{
    juce::Component::SafePointer<TuningTableBar> safe(this);
    juce::MessageManager::callAsync(
        [safe, on]
        {
            if (safe != nullptr)
                safe->set_alert(on);
        });
}

void TuningTableBar::select_preset(int index, bool send)
{
    auto* store = engine.get_tuning_tables();
    if (store == nullptr || index < 0 || index >= store->size())
        return;
    auto* preset = store->get_preset(index, true, true, false);
    if (preset == nullptr)
        return;
    current = index;
    shown_name = preset->get_name();
    tables.setSelectedItemIndex(index, juce::dontSendNotification);
    qvr_midi::Preset::LoadOptions load;
    load.listener = options.listener;
    preset->load_gui(load);
    if (send)
        engine.get_tuning_dumps().send_tuning_table(index, -1, false);
}

void TuningTableBar::choose(int index)
{
    // The box keeps showing the current table until the change hook lets the change go ahead.
    tables.setSelectedItemIndex(current, juce::dontSendNotification);
    juce::Component::SafePointer<TuningTableBar> safe(this);
    auto go = [safe, index](bool ok)
    {
        if (safe != nullptr && ok)
            safe->select_preset(index, true);
    };
    if (options.change_hook)
        options.change_hook(go);
    else
        go(true);
}

void TuningTableBar::comboBoxChanged(juce::ComboBox*)
{
    const auto index = tables.getSelectedItemIndex();
    if (index >= 0 && index != current)
        choose(index);
}

void TuningTableBar::store()
{
    if (current < 0)
        return;
    engine.store_live_tuning(current, true);
    set_alert(false);
}

juce::PopupMenu TuningTableBar::menu_of(const std::vector<Tuning::Action>& actions)
{
    juce::PopupMenu menu;
    for (const auto& action : actions)
        menu.addItem(action.text, action.run);
    return menu;
}

juce::PopupMenu TuningTableBar::build_load_menu() const
{
    return menu_of(options.load_actions);
}

juce::PopupMenu TuningTableBar::build_save_menu() const
{
    return menu_of(options.save_actions);
}

void TuningTableBar::resized()
{
    juce::FlexBox row;
    row.flexDirection = juce::FlexBox::Direction::row;
    row.items.add(juce::FlexItem(tables).withFlex(1.0f));
    for (auto* b : {&store_button, &load_button, &save_button})
        row.items.add(juce::FlexItem(*b).withWidth(60.0f).withMargin({0, 0, 0, 4}));
    row.performLayout(getLocalBounds());
}

} // namespace qvr_gui
