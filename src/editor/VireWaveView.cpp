// The wavetable view: the ten slot rows, single and bank files, sending and the editor host.
#include "editor/VireWaveView.h"

#include "core/AppState.h"
#include "core/Interfaces.h"
#include "core/Layout.h"
#include "device/VireApp.h"
#include "device/VireWavetables.h"
#include "platform/Dialogs.h"
#include "presets/FileIO.h"
#include "presets/Preset.h"
#include "presets/Presets.h"

namespace qvr_tq::Vire
{

namespace
{
UIComponent_Section::Options view_options()
{
    auto o = UIComponent_Section::default_options();
    o.has_copy_paste = o.has_load_save = o.has_ab = false;
    return o;
}

// Null when there is no app, when it is of another type or when its store is of another type;
// callers treat all three as having no wavetables.
Wavetables* store_of(qvr_app::AudioApp_Interface* app)
{
    auto* vire = dynamic_cast<App*>(app);
    return vire != nullptr ? dynamic_cast<Wavetables*>(vire->get_wavetables()) : nullptr;
}

// The half-transparent green behind a name marks a slot with unsent data.
const juce::Colour unsent_colour{0x80006400}, plain_colour{0xff000000};
} // namespace

//==================================================================================================
// Entry

void WaveView::Entry::SendButton::paint(juce::Graphics& g)
{
    qvr_gui::MyTextButton::paint(g);
    const float w = (float)getWidth(), h = (float)getHeight(), m = juce::jmin(w, h);
    juce::Path arrow;
    // The arrow follows the shorter side: on a 40 by 20 button the line runs from x = 15 to 25,
    // with a head 5 wide and 4 long.
    arrow.addArrow({w / 2 - m / 4, h / 2, w / 2 + m / 4, h / 2}, 1.5f, m * 0.25f, m * 0.25f * 0.8f);
    auto c = findColour(juce::TextButton::textColourOffId);
    const bool disabled = !isEnabled() || (getParentComponent() != nullptr && !getParentComponent()->isEnabled());
    if (disabled)
        c = c.withMultipliedAlpha(0.5f);
    g.setColour(c);
    g.fillPath(arrow);
}

WaveView::Entry::Entry(WaveView& owner, int slot_index) : view(&owner), index(slot_index)
{
    for (juce::Component* c : std::initializer_list<juce::Component*>{&load_button, &save_button, &send_button,
                                                                       &index_label, &name_label, &in_use_label})
        addAndMakeVisible(*c);
    index_label.setText(juce::String(index + 1) + ".", juce::dontSendNotification);
    name_label.setText("Unknown", juce::dontSendNotification);
    in_use_label.setText("0", juce::dontSendNotification);
    index_label.setFont(juce::Font(10.0f));
    in_use_label.setFont(juce::Font(10.0f));
    // The casts give the braced list a single element type, as the send button is of a derived
    // class.
    for (auto* b : {static_cast<qvr_gui::MyTextButton*>(&load_button), &save_button,
                    static_cast<qvr_gui::MyTextButton*>(&send_button)})
    {
        b->font_size = 10;
        b->addListener(this);
    }
    // Saving and sending stay off until the slot has data or an edit; set_name_and_use,
    // load_wave_file, the bank load and editor_changed turn them on.
    save_button.setEnabled(false);
    send_button.setEnabled(false);
    // Clicks pass through the labels to the row, so a press on the name also selects the slot in
    // mouseDown.
    for (auto* l : {&index_label, &name_label, &in_use_label})
        l->setInterceptsMouseClicks(false, false);
    update_name_colour();
}

WaveView::Entry::~Entry() = default;

Wavetable* WaveView::Entry::get_wavetable() const
{
    auto* store = store_of(view->get_app());
    // A row beyond the store's capacity gets null, and its load, save and send actions then do
    // nothing.
    return store != nullptr && index < store->get_capacity() ? store->get_wavetable(index) : nullptr;
}

// The enabled state of the send button is the record of unsent data; there is no separate flag.
// Code that switches the button must call this afterwards, or the colour goes stale.
void WaveView::Entry::update_name_colour()
{
    const bool parent_enabled = getParentComponent() == nullptr || getParentComponent()->isEnabled();
    name_label.setColour(juce::Label::backgroundColourId,
                         send_button.isEnabled() && parent_enabled && isEnabled() ? unsent_colour : plain_colour);
}

void WaveView::Entry::set_name_and_use(const juce::String& name, int uses)
{
    name_label.setText(name, juce::dontSendNotification);
    // A count of -1 leaves the shown number alone, for callers such as load_wave_file that have
    // not counted the uses.
    if (uses != -1)
        in_use_label.setText(juce::String(uses), juce::dontSendNotification);
    auto* table = get_wavetable();
    save_button.setEnabled(table != nullptr && table->has_data);
    update_name_colour();
}

void WaveView::Entry::mouseDown(const juce::MouseEvent&)
{
    view->editor.slot = index;
    // The remembered phases belong to the previously selected slot. Left in place, they would show
    // up on silent harmonics of the new slot, because load_waves does not touch those.
    for (auto& p : view->editor.phases)
        p.fill(0.0f);
    view->editor.load_waves();
    // All rows are repainted because the selection frame leaves one row and appears on another.
    for (auto& e : view->entries)
        e->repaint();
}

// The frame is painted after the children so that the labels' backgrounds do not cover it.
void WaveView::Entry::paintOverChildren(juce::Graphics& g)
{
    if (view->editor.isVisible() && view->editor.slot == index)
    {
        g.setColour(view->colour);
        g.drawRect(getLocalBounds(), 1);
    }
}

void WaveView::Entry::resized()
{
    juce::FlexBox row;
    row.flexDirection = juce::FlexBox::Direction::row;
    auto item = [](juce::Component& c, float grow, float max_width, float right)
    {
        auto i = juce::FlexItem(c).withFlex(grow, 1.0f, 0.0f).withMargin(juce::FlexItem::Margin(0, right, 0, 0));
        // A maximum width of 0 means no limit, which lets the name label take the space the other
        // items leave.
        if (max_width > 0)
            i = i.withMaxWidth(max_width);
        return i;
    };
    row.items.add(item(index_label, 1.0f, 20.0f, 2.0f).withMinWidth(20.0f));
    row.items.add(item(load_button, 1.0f, 20.0f, 2.0f));
    row.items.add(item(save_button, 1.0f, 20.0f, 2.0f));
    row.items.add(item(send_button, 1.0f, 20.0f, 2.0f));
    row.items.add(item(name_label, 4.0f, 0.0f, 2.0f));
    row.items.add(item(in_use_label, 1.5f, 25.0f, 0.0f));
    row.performLayout(getLocalBounds());
}

void WaveView::Entry::buttonClicked(juce::Button* button)
{
    if (button == &load_button)
    {
        // The callback may run after this row is gone, so it holds a SafePointer and checks it
        // instead of relying on this.
        juce::Component::SafePointer<Entry> self(this);
        qvr_midi::FileIO::choose_file_to_load("Load Wavetable", "syx", true,
                                              [self](juce::InputStream* stream, const juce::String& name)
                                              {
                                                  if (self != nullptr)
                                                      self->load_wave_file(stream, name);
                                              });
    }
    else if (button == &save_button)
        view->save_wave(index);
    else if (button == &send_button && view->send_slot(index))
    {
        // Reached only when send_slot succeeded. After a failed send the button stays enabled, so
        // the slot still counts as unsent and can be tried again.
        if (view->owner != nullptr)
            view->owner->wavetables_changed();
        send_button.setEnabled(false);
        update_name_colour();
    }
}

void WaveView::Entry::load_wave_file(juce::InputStream* stream, const juce::String& file_name)
{
    auto* table = get_wavetable();
    if (stream == nullptr || table == nullptr || view->listener == nullptr)
        return;
    // The whole file is read once and must be a wavetable file of exactly 2678 bytes.
    juce::MemoryBlock bytes;
    stream->setPosition(0);
    // The length is compared first, so a stream of the wrong size is not read at all. The read
    // must then deliver all 2678 bytes.
    const bool whole = stream->getTotalLength() == wave_codec::file_length &&
                       stream->readIntoMemoryBlock(bytes, wave_codec::file_length) == (size_t)wave_codec::file_length;
    // The stream refers to the bytes without copying them, so the block must outlive it. The
    // listener checks this copy, not the file stream.
    juce::MemoryInputStream check(bytes, false);
    if (!whole || !view->listener->check_wave_file(check))
    {
        qvr_platform::dialogs().show_message(juce::MessageBoxIconType::WarningIcon, "Load Wavetable",
                                             file_name + " is not a wavetable file.", {}, {});
        return;
    }
    const auto* data = static_cast<const juce::uint8*>(bytes.getData());
    // Skipping 8 header bytes and taking 2669 leaves out just the final F7: 8 + 2669 = 2677.
    if (!table->set_image(data + 8, wave_codec::image_length))
        return;
    table->read_sysex(true, false, 4);
    table->has_data = true;
    // The slot takes its name from the image, not from the file name, which only serves the error
    // message.
    table->set_name(wavetable_image_name(table->get_image()), false);
    set_name_and_use(table->get_name(false), -1);
    // What was just loaded has not been sent yet, so the row is marked unsent.
    send_button.setEnabled(true);
    update_name_colour();
    view->enable_bank_buttons();
    // The editor holds its own decoded waves and must read them again when its slot was replaced;
    // otherwise the next edit would write an old wave back.
    if (view->editor.slot == index)
        view->editor.load_waves();
    if (view->owner != nullptr)
        view->owner->wavetables_changed();
}

//==================================================================================================
// View

WaveView::WaveView(qvr_gui::SynthMain_Interface& page)
    : UIComponent_Section(page, "/wave", "Wave", 44, view_options()), editor(dynamic_cast<App*>(page.get_app()))
{
    // The position in entries equals the slot number; send_slot, save_wave and editor_changed rely
    // on that when they index it.
    for (int i = 0; i < 10; ++i)
    {
        entries.push_back(std::make_unique<Entry>(*this, i));
        addAndMakeVisible(*entries.back());
    }
    // The order of these names fixes the page numbers that notify_owner switches on: "Load Bank"
    // is 1 and "Auto Upload" is 4.
    set_pages({qvr_audio_app::is_mobile_layout() ? "Osc" : "Voice/Arp", "Load Bank", "Save Bank", "Upload All",
               "Auto Upload"},
              false, {2.0f, 2.0f, 2.0f, 2.0f, 2.0f}, true, false, -1);
    enable_page("Load Bank", true);
    // Stays off until enable_bank_buttons is called after a load or a finished edit.
    enable_page("Save Bank", false);
    if (auto* b = find_page_button("Auto Upload"))
        b->getProperties().set("switch", true); // its face shows when it is on
    title_right = true;
    header_menu_button = false;
    if (opt_button != nullptr)
        opt_button->setVisible(false);
    // Added without being shown: the mobile layout leaves the editor hidden, and resized then
    // gives its space to the rows.
    addChildComponent(editor);
    editor.setVisible(!qvr_audio_app::is_mobile_layout());
    editor.on_change = [this](int slot, bool final) { editor_changed(slot, final); };
}

WaveView::~WaveView()
{
    // The callback captures this view, so it is cut before the members are destroyed.
    editor.on_change = nullptr;
}

// Only sends; the unsent mark is left to the callers, upload_wave and the row's own send button.
bool WaveView::send_slot(int slot)
{
    auto* table = slot >= 0 && slot < (int)entries.size() ? entries[(size_t)slot]->get_wavetable() : nullptr;
    if (table == nullptr || listener == nullptr)
        return false;
    const auto image = make_wavetable_file(table->get_image());
    // An image that is not whole gives an empty block, so the size test fails and the listener is
    // not called.
    return image.getSize() == (size_t)wave_codec::file_length && listener->send_wave(slot, image);
}

bool WaveView::upload_wave(int slot)
{
    if (!send_slot(slot))
        return false;
    // The unsent mark is cleared only after a successful send. send_slot has also checked the slot
    // number, which makes the indexing here valid.
    entries[(size_t)slot]->send_button.setEnabled(false);
    entries[(size_t)slot]->update_name_colour();
    return true;
}

void WaveView::enable_bank_buttons()
{
    enable_page("Load Bank", true);
    enable_page("Save Bank", true);
}

// Called for each drag step and once more at the end of a gesture. The steps in between only
// update the row; uploading and telling the owner wait for the final call.
void WaveView::editor_changed(int slot, bool final)
{
    if (slot < 0 || slot >= (int)entries.size())
        return;
    auto& entry = *entries[(size_t)slot];
    entry.send_button.setEnabled(true);
    // The first edit of an empty slot gave it data: it can be saved now.
    auto* table = entry.get_wavetable();
    entry.save_button.setEnabled(table != nullptr && table->has_data);
    entry.update_name_colour();
    if (!final)
        return;
    // Sending at the end of the gesture means one 2678-byte file per edit instead of one per mouse
    // movement. If it fails, the row stays marked unsent.
    if (auto_upload)
        upload_wave(slot);
    enable_bank_buttons();
    if (owner != nullptr)
        owner->wavetables_changed();
}

// Counts how often the patches use each slot, then refreshes the rows and the editor. Without
// patches the counts are 0.
void WaveView::refresh_entries()
{
    std::array<int, 10> uses{};
    if (auto* app = get_app(); app != nullptr && app->get_presets() != nullptr)
    {
        auto* patches = dynamic_cast<qvr_midi::Presets*>(app->get_presets());
        for (int i = 0; patches != nullptr && i < patches->size(); ++i)
            if (auto* patch = patches->get_preset(i))
                for (int n = 1; n <= 3; ++n)
                {
                    const int v = patch->get_value("/osc" + juce::String(n) + "/wave");
                    // Values from 64 up select the slots: 64 is slot 0 and 73 is slot 9, while
                    // anything outside that range is not counted. A patch using one slot in all
                    // three oscillators adds 3.
                    if (v >= 64 && v - 64 < (int)uses.size())
                        ++uses[(size_t)(v - 64)];
                }
    }
    for (auto& e : entries)
        if (auto* table = e->get_wavetable())
            e->set_name_and_use(table->get_name(false), uses[(size_t)e->index]);
    editor.load_waves();
}

void WaveView::save_wave(int slot)
{
    auto* table = slot >= 0 && slot < (int)entries.size() ? entries[(size_t)slot]->get_wavetable() : nullptr;
    if (table == nullptr || !table->has_data)
        return;
    // The image is built now and copied into the callback, so what gets written is the state at
    // the click, even if the slot is edited while the chooser is open.
    const auto image = make_wavetable_file(table->get_image());
    if (image.isEmpty())
        return;
    // The chooser makes the suggested name (from a file or the synthesizer) a legal file name.
    qvr_midi::FileIO::choose_file_to_save("Save Wavetable", "syx", true, table->get_name(false), {},
                                          [image](const juce::File& target)
                                          { return qvr_midi::FileIO::write_file(target, image.getData(), image.getSize()); });
}

void WaveView::load_all()
{
    auto* store = store_of(get_app());
    if (store == nullptr)
        return;
    // Loading reports back through a callback, and the view may be gone by then.
    juce::Component::SafePointer<WaveView> self(this);
    qvr_midi::FileIO::load_presets(
        "xml", "Wavetables", store, true,
        [self, store](bool ok)
        {
            if (self == nullptr || !ok)
                return;
            for (auto& e : self->entries)
            {
                auto* table = e->get_wavetable();
                if (table == nullptr)
                    continue;
                {
                    // An image stored with its message header in front is moved down.
                    auto lock = table->lock_values();
                    auto& data = table->get_sysex().data;
                    // A regular image starts with 0x07, as init_wavetable_image writes it, so F0
                    // in first place shows that the 8 header bytes are in front.
                    if (data.size() == (size_t)wave_codec::image_length && data[0] == 0xF0)
                    {
                        // Copying towards the front is allowed for overlapping ranges. The length
                        // stays 2669, so the last 8 bytes have no source and become 0; they hold
                        // harmonics 127 and 128 of the fifth wave, which end up silent.
                        std::copy(data.begin() + 8, data.end(), data.begin());
                        std::fill(data.end() - 8, data.end(), (juce::uint8)0);
                    }
                }
                e->name_label.setText(table->get_name(false), juce::dontSendNotification);
                e->save_button.setEnabled(table->has_data);
                // Every slot that has data after a bank load counts as unsent, ready for "Upload
                // All".
                e->send_button.setEnabled(table->has_data);
                e->update_name_colour();
            }
            juce::ignoreUnused(store);
            self->enable_bank_buttons();
            self->editor.load_waves();
            if (self->owner != nullptr)
                self->owner->wavetables_changed();
        });
}

void WaveView::save_all()
{
    if (auto* store = store_of(get_app()))
        qvr_midi::FileIO::save_presets("xml", "Wavetables", store, true, {});
}

// Sends only the rows marked unsent. A failed row keeps its mark while the loop goes on, and the
// owner is told once at the end rather than per slot.
void WaveView::upload_all()
{
    for (auto& e : entries)
        if (e->send_button.isEnabled() && e->isEnabled())
            upload_wave(e->index);
    if (owner != nullptr)
        owner->wavetables_changed();
}

void WaveView::toggle_auto_upload()
{
    auto_upload = !auto_upload;
    if (auto* b = find_page_button("Auto Upload"))
        b->setToggleState(auto_upload, juce::dontSendNotification);
    const int slot = editor.slot;
    // Switching on sends the slot in the editor at once if it has unsent changes. Other unsent
    // slots wait for "Upload All" or their own send button.
    if (auto_upload && slot >= 0 && slot < (int)entries.size() && entries[(size_t)slot]->send_button.isEnabled() &&
        entries[(size_t)slot]->isEnabled())
    {
        upload_wave(slot);
        if (owner != nullptr)
            owner->wavetables_changed();
    }
}

// The numbers follow the order of names given to set_pages in the constructor; page 0 goes to the
// base class.
void WaveView::notify_owner(int page, bool on)
{
    switch (page)
    {
    case 1: load_all(); break;
    case 2: save_all(); break;
    case 3: upload_all(); break;
    case 4: toggle_auto_upload(); break;
    default: UIComponent_Section::notify_owner(page, on); break;
    }
}

void WaveView::colour_changed()
{
    editor.colour = colour;
    editor.repaint();
}

void WaveView::resized()
{
    auto area = layout_header();
    if (editor.isVisible())
    {
        // With a height of 400 and a header ending at 24, split is 100: the rows get 24 to 100 and
        // the editor starts at 106 with a height of 294. The jmax keeps the split from moving up
        // into the header.
        const int split = juce::jmax(area.getY(), getHeight() / 4);
        editor.setBounds(area.getX() + 2, split + 6, juce::jmax(0, area.getWidth() - 4),
                         juce::jmax(0, area.getBottom() - split - 6));
        area = area.withBottom(juce::jmax(area.getY(), split));
    }
    // The editor has its own copy of the colour, so it is passed on here as well as in
    // colour_changed.
    editor.colour = colour;
    editor.repaint();

    juce::FlexBox column;
    column.flexDirection = juce::FlexBox::Direction::column;
    // The column's items only refer to the row boxes, so this vector keeps them alive until
    // performLayout has run.
    std::vector<std::unique_ptr<juce::FlexBox>> rows;
    // Each line pairs slot r with slot r + 5, so the left column shows slots 1 to 5 and the right
    // one 6 to 10.
    for (size_t r = 0; r < 5 && r + 5 < entries.size(); ++r)
    {
        auto row = std::make_unique<juce::FlexBox>();
        row->flexDirection = juce::FlexBox::Direction::row;
        row->items.add(juce::FlexItem(*entries[r]).withFlex(1.0f).withMargin(juce::FlexItem::Margin(0, 2, 0, 0)));
        row->items.add(juce::FlexItem(*entries[r + 5]).withFlex(1.0f));
        column.items.add(juce::FlexItem(*row).withFlex(1.0f));
        rows.push_back(std::move(row));
    }
    column.performLayout(area);
}

} // namespace qvr_tq::Vire
