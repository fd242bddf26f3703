#pragma once

#include "params/SysexBuffer.h"
#include "params/PresetValues.h"
#include "presets/PathMap.h"
#include "presets/SharedEditorData.h"
#include "core/Interfaces.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <cstring>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace qvr_midi
{
class AttributesDB;
class MIDIProcessor;
class MotionData;
class Parameter;
class Parameters;
class Presets;
class SynthSeqData;

/** One patch as the editor keeps it: a name, its slot in a store, integer and text values by
    parameter path, its SysEx image, eight XY-pad assignments, the names of the eight D-Ozaras and
    optional motion and step-sequence data. It moves values between the parameter table, its own
    maps, its image and XML.

    Threads. The value maps, the name and the XY slots are guarded by the preset's own lock, so a
    dump decoded on the MIDI input thread and the message thread reading the same preset never
    race; whole-preset operations (copy, swap, load) hold it for their duration. Listener
    notifications reach the message thread only: from other threads they are queued and delivered
    in order by messages posted there. Everything else runs on the message thread. */
class Preset : public qvr_app::Preset_Interface,
               public PresetValues,
               public qvr_app::Storage_Base
{
public:
    /** The unset value: presets never store it and return it for a missing integer. */
    static constexpr int unset = -2147483647;

    /** One XY-pad axis: the position of its parameter in the XY panel's list (-1: none). */
    struct XYSlot
    {
        int id = -1;
        int min = 0;
        int max = 100;
        bool inv = false;

        bool operator==(const XYSlot& o) const noexcept
        {
            return id == o.id && min == o.min && max == o.max && inv == o.inv;
        }
    };

    /** Values by parameter path, ordered by code point. */
    using IntMap = Path_Map<int>;
    using TextMap = Path_Map<juce::String>;

    /** The values, copied as a whole. */
    struct Values
    {
        IntMap ints;              ///< integer value by parameter path
        TextMap texts;            ///< text value by parameter path
        std::array<XYSlot, 8> xy; ///< slots 2k and 2k + 1: X and Y of pad k

        /** Removes every integer and text key that begins with `prefix`. */
        void erase_prefixed(const juce::String& prefix);
    };

    /** A listener call waiting for the message thread. */
    struct PendingNotification
    {
        qvr_app::Preset_Interface::Listener* listener = nullptr;
        juce::String name;
        int index = -1;
        int kind = 0;
    };

    /** A verbatim byte range of the image: its first data byte and its bytes. */
    struct RawChunk
    {
        int start = 0;
        std::vector<juce::uint8> bytes;

        bool operator==(const RawChunk& o) const { return start == o.start && bytes == o.bytes; }
    };

    /** The defaults init gives a table's values: integers, non-empty default texts, and the text
        paths whose default is empty. A store keeps the latest set for its presets, keyed by a
        fingerprint of the parameters and defaults it was built from. */
    struct Defaults
    {
        juce::uint64 fingerprint = 0;
        IntMap ints;
        TextMap texts;
        std::vector<juce::String> empty_texts;
    };

    /** What load_gui applies and how. */
    struct LoadOptions
    {
        int part = 0;                                            ///< the part whose parameters load
        qvr_app::Preset_Interface::Listener* listener = nullptr; ///< told once the preset is applied
        bool force = false;             ///< count and mark every integer parameter, changed or not
        bool update_now = false;        ///< do not mark parameters as awaiting an update
        bool include_unpatched = false; ///< a working copy also loads parameters outside the image
        bool reset_preset_val = false;  ///< the loaded value becomes the parameter's stored value
    };

    /** A preset of `processor` (which may be null only in tests of the value maps) at `index`.
        `kind_name` names the image ("Vire Patch", "Zurezu Multi", "Wavetable", "Tuning"); the
        image takes a format's shape with install_format. */
    Preset(MIDIProcessor* processor, int index, const juce::String& name, const juce::String& kind_name);
    /** A preset of no MIDI processor: a name and values only (tests, scratch copies). */
    Preset(int index, const juce::String& name) : Preset(nullptr, index, name, {}) {}
    ~Preset() override;

    Preset(const Preset&) = delete;
    Preset& operator=(const Preset&) = delete;

    //==============================================================================================
    // Preset_Interface

    juce::String get_name(bool with_number = false, bool flag = true) const override;
    void set_name(const juce::String& text, bool to_sysex = false) override;
    /** A name read from a file as a preset keeps it: control characters dropped, cut to the 16
        characters the synthesizer holds, trailing spaces dropped. */
    static juce::String kept_name(const juce::String& text);
    int read_sysex(bool take_name, bool b, int kind) override;
    int write_sysex(bool a, bool b) override;
    int store_from_parameters(int part, bool only_dirty, bool update_dirty) override;
    void copy_from(const qvr_app::Preset_Interface& src, bool with_file_name) override;
    void swap_with(qvr_app::Preset_Interface& other) override;
    int get_value(const juce::String& path, int part = -1, const juce::String& prefix = "t") const override;
    int get_value_or_zero(const juce::String& path, int part = -1,
                          const juce::String& prefix = "t") const override;
    int get_int_value(const juce::String& path, int def) const override;
    void set_category(int value, bool to_parameters, bool by_name, bool save) override;
    void set_genre(int value, bool to_parameters, bool by_name, bool save) override;
    void set_rating(int value, bool by_name, bool save) override;
    void dump_values() const override;
    int get_category(bool from_parameters) const override;
    int get_genre(bool from_parameters) const override;
    int get_rating() const override;
    juce::String get_attribute(const juce::String& key, const juce::String& def) const override;
    bool has_attribute(const juce::String& key) const override;

    //==============================================================================================
    // PresetValues (what morph and randomise read)

    /** The image's kind (1 patch, 2 multi). */
    int get_device() const override { return get_kind(); }
    /** write_sysex(false, false). */
    void encode_image() override { write_sysex(false, false); }
    /** The image's data bytes (header excluded), or null when it has none. */
    const juce::uint8* get_sysex_data(int& size) const override;

    //==============================================================================================
    // The class's own virtual operations (the device layer overrides some)

    /** index + 1 in decimal. */
    virtual juce::String get_number_text(int index, bool flag) const;
    /** Resets the preset to the parameter defaults; answers the number of changes. */
    virtual int init(const juce::String& name, bool only_dirty, bool apply, bool report, int part,
                     int version);
    /** Applies the preset to the parameter table; answers the number of integer parameters
        changed or forced. */
    virtual int load_gui(const LoadOptions& options);
    /** n in decimal; for -1 the preset's own number. */
    virtual juce::String get_number_label(int n, bool flag) const;
    juce::String get_number_label(int n) const { return get_number_label(n, true); }
    /** The path under which a parameter's value is applied (unchanged here). */
    virtual juce::String map_path(const juce::String& path, int part) const { return path; }
    /** The default of a parameter for values of a file version. */
    virtual int get_default_for_version(const Parameter& p, int version) const;
    /** A value read from a file of a version, converted to this version's units (unchanged here). */
    virtual int convert_value(const Parameter& p, int version, int value) const { return value; }
    /** Whether the preset holds values of the parameter. */
    virtual bool includes_parameter(const Parameter& p) const { return true; }
    /** An attribute name of a preset element, rewritten for older files (unchanged here). */
    virtual juce::String map_xml_name(const juce::String& name) const { return name; }

    // Storage (the preset element's content)
    void load_xml(const juce::XmlElement& element) override;

    /** While one exists on a thread, the preset element it names belongs to a document its
        reader owns and throws away afterwards: load_xml then takes the values out of that
        element instead of reading them from a copy (reading attributes of a JUCE element by
        position costs the square of their number). */
    class Disposable_Element
    {
    public:
        /** One attribute of the element's "Parameters" child handed over apart from it: the
            name and the value text (UTF-8, NUL-terminated, valid while the marker exists). */
        struct Parameter_Text
        {
            juce::String name;
            const char* value = nullptr;
        };

        explicit Disposable_Element(juce::XmlElement& element);
        /** The same for an element whose first "Parameters" child is an empty stand-in for
            `parameters` (in document order): load_xml reads those instead of the child's. */
        Disposable_Element(juce::XmlElement& element, const std::vector<Parameter_Text>& parameters);
        ~Disposable_Element();
        Disposable_Element(const Disposable_Element&) = delete;
        Disposable_Element& operator=(const Disposable_Element&) = delete;

        /** The element of the innermost marker on this thread, when it is `element`. */
        static juce::XmlElement* take(const juce::XmlElement& element);
        /** The parameters handed over with `element` by the innermost marker, or null. */
        static const std::vector<Parameter_Text>* parameters_of(const juce::XmlElement& element);

    private:
        juce::XmlElement* element;
        const std::vector<Parameter_Text>* parameters = nullptr;
        Disposable_Element* previous;
    };
    void save_xml(juce::XmlElement& element) override;

    //==============================================================================================
    // Values

    bool has_value(const juce::String& path) const override;
    /** The text under the path, or "<not found>". */
    juce::String get_string_value(const juce::String& path) const;
    /** Stores an integer; with `report` answers whether the key was new or its value differed. */
    bool set_value(const juce::String& path, int value, bool report) override;
    /** Stores a text, or removes the key for an empty text; with `report` answers whether the
        key was new or the text differed. */
    bool set_text_value(const juce::String& path, const juce::String& text, bool report) override;
    /** Sets the category and genre values from the image (the patch format's bytes of the
        store's category and genre parameters), as the browser database reads them. */
    void apply_browser_attributes();
    /** A copy of the values. */
    Values get_values() const;
    /** The integer values by path, in path order (hold lock_values while using them). */
    const IntMap& int_values() const noexcept { return values.ints; }
    /** Replaces the values. */
    void set_values(const Values& values);
    /** One XY slot (0 to 7) and its replacement. */
    XYSlot get_xy(int slot) const;
    void set_xy(int slot, const XYSlot& value);

    /** Copies the XY slots, the D-Ozara names and the motion and step-sequence data of `src`. */
    void copy_editor_data(const Preset& src);
    /** Copies the keys of `src` that begin with `prefix` into `dst`, renamed to `new_prefix`. */
    static void copy_part(Values& dst, const juce::String& prefix, const Values& src, bool clear_first,
                          const juce::String& new_prefix);

    /** Takes the names of the MIDI processor's named D-Ozaras (with "has_vmacro"). */
    void save_vmacro_names();
    /** Gives the MIDI processor's D-Ozaras the preset's destinations and names (with "has_vmacro"). */
    void load_vmacros();
    /** The names of D-Ozaras 1 to 8. */
    juce::StringArray get_vmacro_names() const;
    void set_vmacro_name(int n, const juce::String& name);

    //==============================================================================================
    // The same operations under the names the engine and shell use

    /** read_sysex. */
    int decode_sysex(bool take_name, bool b, int kind) { return read_sysex(take_name, b, kind); }
    /** write_sysex, then marks the image current. */
    int encode_sysex(int a, bool b) { return write_sysex(a != 0, b); }
    /** Writes the values into the image over the dump it holds, changing only what differs: a
        value the image already holds keeps its bytes, and so does every byte no parameter
        covers (what a file or the synthesizer gave it); a parameter without a value takes its
        default, as write_sysex gives it. Answers as write_sysex. */
    int update_sysex();
    /** The image as write_sysex rebuilds it from the values, built in a copy that is answered:
        the preset's own image keeps the dump it holds. Empty without a SysEx processor or an
        image. */
    std::vector<juce::uint8> rebuilt_sysex();
    /** store_from_parameters. */
    int capture_values(int part, bool only_dirty, bool update_dirty)
    {
        return store_from_parameters(part, only_dirty, update_dirty);
    }
    /** Takes the live values of a part as a copy (auto-save, plug-in state, editor close): unlike
        store_from_parameters, the parameters' stored values stay as they are, so what the editor
        shows as edited and the table's dirty state survive. Answers the number changed, -1
        without a parameter table. */
    int capture_live_values(int part);
    /** The D-Ozaras' records take this preset's names as the ones the patch holds (the reference
        of a rename's edited mark). Message thread only; nothing elsewhere. */
    void take_vmacro_names_as_stored();
    /** load_gui for a part with a listener. */
    int load_gui(int part, qvr_app::Preset_Interface::Listener* listener, LoadOptions options);
    /** Whether load_gui with `options` gives parameter `p` a value of this preset (the record it
        sets is the one found under map_path). */
    bool loads_parameter(const Parameter& p, const LoadOptions& options) const;
    /** The value load_gui gives an integer parameter: the preset's own, else the default; a value
        outside the range loads as 0, or as the default where 0 lies outside the range too. */
    int value_to_load(const Parameter& p) const;
    /** value_to_load for a caller that holds lock_values: a restore reads a thousand values
        without taking the lock for each. */
    int value_to_load_held(const Parameter& p) const;
    /** Empties both value maps and sets the name. */
    virtual void reset_values(const juce::String& new_name);

    //==============================================================================================
    // Fields

    int get_index() const noexcept { return index.load(); }
    void set_index(int i) noexcept { index = i; }
    Presets* get_owner() const noexcept { return owner; }
    void set_owner(Presets* store) noexcept { owner = store; }
    MIDIProcessor* get_midi_processor() const noexcept { return midi_processor; }
    Parameters* get_parameters() const noexcept { return parameters; }
    const juce::String& get_file_name() const noexcept { return file_name; }
    void set_file_name(const juce::String& name) { file_name = name; }
    bool is_working_copy() const noexcept { return working_copy.load(); }
    void set_working_copy(bool on) noexcept { working_copy = on; }
    /** Whether the preset has been written to or read from XML. */
    bool is_loaded() const noexcept { return loaded.load(); }
    void set_loaded(bool on) noexcept { loaded = on; }
    /** With it set, the image is built from the values of every part. */
    bool all_parts = false;
    /** Set on a preset that stands for a part of a multi: the presets bar then applies, stores
        and initialises it with its multi part and loads it through the parameter table. Clear
        at construction. */
    juce::uint8 part_flag = 0;

    /** Gives the image the shape of the processor's registered format of `kind` (part 0) and the
        format's initial data; answers false, leaving the image empty, when none is registered.
        The kind is kept either way. */
    bool install_format(int kind);
    /** The image's kind (1 patch, 2 multi, 4 wavetable), or the kind asked of install_format. */
    int get_kind() const noexcept;
    /** The SysEx image; hold lock_values while another thread may decode into it. */
    Sysex_Buffer& get_sysex() noexcept { return sysex; }
    const Sysex_Buffer& get_sysex() const noexcept { return sysex; }

    /** The verbatim ranges of the image. */
    std::vector<RawChunk> get_raw_chunks() const;
    void set_raw_chunks(std::vector<RawChunk> chunks);

    /** The motion data, null when the application has none; the preset's own copy, which the
        caller may change. */
    MotionData* get_motion() const;
    /** The step-sequence data, null when the application has none; the preset's own copy, which
        the caller may change. */
    SynthSeqData* get_synth_seq() const;

    /** The preset's lock (recursive): hold it to read several values consistently. */
    std::unique_lock<std::recursive_mutex> lock_values() const
    {
        return std::unique_lock<std::recursive_mutex>(value_mutex);
    }

protected:
    /** Whether values left out of an element of `file_version` take the parameters' own
        defaults: a version the store wrote itself (version 1 without a store). */
    bool has_plain_defaults(int file_version) const;
    /** A flag of the application state (false without one). */
    bool app_flag(const juce::String& name) const;
    /** A flag of the application state, `def` when there is no state or it holds no such flag. */
    bool app_setting(const juce::String& name, bool def) const;
    /** Notifies a listener now (message thread) or queues it. */
    void notify_listener(qvr_app::Preset_Interface::Listener* listener, int kind, int notify_index,
                         const juce::String& notify_name);
    /** init's common case (no part, no dirty filter, nothing applied or counted): the defaults
        come as a whole from the store's cached set. */
    void init_values_from_defaults(int kind, bool plain_defaults, int version);
    /** An integer parameter's value taken by store_from_parameters: the parameter, the one the
        value is read from and the value. */
    struct Taken_Value
    {
        Parameter* p = nullptr;
        Parameter* target = nullptr;
        int value = 0;
    };
    /** Stores taken values under their parameters' paths and sets the parameters' stored values
        as storing them one by one in order would; answers the number of values changed. */
    int store_taken_values(const std::vector<Taken_Value>& taken);
    /** Reads one attribute of a "Parameters" element (name already mapped) under the lock. */
    void read_parameter_attribute(const juce::String& name, juce::CharPointer_UTF8 text, bool use_full,
                                  const juce::String& item, bool favourites, int version,
                                  IntMap::iterator& hint);
    /** Stores an integer under the lock the caller holds, starting the search at `hint`. */
    void store_hinted(IntMap::iterator& hint, const juce::String& path, int value);
    /** Tells the owner that its names changed. */
    void tell_names_changed();
    /** The attributes entry named like the preset, or null. */
    const AttributesDB* attributes() const;
    AttributesDB* attributes();

    Presets* owner = nullptr;
    MIDIProcessor* midi_processor;
    std::atomic<int> index;
    juce::String name;
    juce::String file_name;
    std::atomic<bool> working_copy{false};
    Sysex_Buffer sysex;
    Parameters* parameters = nullptr;
    // Shared with the other presets while unchanged; the getters hand out a copy of its own.
    mutable SharedEditorData<MotionData> motion;
    mutable SharedEditorData<SynthSeqData> synth_seq;
    Values values;
    std::array<juce::String, 8> vmacro_names;
    std::vector<RawChunk> raw_chunks;
    std::atomic<bool> loaded{false};
    int asked_kind = -1;

private:
    /** Delivers the oldest queued notification (message thread). */
    void deliver_one();
    /** Runs `build` (given the SysEx processor and the preset's values) with the formats and the
        values locked, as every codec operation takes them; answers `none` without a SysEx
        processor or an image. */
    template <typename Result, typename Build>
    Result with_image(Result none, Build&& build);

    mutable std::recursive_mutex value_mutex;
    /** The records store_taken_values stored last, each with the address of its path's text, in
        the order they were taken, and their indices in path order (value_mutex). */
    struct Taken_Order
    {
        std::vector<std::pair<const Parameter*, const void*>> records;
        std::vector<juce::uint32> sorted;
    };
    Taken_Order taken_order;
    std::mutex pending_mutex;
    std::list<PendingNotification> pending; ///< a list: an empty one allocates nothing
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

} // namespace qvr_midi
