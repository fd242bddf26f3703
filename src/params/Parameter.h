#pragma once

#include "params/HostEchoList.h"
#include "params/LambdaInvoker.h"
#include "params/Layouts.h"
#include "params/ParamSupport.h"
#include "params/Parameter_Interface.h"
#include "params/ValueList.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

namespace juce
{
class AudioProcessorParameter;
class Component;
} // namespace juce

namespace qvr_midi
{
class Parameters;
class UIListener;

/** One synthesizer parameter: its path, MIDI numbers, SysEx position, range, names, layout hints
    for the page that shows it, host index, and its current, previous and stored values.

    Records are made by the device layer's table builder: a temporary is constructed from a path,
    configured by chained builders and handed to the table with add_to, which completes it from the
    table's section defaults and registers a copy. After registration only the value fields, the
    host fields and the attached callbacks change.

    Threads. Builder fields are written on the message thread before the table is shared and read
    anywhere afterwards. The value fields and the cross-thread marks are atomic: the MIDI input
    thread, the host's threads and the message thread may set values. Listeners, dirty display and
    time-outs run only on the message thread; from other threads they are posted, guarded by the
    record's alive token. A record is destroyed on the message thread. */
class Parameter : public qvr_app::Parameter_Interface
{
public:
    /** The face a control offers to the parameter model; a record reaches it by a dynamic type
        test on its bound control. Every operation but set_value has a default that does
        nothing. Message thread only. */
    class Control_Interface
    {
    public:
        virtual ~Control_Interface() = default;

        /** An integer setting of the control (sliders keep it; other controls ignore it). */
        virtual void set_int(int number) {}
        /** Shows a value; with `notify` the control's own listeners are told. */
        virtual void set_value(int value, bool notify) = 0;
        /** The value of `source` changed: an XY pad that follows it takes the value. */
        virtual void xy_update(Control_Interface* source, int value) {}
        /** Whether the control shows mapping state. */
        virtual bool is_mappable() { return false; }
        /** Repaints the whole control. */
        virtual void refresh() {}
        /** Shows a macro (mode 1) or modulation (mode 2) mapping, or an exclusion mark. */
        virtual void set_mapping(juce::int64 target, int mode, bool state) {}
        /** Sets the control's reference marker: the value a double-click returns to. */
        virtual void set_double_click_value(bool enabled, double value) {}
        /** Shows the control briefly as a mapping target / refreshes its mapping marks. */
        virtual void update_mapping_status() {}
        /** Shows or hides the dirty mark. */
        virtual void show_dirty(bool dirty) {}
        /** The control's component for labelled controls; null for plain ones. */
        virtual juce::Component* get_component() { return nullptr; }

        /** Same as refresh(). */
        void repaint_control() { refresh(); }
        /** Same as update_mapping_status(). */
        void flash_mapped() { update_mapping_status(); }
    };

    /** A callback taking a value; the answer is read only where a caller says so. */
    using ValueCallback = std::function<bool(int)>;
    /** Reads the value from SysEx data instead of the codec (data at the format's base). */
    using SysexDecoder = std::function<int(const juce::uint8* data)>;
    /** Writes the value into SysEx data instead of the codec; answers whether it wrote. */
    using SysexEncoder = std::function<bool(juce::uint8* data, int value)>;

    /** A record built from a source path such as "/osc0/drift" or "/envs-env1/delay". The second
        argument is not used (the device layer passes -1). */
    explicit Parameter(const juce::String& source_path, int unused = -1);

    /** Copies `other` (with a fresh alive token, timer slot and echo list), then takes
        `registered_path` as path, name_copy and long_display_name. Registration places records in the table this way. */
    Parameter(const juce::String& registered_path, const Parameter& other);

    /** The placeholder the host map puts into a host slot that no parameter fills. */
    static std::unique_ptr<Parameter> make_placeholder(const juce::String& name, int host_index);

    Parameter(const Parameter& other) = default;
    /** Copies every field, callbacks, bound control and owner included, except the alive token,
        the time-out timer and the host echo list, which each record keeps for itself. */
    Parameter& operator=(const Parameter& other) = default;
    ~Parameter() override;

    // Parameter_Interface
    const juce::String& get_name() const override { return path; }
    int get_group() const override { return group; }
    bool is_awaiting_update() const override { return awaiting.load(); }
    bool is_host_changed() const override { return host_changed.load(); }

    //==============================================================================================
    // Builders: each changes the record and returns it; none checks its arguments.

    /** Sets the type and the type's default maximum. */
    Parameter& set_type(int t);
    /** Sets the CC number; with `pair` an 8-bit CC pair (type 10, maximum 255). */
    Parameter& set_cc(int number, bool pair = false);
    /** Sets the NRPN number and clears the 14-bit flag. */
    Parameter& set_nrpn(int msb, int lsb);
    Parameter& set_max(int m);
    Parameter& set_default(int d);
    Parameter& set_default_text(const juce::String& t);
    /** Bipolar with a transmit offset of 1. */
    Parameter& set_offset_one();
    /** Not part of the SysEx patch image. */
    Parameter& set_no_sysex();
    /** The slider gets its own value box. */
    Parameter& set_value_box();
    /** SysEx byte offset (bit fields cleared); -1 is set_no_sysex. */
    Parameter& set_sysex_offset(int offset);
    /** A combo over a value list. */
    Parameter& set_value_items(const ValueList& list, const ComboLayout& layout = {});
    /** A combo over value names 0 .. n-1. */
    Parameter& set_value_names(const juce::StringArray& value_names_in, const ComboLayout& layout = {});
    /** A grid of value names. */
    Parameter& set_value_grid(const juce::StringArray& value_names_in, const ComboLayout& layout = {});
    /** A grouped menu of value names. */
    Parameter& set_value_menu(const juce::StringArray& value_names_in, const MenuLayout& layout);
    /** A two-state button with texts. */
    Parameter& set_button_texts(const ButtonLayout& layout);
    Parameter& clear_option_a();
    Parameter& clear_option_b();
    Parameter& clear_option_c();
    /** Clears the three option flags and listable2. */
    Parameter& clear_options();
    /** Same as clear_option_a / clear_option_b / clear_option_c. */
    Parameter& clear_flag_8a() { return clear_option_a(); }
    Parameter& clear_flag_8b() { return clear_option_b(); }
    Parameter& clear_flag_8c() { return clear_option_c(); }
    /** A text parameter (type 19) of `length` characters. */
    Parameter& set_text(int length);
    /** Excluded from dirty tracking. */
    Parameter& set_no_dirty();
    Parameter& set_part(int p);
    Parameter& set_display_name(const juce::String& name, const juce::String& label_text = {},
                                int width = -1);
    Parameter& set_label(const juce::String& label_text);
    /** The XML name, such as "mod_source1". */
    Parameter& set_short_name(const juce::String& name);
    Parameter& set_long_name(const juce::String& name);
    /** The record's own page and page flag. */
    Parameter& set_page(int page_number, bool flag = false);
    /** Same as set_page. */
    Parameter& set_step(int page_number, bool flag = false) { return set_page(page_number, flag); }
    Parameter& set_option_flag();
    /** Clears both bulk-operation (preset) flags. */
    Parameter& clear_rand_morph();
    /** Value range and display scale; min < 0 < max also makes the record bipolar. */
    Parameter& set_range(int minimum, int maximum, double scale = 1.0);
    /** As set_range with a further number of the device layer (kept in range_further). */
    Parameter& set_range(int minimum, int maximum, int further, double scale);
    /** Transmitted range 63 .. 66. */
    Parameter& set_midi_range();
    /** Value range and transmitted range (-1 as transmit maximum: 127, 255 or 1023 by type). */
    Parameter& set_range_midi(int minimum, int maximum, int transmit_min, int transmit_max);
    Parameter& set_host_index(int index_number);
    /** Not offered as a modulation destination. */
    Parameter& clear_mod_mappable();
    /** Not offered as a macro destination. */
    Parameter& clear_macro_mappable();
    /** Clears both listable flags. */
    Parameter& clear_listable();
    Parameter& set_not_automatable();
    /** The control the page builds; kind 5 (toggle) also sets maximum 1. */
    Parameter& set_control_kind(int kind, bool flag = false);
    /** The section layout places the control like a plain slider. */
    Parameter& set_flag_87();
    /** The remote-only mark (part_ten). */
    Parameter& set_remote_only();

    /** Gives the record a value list built at run time (not chained). */
    void set_value_list(const ValueList& list);

    /** Completes the record from the owner's section defaults and registers a copy in `owner`.
        The two further arguments change nothing. Answers what registration answers. */
    bool add_to(Parameters& owner_table, int unused = -1, bool flag = false);

    //==============================================================================================
    // Callbacks (stored on the record and copied with it; install them on registered records).

    /** Appends a value listener (called on the message thread); with `call_now` calls it at once
        with the current value. Empty callbacks are ignored. */
    void add_value_listener(ValueCallback callback, bool call_now = false);
    /** Installs a value listener that hands changes to the table's control-update path for
        `listener` and `id`; with `call_now` it runs at once with the current value. */
    void set_value_updated_callback(UIListener* listener, int id, bool call_now);
    /** Replaces the control callback. */
    void set_control_callback(ValueCallback callback) { control_callback = std::move(callback); }
    /** Replaces the move follower: what the page showing the parameter does after a user's move
        of it (its own state, linked parts). The page installs it with its control's binding and
        removes it with the binding; Parameters::user_move calls it (message thread). */
    void set_move_follower(std::function<void(int)> follower) { move_follower = std::move(follower); }
    /** Appends a change callback (called by MIDI input with a received value before it applies). */
    void add_change_callback(ValueCallback callback);

    /** One line to standard output: index, path, value, SysEx offset, host index. */
    void print() const;

    //==============================================================================================
    // Values (any thread unless stated).

    /** Sets a value in value units. Refuses values outside [min, max]. With `update_owner` the
        table recomputes its dirty state; with `notify` the value listeners and the table's
        listeners are told on the message thread. Answers whether the value changed. */
    bool set_val(int v, bool update_owner = true, bool notify = true, bool unused = false);
    /** Sets a value given as a fraction 0..1 of the range (host automation). */
    bool set_val(double normalised, bool update_owner, bool notify);
    /** Sets the text of a text parameter; listeners get -1. With `mark_awaiting` the record is
        marked awaiting, also when the text did not change. */
    bool set_val(const juce::String& t, bool update_owner, bool mark_awaiting);
    /** Stores a value without range check or notification, updating previous value and dirty
        mark. */
    void store_val(int v);
    /** Whether the value (or text) differs from the stored one, unless excluded. */
    bool is_dirty() const;
    /** Marks the value as sent; with `awaiting` waits for the synthesizer's confirmation until
        the table's time-out after the newest mark. With `poke_processor` tells the engine. */
    void set_awaiting_update(bool poke_processor, bool is_awaiting);

    /** The number sent for value `v` (unset: the current value). */
    int get_midi_val(int v = unset_value, bool use_sysex_table = false, bool sysex_form = false) const;
    /** The value for a received number. */
    int midi_to_val(int number, bool sysex_form) const;
    /** Converts and stores a received number without notifying listeners; answers whether the
        value changed. */
    bool set_from_midi(int number, bool update_owner, bool sysex_form);
    /** The largest number the parameter sends. */
    int get_midi_max() const;
    /** The largest transmitted number of a type. */
    static int get_type_midi_max(int type_code, bool eight_bit_form, bool fourteen_bit);
    /** The type's default maximum (what set_type installs). */
    static int get_type_default_max(int type_code);
    /** The default in transmitted units (shifted by 7 for scaled 14-bit NRPN records). */
    int get_default_midi_val() const;
    /** The position of a value inside a sub-range given in percent (unset: whole range). */
    double get_normalised(int v = unset_value, int low_percent = unset_value,
                          int high_percent = unset_value) const;

    /** The current value (unset_value when unset). */
    int get_value() const noexcept { return value.load(); }
    /** The value stored in the current patch. */
    int get_stored_value() const noexcept { return stored_value.load(); }
    /** The current value, or the default when unset, or 0 when both are unset. */
    int get_current_value() const;
    /** The current text (copy). */
    juce::String get_text() const { return text.get(); }
    /** The stored text (copy). */
    juce::String get_stored_text() const { return stored_text.get(); }

    /** Calls the value listeners with `v` on the message thread (posted from other threads, in
        order, guarded by the alive token). */
    void notify_value_listeners(int v);

    /** As above, for a caller that already knows whether it runs on the message thread (a
        decoding pass asks once for a whole dump instead of once per value). */
    void notify_value_listeners(int v, bool caller_on_message_thread);

    //==============================================================================================
    // Host echo.

    /** Whether the host is calling back for this record while the host bridge writes `v`. */
    bool is_host_callback(int v) const;
    /** Appends {value, time}. */
    void add_host_echo(int v, int time) { host_echoes.add(v, time); }
    /** Inserts {value, time} before the last entry. */
    void insert_host_echo(int v, int time) { host_echoes.insert(v, time); }
    /** The echo list, oldest first. */
    std::vector<std::pair<int, int>> get_host_echoes() const { return host_echoes.snapshot(); }
    /** Drops echoes older than `window_ms` and tells how `v` relates to the remaining ones. */
    HostEchoList::Match match_host_echo(int v, int now, int window_ms)
    {
        return host_echoes.match(v, now, window_ms);
    }
    /** Empties the echo list. */
    void clear_host_echoes() { host_echoes.clear(); }
    /** Removes the newest echo when it holds `v`. */
    void remove_last_host_echo(int v) { host_echoes.remove_last_if(v); }

    //==============================================================================================
    // Queries.

    /** Whether the record has an NRPN number. */
    bool has_nrpn() const noexcept { return nrpn_msb != -1; }
    /** Whether a full transmitted range is set. */
    bool has_midi_range() const noexcept { return midi_min != -1 && midi_max != -1; }
    /** The bound control, or null once it is gone. */
    juce::Component* get_control() const { return control.get(); }
    /** Binds a control (null unbinds; message thread). Binding goes through the control updates
        the GUI layer installs (install_control_updates); without them it throws
        std::logic_error. */
    void set_control(juce::Component* component);
    /** The bound control as a Control_Interface, or null. */
    Control_Interface* get_control_interface() const;
    /** The bipolar centre in value units for the controls' reference marker (0 when none). */
    int get_bipolar_centre() const;
    /** A weak reference to the record's alive token. */
    std::weak_ptr<int> get_alive_token() const { return alive.weak(); }

    //==============================================================================================
    // Builder values few records set.

    /** The record's value names and value list, the layouts of its control and the codec's own
        reader and writer. Copies of a record (the tables of all instances) share one block:
        edit_extras() first gives the record a block of its own while another shares it, so a
        change never shows in another record. Records that set none read the defaults. Written
        like the other builder fields (message thread, before the table is shared), read
        anywhere. */
    struct Extras
    {
        juce::StringArray value_names;  ///< names of the values 0 .. max
        ValueList value_list;           ///< named values with their own numbers
        ComboLayout combo_layout;       ///< how a combo or grid shows the values
        MenuLayout menu_layout;         ///< how a grouped menu shows the values
        ButtonLayout button_layout;     ///< texts of a two-state button
        RadioLayout radio_layout;       ///< how a row of value buttons shows the values
        juce::StringArray slider_texts; ///< a knob shows value v as entry v
        SysexDecoder sysex_decoder;     ///< replaces the codec's reading of this value
        SysexEncoder sysex_encoder;     ///< replaces the codec's writing of this value
    };

    /** The record's extras (the defaults when it set none). */
    const Extras& extras() const noexcept;
    /** The record's extras for a change, in a block of the record's own. */
    Extras& edit_extras();

    //==============================================================================================
    // Fields, in declaration order. -1 marks an absent number, bound, index or offset.

    // MIDI numbers, ranges and conversion
    int part = -1;                      ///< part (timbre) of the record; -1 none
    int cc = -1;                        ///< controller number
    int second_number = -1;             ///< a second NRPN number (MSB x 128 + LSB)
    int nrpn_msb = -1, nrpn_lsb = -1;   ///< NRPN number; takes precedence over cc
    int nrpn_data_msb = -1;             ///< fixed data MSB; the value then travels in the data LSB
    int min = 0, max = 127;             ///< value range, inclusive
    int midi_min = -1, midi_max = -1;   ///< transmitted range for CC and NRPN (both set: rescaled)
    int sysex_min = -1, sysex_max = -1; ///< transmitted range of the SysEx form
    int host_min = -1, host_max = -1;   ///< host value range
    int default_value = 0;              ///< default in value units
    int transmit_offset = -1;           ///< added to the value when transmitted
    int bipolar_offset = -1;            ///< -min of a bipolar range until registration moves it
    int value_offset = 0;               ///< with use_value_offset: number = value + value_offset
    double display_scale = 1.0;         ///< factor the pages display the value with
    std::vector<int> midi_table;        ///< transmitted number of each list position
    std::vector<int> sysex_table;       ///< SysEx number of each list position
    bool bipolar = false;               ///< the range straddles zero
    bool part_ten = false;              ///< remote-only record (SysEx part 10, or set_remote_only)
    bool cc_pair = false;               ///< 8-bit value on CC n (value >> 1) and n + 32 ((value & 1) << 6)
    bool nrpn_14bit = false;            ///< the NRPN value uses both data bytes
    bool nrpn_scaled = false;           ///< with nrpn_14bit: the default is in 7-bit units
    bool not_in_patch = false;          ///< not part of the SysEx patch image
    bool option_flag = false;           ///< set by set_option_flag; read by the device layer
    bool name_flag_a = false, name_flag_b = false; ///< the underscore names get a leading "_"
    /** Whether the parameter is one of the V-Macro set, whose records carry the "_" mark. */
    bool is_vmacro() const noexcept { return name_flag_a || name_flag_b; }
    bool option_a = true;                          ///< modulation destination candidate (randomise list)
    bool option_b = true;                          ///< macro destination candidate (morph list)
    bool option_c = true;                          ///< offered for custom layouts
    bool midi_range_flag = true;                   ///< the section defaults' flag, taken with their range
    bool use_midi_mapping = true;                  ///< transmitted range and midi_table apply on output
    juce::String default_text;                     ///< default text of a text record
    int type = 0;                                  ///< value type code (0: the section's default type)
    int sysex_kind = -1;                           ///< SysEx format: 1 patch, 2 multi, 4 wavetable
    int sysex_part = -1;                           ///< part of that format
    int sysex_offset = -1;           ///< byte position in the format's data; -1 not in the image
    int bit_low = -1, bit_high = -1; ///< bit field inside that byte (-1: the whole byte)
    int second_offset = -1, second_bit_low = -1, second_bit_high = -1; ///< further bits of the value
    int text_length = -1;                                              ///< characters of a text record
    int macro_dest_index = -1, macro_dest_part = -1; ///< position in a macro destination list
    int mod_dest_index = -1, mod_dest_part = -1;     ///< position in a modulation destination list
    int route_kind = 0;                              ///< 0 modulation matrix, 1 effects modulation matrix

    // Names and per-parameter marks (registration derives most names)
    juce::String display_name;                    ///< display name set by the builder
    juce::String label;                           ///< group label set by the builder
    juce::String name_copy;                       ///< the registered path
    juce::String long_display_name;               ///< the words of the name joined by " " ("Env1 Delay")
    juce::String joined_name;                     ///< the words joined by "_" ("Env1_Delay"); the XML name
    juce::String short_joined_name;               ///< the words after the first joined by "_" ("Delay")
    juce::String xml_name;                        ///< short name ("envs_delay", or set_short_name)
    juce::String long_name;                       ///< set_long_name, else long_display_name
    juce::String title;                           ///< display name, else the capitalised member name
    juce::String base_name;                       ///< the capitalised member name
    int colour_index = -1;                        ///< entry of the colour table for its control; -1 white
    bool percent = false;                         ///< value texts end in "%"
    juce::String unit_text;                       ///< appended to value texts when not empty
    CopyableAtomic<bool> user_touching{false};    ///< a control of the editor is being touched
    CopyableAtomic<bool> user_release_pending{false}; ///< that touch ended; the next send closes it
    CopyableAtomic<bool> performance_move{false}; ///< a move of the XY and performance controls
    CopyableAtomic<bool> ignore_host_callback{false}; ///< the host's next callback is ignored once
    CopyableAtomic<bool> host_write_guard{false};     ///< the host bridge is writing this record
    CopyableAtomic<bool> host_written{false};         ///< written to the host; cleared by MIDI output
    CopyableAtomic<bool> from_midi{false};            ///< the value came from MIDI input
    CopyableAtomic<int> pending_pair_value{-1};       ///< first half of a received 8-bit pair
    CopyableAtomic<bool> notify_once{false};          ///< the next control update notifies
    juce::String path;                                ///< the registered path (get_name)
    juce::String remote_address;                      ///< OSC address
    Parameter* custom_target = nullptr; ///< a custom control's parameter: the parameter it forwards to

    // How its control shows it beyond the kind (the section control factory reads these; the
    // value lists and layouts are among the extras)
    int button_font_height = -1;            ///< font height of its two-state button; -1: the window's
    juce::uint32 button_colour = 0;         ///< that button's ARGB; transparent black: the window's
    int note_base = 0;                      ///< added to the octave numbers its note slider shows
    int display_kind = 0;                   ///< how its slider turns values into texts (display mode)
    int display_min = -1, display_max = -1; ///< the display range of display kinds 2 and 6
    bool caption_colour = false;            ///< its caption takes colour-table entry colour_index

    // Registration, host and behaviour
    int index = -1;                ///< running index in the table (-1 unregistered)
    int part_offset = -1;          ///< the section defaults' part index minus one
    int aux_number = 0;            ///< logical MIDI port of the record's messages
    int host_index = -1;           ///< fixed host-automation slot
    int page = -1;                 ///< page within the section
    juce::int64 key = -1;          ///< SysEx registration key
    bool notify_on_update = false; ///< an awaiting mark also sets notify_once
    bool value_box = false;        ///< the slider has its own value box
    bool box_left = false;         ///< that box stands left of the slider
    bool remote_enabled = false;   ///< takes part in remote (OSC) sending
    bool channel_free = false, channel_free_explicit = false; ///< controllers bound without channel
    bool bulk_a = true, bulk_b = true; ///< the two preset flags; neither set: skipped by bulk visits
    bool clamp_to_max = false;         ///< an out-of-range received number becomes max, else min
    bool bracket_sysex_only = true;    ///< pickers bracket records without CC and NRPN
    bool section_flag = false;         ///< the SysEx codec traces this record
    bool control_flag = false;         ///< second argument of set_control_kind
    bool page_flag = false;            ///< second argument of set_page
    bool value_list_flag = false;      ///< set by set_value_items and set_value_names
    bool listable = true;              ///< can be randomised and morphed at all
    bool randomise_included = true;    ///< takes part in randomise
    bool morph_included = true;        ///< takes part in morph
    bool listable2 = true;             ///< offered in parameter pickers
    bool refresh_control = false;      ///< the control repaints after each update
    bool automatable = false, automatable_explicit = false; ///< host-automatable
    bool eight_bit = false;                                 ///< the SysEx processor's 8-bit flag
    bool no_dirty = false;                                  ///< excluded from dirty tracking
    bool hidden = false;                                    ///< the pages build its control hidden
    bool macro_mappable = true;                             ///< offered as a macro destination
    bool mod_mappable = true;                               ///< offered as a modulation destination
    bool layout_flag = false;              ///< the section places the control like a plain slider
    int box_width = -1;                    ///< value box width (-1: 32)
    int group = -1;                        ///< group number (section, 100 per part)
    int label_width = -1;                  ///< width of the label
    int range_first = -1, range_last = -1; ///< add_to fills midi_table with first .. last
    int range_further = -1;                ///< the further number of the four-argument set_range
    bool use_value_offset = false;         ///< see value_offset
    int control_kind = 1;                  ///< 3 combo, 5 toggle, 6 grid, 7 menu; others by the pages
    juce::AudioProcessorParameter* host_parameter = nullptr; ///< the bound host parameter

    // Values
    CopyableAtomic<int> value{0};          ///< current value
    CopyableAtomic<int> previous_value{0}; ///< value before the last store
    CopyableAtomic<int> stored_value{0};   ///< value of the current patch; dirty while it differs
    LockedString text;                     ///< current text of a text record
    LockedString stored_text;              ///< stored text of a text record
    CopyableAtomic<bool> dirty{false};     ///< the last computed dirty state
    CopyableAtomic<bool> sent{false};      ///< marked as sent: the control refresh takes it
    CopyableAtomic<bool> repaint{false};   ///< the bound control repaints at the next refresh
    CopyableAtomic<bool> awaiting{false};  ///< sent and not yet confirmed by the synthesizer
    CopyableAtomic<int> generation{0};     ///< counts the awaiting marks
    int expected_echo = unset_value;       ///< value a control is expected to echo (message thread)
    CopyableAtomic<juce::Thread::ThreadID> host_write_thread{nullptr}; ///< thread writing to the host
    CopyableAtomic<int> host_write_value{unset_value};                 ///< value being written
    CopyableAtomic<bool> host_changed{false};                          ///< the host wrote the record

    juce::WeakReference<juce::Component> control;          ///< bound control; null once it is gone
    Parameters* owner = nullptr;                           ///< the owning table
    ValueCallback control_callback;                        ///< set_control_callback
    std::function<void(int)> move_follower;                ///< set_move_follower
    ValueCallback send_hook;                     ///< consulted by the host bridge before a host change
    std::vector<ValueCallback> change_callbacks; ///< called by MIDI input before a value applies
    std::vector<ValueCallback> value_listeners;  ///< called on the message thread on changes

    bool host_routed = false, host_routed_once = false;          ///< changes go through the host
    bool range_explicit = false, midi_range_explicit = false;    ///< add_to keeps the builder's ranges
    juce::String source_path;                                    ///< the path the record was built from
    juce::String path_section_0, path_section_1, path_section_2; ///< its first three "/" tokens
    juce::String part_prefix;                                    ///< the section's path prefix

private:
    struct PlaceholderTag
    {
    };
    Parameter(PlaceholderTag, const juce::String& name, int host_slot);

    /** The owner's time-out timer slot; each record keeps its own. */
    class TimerSlot
    {
    public:
        TimerSlot() = default;
        TimerSlot(const TimerSlot&) {}
        TimerSlot& operator=(const TimerSlot&) { return *this; }
        std::unique_ptr<MyLambdaInvoker> invoker;
    };

    void start_awaiting_timeout(int timeout_ms, int mark, juce::uint32 marked_at);
    void call_listeners_now(int v, bool tell_table);
    void post_listener_call(int v, bool tell_table);

    HostEchoList host_echoes;
    TimerSlot timeout_timer;
    AliveToken alive;
    std::shared_ptr<Extras> shared_extras; ///< null: the defaults
};

} // namespace qvr_midi
