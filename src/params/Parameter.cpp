// Construction, copying, builders and attached callbacks of a parameter record.
#include "params/Parameter.h"

#include "params/ControlUpdates.h"
#include "params/Parameters.h"
#include "params/UIListener.h"

#include <iostream>

namespace qvr_midi
{

// Builds up a parameter record through chainable setters, keeps its value lists and control
// layouts in a separate block that is cloned before a write when another holder shares it, and
// registers the callbacks that take its value to listeners. The order of setters matters: those
// for type, paired controller, value lists and ranges write the same maximum, so the last one
// wins, and some read what earlier ones stored. Reads of the value fall back to the default and
// then to 0 while it is unset. The bound control is held weakly, so the record does not keep it
// alive.
Parameter::Parameter(const juce::String& source, int) : source_path(source) {}

// The delegated copy runs first, so the name fields assigned in the body replace the copied ones.
Parameter::Parameter(const juce::String& registered_path, const Parameter& other) : Parameter(other)
{
    // The copy constructor gives the record its own alive token, timer slot and echo list, as
    // construction followed by assignment did.
    path = registered_path;
    name_copy = registered_path;
    long_display_name = registered_path;
}

Parameter::Parameter(PlaceholderTag, const juce::String& name, int host_slot) : Parameter(juce::String())
{
    path = name;
    name_copy = name;
    long_display_name = name;
    host_index = host_slot;
    part = 0;
    cc = 0;
    nrpn_msb = 0;
    nrpn_lsb = 0;
    // Here -1 is a real default, because only unset_value counts as absent: get_current_value()
    // would answer -1 for an unset value, not 0.
    default_value = -1;
    transmit_offset = -1;
    type = 0;
    sysex_kind = 0;
    sysex_part = 0;
    sysex_offset = 0;
    index = 0;
    store_val(-1);
}

std::unique_ptr<Parameter> Parameter::make_placeholder(const juce::String& name, int host_slot)
{
    return std::unique_ptr<Parameter>(new Parameter(PlaceholderTag{}, name, host_slot));
}

// Reading never allocates: records without a block of their own share one static set of defaults.
// Don't keep the reference across edit_extras(), which may swap in another block.
const Parameter::Extras& Parameter::extras() const noexcept
{
    static const Extras defaults;
    return shared_extras != nullptr ? *shared_extras : defaults;
}

// Copy on write. If two records share a block, the count is 2 and the first edit clones it; the
// other record keeps the old block, now with a count of 1, and later edits it in place. Changes
// must go through here, or they would show up in the other record too.
Parameter::Extras& Parameter::edit_extras()
{
    if (shared_extras == nullptr)
        shared_extras = std::make_shared<Extras>();
    else if (shared_extras.use_count() > 1)
        shared_extras = std::make_shared<Extras>(*shared_extras);
    return *shared_extras;
}

Parameter::~Parameter()
{
    // The timer (if any) stops in its own destructor; the alive token expires with the record, so
    // callbacks still queued for it do nothing.
}

//==================================================================================================
// Builders

int Parameter::get_type_default_max(int type_code)
{
    // The limits are the largest values of 16, 31, 8, 14 and 10 bits, in the order of the cases. A
    // code not listed gets 7 bits, for example 0 from a placeholder or 19 from set_text().
    switch (type_code)
    {
    case 2:
    case 3:
    case 13:
        return 65535;
    case 4:
    case 23:
        return 2147483647;
    case 10:
    case 14:
        return 255;
    case 11:
    case 12:
    case 21:
    case 22:
        return 16383;
    case 16:
    case 17:
        return 1023;
    default:
        return 127;
    }
}

// Replaces the maximum as well, so call it before the setters that narrow the range: set_max(50)
// followed by set_type(2) ends with 65535.
Parameter& Parameter::set_type(int t)
{
    type = t;
    max = get_type_default_max(t);
    return *this;
}

Parameter& Parameter::set_cc(int number, bool pair)
{
    cc = number;
    cc_pair = pair;
    // A pair forces type 10 and its maximum of 255, so a different type for a pair has to be set
    // afterwards. A single controller leaves type and maximum alone.
    if (pair)
    {
        type = 10;
        max = 255;
    }
    return *this;
}

Parameter& Parameter::set_nrpn(int msb, int lsb)
{
    nrpn_msb = msb;
    nrpn_lsb = lsb;
    nrpn_14bit = false;
    return *this;
}

Parameter& Parameter::set_max(int m)
{
    max = m;
    return *this;
}

Parameter& Parameter::set_default(int d)
{
    default_value = d;
    return *this;
}

Parameter& Parameter::set_default_text(const juce::String& t)
{
    default_text = t;
    return *this;
}

Parameter& Parameter::set_offset_one()
{
    // Neither the limits nor bipolar_offset change here; get_bipolar_centre() works with whatever
    // offset the record holds otherwise.
    bipolar = true;
    transmit_offset = 1;
    return *this;
}

Parameter& Parameter::set_no_sysex()
{
    not_in_patch = true;
    return *this;
}

Parameter& Parameter::set_value_box()
{
    value_box = true;
    return *this;
}

Parameter& Parameter::set_sysex_offset(int offset)
{
    // An offset of -1 means the parameter has no place in the patch; the stored offset and bit
    // fields then stay as they were.
    if (offset == -1)
        return set_no_sysex();
    sysex_offset = offset;
    // Drops the bit range and second location of an earlier setting, so that the new offset stands
    // alone.
    bit_low = bit_high = -1;
    second_offset = second_bit_low = second_bit_high = -1;
    return *this;
}

Parameter& Parameter::set_value_items(const ValueList& list, const ComboLayout& layout)
{
    edit_extras().value_list = list;
    // Values are list indices, so five entries give a maximum of 4 and an empty list gives -1. The
    // MIDI and sysex tables are not built here; set_value_list() does that.
    max = list.size() - 1;
    edit_extras().combo_layout = layout;
    value_list_flag = true;
    control_kind = 3;
    return *this;
}

Parameter& Parameter::set_value_names(const juce::StringArray& names, const ComboLayout& layout)
{
    edit_extras().value_names = names;
    max = names.size() - 1;
    edit_extras().combo_layout = layout;
    value_list_flag = true;
    control_kind = 3;
    return *this;
}

Parameter& Parameter::set_value_grid(const juce::StringArray& names, const ComboLayout& layout)
{
    edit_extras().value_names = names;
    max = names.size() - 1;
    edit_extras().combo_layout = layout;
    // Kind 6 counts as a dial in is_dial(), unlike the combo kind 3 and the menu kind 7, so the
    // grid stays within reach of dial-only morphing and randomising. value_list_flag is left
    // untouched.
    control_kind = 6;
    nrpn_scaled = false;
    return *this;
}

Parameter& Parameter::set_value_menu(const juce::StringArray& names, const MenuLayout& layout)
{
    edit_extras().value_names = names;
    max = names.size() - 1;
    edit_extras().menu_layout = layout;
    control_kind = 7;
    nrpn_scaled = false;
    return *this;
}

Parameter& Parameter::set_button_texts(const ButtonLayout& layout)
{
    control_kind = 5;
    // One call to edit_extras() makes the block private, and the reference then serves all four
    // writes. The maximum is not changed, whereas set_control_kind(5) sets it to 1.
    auto& button = edit_extras().button_layout;
    button.texts = layout.texts;
    button.width = layout.width;
    button.value32 = layout.value32;
    button.toggle = layout.toggle;
    return *this;
}

Parameter& Parameter::clear_option_a()
{
    option_a = false;
    return *this;
}

Parameter& Parameter::clear_option_b()
{
    option_b = false;
    return *this;
}

Parameter& Parameter::clear_option_c()
{
    option_c = false;
    return *this;
}

Parameter& Parameter::clear_options()
{
    option_a = option_b = option_c = false;
    listable2 = false;
    return *this;
}

Parameter& Parameter::set_text(int length)
{
    // Written directly and not through set_type(), so the maximum stays as it was.
    type = 19;
    text_length = length;
    return *this;
}

Parameter& Parameter::set_no_dirty()
{
    no_dirty = true;
    return *this;
}

Parameter& Parameter::set_part(int p)
{
    part = p;
    return *this;
}

Parameter& Parameter::set_display_name(const juce::String& name, const juce::String& label_text, int width)
{
    display_name = name;
    label = label_text;
    label_width = width;
    return *this;
}

Parameter& Parameter::set_label(const juce::String& label_text)
{
    label = label_text;
    return *this;
}

Parameter& Parameter::set_short_name(const juce::String& name)
{
    xml_name = name;
    return *this;
}

Parameter& Parameter::set_long_name(const juce::String& name)
{
    long_name = name;
    return *this;
}

Parameter& Parameter::set_page(int page_number, bool flag)
{
    page = page_number;
    page_flag = flag;
    return *this;
}

Parameter& Parameter::set_option_flag()
{
    option_flag = true;
    return *this;
}

Parameter& Parameter::clear_rand_morph()
{
    bulk_a = false;
    bulk_b = false;
    return *this;
}

Parameter& Parameter::set_range(int minimum, int maximum, double scale)
{
    display_scale = scale;
    min = minimum;
    max = maximum;
    range_explicit = true;
    // Only a range with values on both sides of zero sets the offset: -64 to 63 gives 64. Other
    // ranges leave an earlier bipolar flag and offset standing, while set_range_midi() works the
    // flag out afresh.
    if (minimum < 0 && maximum > 0)
    {
        bipolar = true;
        bipolar_offset = -minimum;
    }
    return *this;
}

Parameter& Parameter::set_range(int minimum, int maximum, int further, double scale)
{
    range_further = further;
    return set_range(minimum, maximum, scale);
}

Parameter& Parameter::set_midi_range()
{
    midi_min = 63;
    midi_max = 66;
    return *this;
}

Parameter& Parameter::set_range_midi(int minimum, int maximum, int transmit_min, int transmit_max)
{
    min = minimum;
    max = maximum;
    bipolar = minimum < 0 && maximum > 0;
    if (bipolar)
        bipolar_offset = -minimum;
    midi_min = transmit_min;
    // -1 asks for the widest value the controller can send, so set_cc() and set_type() must come
    // first. A pair gives 255 with type 10 and 1023 with type 16 or 17; a single controller gives
    // 127.
    if (transmit_max == -1)
    {
        if (cc_pair)
            transmit_max = (type == 16 || type == 17) ? 1023 : 255;
        else
            transmit_max = 127;
    }
    midi_max = transmit_max;
    range_explicit = true;
    midi_range_explicit = true;
    return *this;
}

Parameter& Parameter::set_host_index(int index_number)
{
    host_index = index_number;
    return *this;
}

Parameter& Parameter::clear_mod_mappable()
{
    mod_mappable = false;
    return *this;
}

Parameter& Parameter::clear_macro_mappable()
{
    macro_mappable = false;
    return *this;
}

Parameter& Parameter::clear_listable()
{
    listable = false;
    listable2 = false;
    return *this;
}

Parameter& Parameter::set_not_automatable()
{
    automatable = false;
    automatable_explicit = true;
    return *this;
}

Parameter& Parameter::set_control_kind(int kind, bool flag)
{
    control_kind = kind;
    control_flag = flag;
    // A button has the two values 0 and 1; the other kinds keep their maximum.
    if (kind == 5)
        max = 1;
    return *this;
}

Parameter& Parameter::set_flag_87()
{
    layout_flag = true;
    return *this;
}

Parameter& Parameter::set_remote_only()
{
    part_ten = true;
    return *this;
}

void Parameter::set_value_list(const ValueList& list)
{
    edit_extras().value_list = list;
    max = list.size() - 1;
    // Both tables are emptied first, because the loop appends and a second call would otherwise
    // leave the old entries in front.
    midi_table.clear();
    sysex_table.clear();
    for (const auto& entry : list.entries)
    {
        midi_table.push_back(entry.value);
        // The tables run parallel to the list. Entries with values 10 and 20 at positions 0 and 1
        // give a MIDI table of 10, 20 and a sysex table of 0, 1, or 10, 20 when the list uses
        // values for sysex.
        sysex_table.push_back(list.use_values_for_sysex ? entry.value : entry.position);
    }
    // Mapping goes off only when the list is empty and the record has neither controller nor NRPN,
    // so set those numbers before this call.
    use_midi_mapping = !(list.size() == 0 && cc == -1 && !has_nrpn());
}

//==================================================================================================
// Callbacks

void Parameter::add_value_listener(ValueCallback callback, bool call_now)
{
    if (!callback)
        return;
    value_listeners.push_back(std::move(callback));
    if (call_now)
    {
        // Calling a copy keeps the running function intact if the callback itself adds a listener
        // and the list changes. It gets the raw value, which may still be unset_value.
        auto copy = value_listeners.back();
        copy(value.load());
    }
}

void Parameter::set_value_updated_callback(UIListener* listener, int id, bool call_now)
{
    if (listener == nullptr)
        return;
    // The token is taken now, while the listener is known to exist; the lambda holds a plain
    // pointer and relies on the token to tell whether the listener is still there.
    auto token = listener->get_listener_token();
    add_value_listener(
        [this, listener, token, id](int v)
        {
            // With an owner, delivery and the token are handed over to it. Without one, the
            // listener is called directly, and a change made off the message thread is not passed
            // on.
            if (owner != nullptr)
                owner->deliver_control_update(listener, token, this, v, id);
            else if (juce::MessageManager::existsAndIsCurrentThread() && !token.expired())
                listener->value_updated(id, this, v);
            return true;
        },
        call_now);
}

void Parameter::add_change_callback(ValueCallback callback)
{
    if (callback)
        change_callbacks.push_back(std::move(callback));
}

void Parameter::print() const
{
    const int v = value.load();
    // Same fallback as get_current_value(): the value, then the default, then 0.
    const int shown = v != unset_value ? v : (default_value != unset_value ? default_value : 0);
    juce::String line = "Index: " + juce::String(index) + ", name: " + path +
                        ", val: " + juce::String(shown) + ", sysex_offset: " + juce::String(sysex_offset);
    if (host_index != -1)
        line << ", host_index: " << host_index;
    std::cout << line << std::endl;
}

void Parameter::set_control(juce::Component* component)
{
    // The weak reference turns null when the component is deleted, so get_control_interface() then
    // answers null. Passing null unbinds the control.
    control =
        component != nullptr ? control_updates().bind(*component) : juce::WeakReference<juce::Component>();
}

Parameter::Control_Interface* Parameter::get_control_interface() const
{
    auto* component = get_control();
    return component != nullptr ? control_updates().control_interface(*component) : nullptr;
}

int Parameter::get_current_value() const
{
    const int v = value.load();
    if (v != unset_value)
        return v;
    // unset_value must not reach callers as a number, so a record with neither value nor default
    // reads as 0.
    return default_value != unset_value ? default_value : 0;
}

int Parameter::get_bipolar_centre() const
{
    if (!bipolar)
        return 0;
    // Registration moves the builder's bipolar offset into value_offset.
    const int offset = use_value_offset ? value_offset : bipolar_offset;
    // -1 means no offset. Range 0 to 127 with offset 64 gives a centre of 64. Range -64 to 63 with
    // offset 64 fails the upper test and takes the final 0, which is also what offset plus minimum
    // would give.
    if (offset != -1 && offset > min && offset < max)
        return offset + min;
    return 0;
}

} // namespace qvr_midi
