// The preset's data: construction, name, values by path, attributes by name and the image format.
#include "presets/Preset.h"

#include "midi/MIDIProcessor.h"
#include "midi/sysex/Sysex_Processor.h"
#include "params/Parameters.h"
#include "presets/Presets.h"
#include "sequencer/EditorData.h"
#include "core/AppState.h"

namespace qvr_midi
{

namespace
{

/** The initial step sequence, one for the process: presets share it until they change theirs. */
std::shared_ptr<SynthSeqData> shared_initial_synth_seq()
{
    // A function-local static is built on the first call, and the language guarantees one
    // construction even when two threads get here together. Callers receive a shared pointer to
    // the same object, so changing it in place would change it for every preset that still shares
    // it.
    static const auto initial = std::make_shared<SynthSeqData>();
    return initial;
}

/** The initial motion data of a configuration, one per configuration for the process. */
std::shared_ptr<MotionData> shared_initial_motion(const MotionConfig& config)
{
    // The list is filled as new configurations turn up, so the lookup and the insertion have to
    // happen under one lock; otherwise two threads could each add an entry for the same
    // configuration.
    static std::mutex lock;
    static std::vector<std::pair<MotionConfig, std::shared_ptr<MotionData>>> known;
    std::lock_guard<std::mutex> guard(lock);
    for (const auto& [key, data] : known)
        if (key == config)
            return data;
    // Entries are never removed, so a later preset with an equal configuration gets the same
    // object back.
    known.emplace_back(config, std::make_shared<MotionData>(config));
    return known.back().second;
}

/** The storage name of every preset, made once: a store creates hundreds of presets. */
const juce::String& storage_name()
{
    static const juce::String text("Preset");
    return text;
}

} // namespace

// The match is on plain text, not on path elements: the prefix "/t1" also removes "/t10/x", while
// "/t1/" does not. The XY slots stay as they are.
void Preset::Values::erase_prefixed(const juce::String& prefix)
{
    // Continuing from the iterator that erase returns keeps the loop from advancing through an
    // entry that no longer exists.
    for (auto it = ints.begin(); it != ints.end();)
        it = it->first.startsWith(prefix) ? ints.erase(it) : std::next(it);
    for (auto it = texts.begin(); it != texts.end();)
        it = it->first.startsWith(prefix) ? texts.erase(it) : std::next(it);
}

// Without a processor the preset has only its name and empty values: the parameter table stays
// null and neither motion nor step-sequence data is started.
Preset::Preset(MIDIProcessor* processor, int i, const juce::String& n, const juce::String& kind_name)
    : qvr_app::Storage_Base(storage_name()), midi_processor(processor), index(i), name(n),
      sysex(processor != nullptr ? processor->get_sysex_processor() : nullptr, kind_name)
{
    if (processor == nullptr)
        return;
    parameters = processor->get_parameters();
    if (auto* app = processor->get_app())
        if (auto* options = app->get_settings_record())
        {
            // Motion and step-sequence data start from the shared initial objects and only when
            // their option is on. With an option off, the matching getter has nothing to hand out.
            if (options->tuning_on)
                motion.start(shared_initial_motion(MotionConfig::from_record(*options)));
            if (options->seq_flag)
                synth_seq.start(shared_initial_synth_seq());
        }
}

// The member is mutable, so this const getter may still swap the shared object for the preset's
// own copy. Calling it just to look therefore also ends the sharing.
MotionData* Preset::get_motion() const
{
    return motion.write();
}

SynthSeqData* Preset::get_synth_seq() const
{
    return synth_seq.write();
}

Preset::~Preset()
{
    // A weak pointer to this token reads as expired from here on, before the preset's data begins
    // to go.
    alive.reset();
    synth_seq.reset();
    motion.reset();
}

bool Preset::install_format(int kind)
{
    // Recorded before anything can fail, so get_kind can still answer the requested kind when no
    // format is installed.
    asked_kind = kind;
    auto* processor = midi_processor != nullptr ? midi_processor->get_sysex_processor() : nullptr;
    if (processor == nullptr)
        return false;
    // The formats are locked before the values. Code that needs both locks must keep this order,
    // since taking them the other way round on another thread could deadlock. The lock also covers
    // the use of the format pointer looked up below.
    auto formats_lock = processor->lock_formats();
    const auto* format = processor->get_formats().get_sysex_format(kind, 0);
    if (format == nullptr)
        return false;
    auto values_lock = lock_values();
    // The shape only: the format's parameter maps stay with the format, and its default data is
    // the preset's data without a copy of its own (a store holds hundreds of presets).
    sysex.take_shape_with_default_data(*format);
    return true;
}

// The installed image decides first, then the kind last asked for, then the store, and finally 1.
// Kinds below 1 count as not set: with an image kind of 0 and asked_kind 4 the answer is 4; with
// asked_kind -1 and no store it is 1.
int Preset::get_kind() const noexcept
{
    if (sysex.kind >= 1)
        return sysex.kind;
    if (asked_kind >= 1)
        return asked_kind;
    return owner != nullptr ? owner->get_kind() : 1;
}

bool Preset::has_plain_defaults(int file_version) const
{
    return owner != nullptr ? owner->writes_plain_defaults(file_version) : file_version == 1;
}

bool Preset::app_flag(const juce::String& flag) const
{
    auto* app = midi_processor != nullptr ? midi_processor->get_app() : nullptr;
    auto* state = app != nullptr ? app->get_app_state() : nullptr;
    return state != nullptr && state->get_flag(flag);
}

bool Preset::app_setting(const juce::String& flag, bool def) const
{
    auto* app = midi_processor != nullptr ? midi_processor->get_app() : nullptr;
    auto* state = app != nullptr ? app->get_app_state() : nullptr;
    // The flag's presence is tested separately because a plain bool cannot tell a missing flag
    // from one stored as false. With def true, a flag stored as false answers false and a missing
    // one answers true.
    if (state == nullptr || state->get_flags().count(flag) == 0)
        return def;
    return state->get_flag(flag);
}

void Preset::tell_names_changed()
{
    if (owner != nullptr)
        owner->names_changed(false);
}

//==================================================================================================
// Name

juce::String Preset::get_name(bool with_number, bool flag) const
{
    auto lock = lock_values();
    if (!with_number)
        return name;
    // Index 4 and the name "Bass" give "5: Bass". The number comes from a virtual method, so a
    // derived class can change how it looks here too.
    return get_number_text(index.load(), flag) + ": " + name;
}

void Preset::set_name(const juce::String& text, bool to_sysex)
{
    {
        // The name and its copy in the image change under one lock, so a reader holding the lock
        // never finds only one of them updated.
        auto lock = lock_values();
        name = text;
        if (to_sysex && sysex.get_data() != nullptr)
            sysex.write_name(text, nullptr, 32);
    }
    // The inner scope has released its lock by now, so the store's reaction does not run under a
    // lock taken here.
    tell_names_changed();
}

juce::String Preset::kept_name(const juce::String& text)
{
    // The synthesizer holds 16 printable 7-bit characters of a patch's, a multi's or a tuning
    // table's name; a longer name from a file would be cut in its image anyway, and would stretch
    // every list that shows it, and a character beyond them would be lost at the next store, so
    // the name would change under the user's eyes.
    constexpr int length = 16;
    juce::String kept;
    for (auto c : text)
        if (c >= 0x20 && c < 0x7f)
            kept += juce::String::charToString(c);
    // Unprintable characters are dropped before the cut and so do not use up any of the 16 places.
    // Trimming comes last because the cut itself can leave a space at the end; leading spaces
    // stay. A name with no printable character becomes empty.
    return kept.substring(0, length).trimEnd();
}

juce::String Preset::get_number_text(int i, bool) const
{
    return juce::String(i + 1);
}

// Only the -1 case adds one. At index 4, -1 gives "5", while 7 gives "7" as passed, unlike
// get_number_text, which would turn 7 into "8".
juce::String Preset::get_number_label(int n, bool) const
{
    return juce::String(n == -1 ? index.load() + 1 : n);
}

// Only the two maps and the name are reset. XY slots, raw ranges, the image and the editor data
// keep their contents.
void Preset::reset_values(const juce::String& new_name)
{
    {
        auto lock = lock_values();
        values.ints.clear();
        values.texts.clear();
    }
    set_name(new_name, false);
}

//==================================================================================================
// Values

int Preset::get_value(const juce::String& path, int part, const juce::String& prefix) const
{
    // Parts count from 0 but their keys from 1: path "/level" with part 0 and prefix "t" reads
    // "/t1/level". With part -1 the path is used unchanged and the prefix is ignored.
    const auto key = part == -1 ? path : "/" + prefix + juce::String(part + 1) + path;
    auto lock = lock_values();
    const auto it = values.ints.find(key);
    return it != values.ints.end() ? it->second : unset;
}

// A missing value and a stored 0 look the same here; use has_value or get_value where the
// difference matters.
int Preset::get_value_or_zero(const juce::String& path, int part, const juce::String& prefix) const
{
    const int v = get_value(path, part, prefix);
    return v == unset ? 0 : v;
}

int Preset::get_int_value(const juce::String& path, int def) const
{
    auto lock = lock_values();
    const auto it = values.ints.find(path);
    return it != values.ints.end() ? it->second : def;
}

// The pointer leads into the preset's own image and no lock is taken here, so the caller must hold
// lock_values for as long as it reads the bytes if another thread may decode into them.
const juce::uint8* Preset::get_sysex_data(int& size) const
{
    const auto* data = sysex.get_data();
    size = data != nullptr ? sysex.length : 0;
    return data;
}

bool Preset::has_value(const juce::String& path) const
{
    auto lock = lock_values();
    return values.ints.find(path) != values.ints.end() || values.texts.find(path) != values.texts.end();
}

// set_text_value never stores an empty text, so a path that was cleared through it also answers
// the placeholder.
juce::String Preset::get_string_value(const juce::String& path) const
{
    auto lock = lock_values();
    const auto it = values.texts.find(path);
    return it != values.texts.end() ? it->second : juce::String("<not found>");
}

// The report flag affects only the answer; the value is stored either way. A false result
// therefore does not mean that nothing changed unless report was true.
bool Preset::set_value(const juce::String& path, int value, bool report)
{
    auto lock = lock_values();
    auto it = values.ints.find(path);
    if (value == unset)
    {
        // The unset value is never stored: it means "no value".
        if (it == values.ints.end())
            return false;
        values.ints.erase(it);
        return report;
    }
    if (it == values.ints.end())
    {
        values.ints.emplace(path, value);
        return report;
    }
    const bool changed = it->second != value;
    it->second = value;
    return report && changed;
}

bool Preset::set_text_value(const juce::String& path, const juce::String& text, bool report)
{
    auto lock = lock_values();
    auto it = values.texts.find(path);
    bool changed = false;
    // An empty text stands for no entry, so clearing a path that has none counts as no change.
    if (text.isEmpty())
    {
        if (it != values.texts.end())
        {
            values.texts.erase(it);
            changed = true;
        }
    }
    else if (it == values.texts.end())
    {
        values.texts.emplace(path, text);
        changed = true;
    }
    else if (it->second != text)
    {
        it->second = text;
        changed = true;
    }
    return report && changed;
}

// Reading a copy, editing it and passing it to set_values loses whatever another thread stored in
// between, unless the caller holds lock_values around all three steps. The lock is recursive, so
// that is allowed.
Preset::Values Preset::get_values() const
{
    auto lock = lock_values();
    return values;
}

void Preset::set_values(const Values& v)
{
    auto lock = lock_values();
    values = v;
}

Preset::XYSlot Preset::get_xy(int slot) const
{
    auto lock = lock_values();
    // A slot outside 0 to 7 reads as an unassigned one with id -1, and set_xy ignores such a slot.
    return slot >= 0 && slot < 8 ? values.xy[(size_t)slot] : XYSlot{};
}

void Preset::set_xy(int slot, const XYSlot& value)
{
    auto lock = lock_values();
    if (slot >= 0 && slot < 8)
        values.xy[(size_t)slot] = value;
}

std::vector<Preset::RawChunk> Preset::get_raw_chunks() const
{
    auto lock = lock_values();
    return raw_chunks;
}

void Preset::set_raw_chunks(std::vector<RawChunk> chunks)
{
    auto lock = lock_values();
    raw_chunks = std::move(chunks);
}

void Preset::dump_values() const
{
    auto lock = lock_values();
    int walked = 0;
    for (const auto& entry : values.ints)
        walked += entry.first.isNotEmpty() ? 1 : 0;
    for (const auto& entry : values.texts)
        walked += entry.first.isNotEmpty() ? 1 : 0;
    juce::ignoreUnused(walked);
}

juce::StringArray Preset::get_vmacro_names() const
{
    auto lock = lock_values();
    juce::StringArray out;
    // Empty names are added too, so the list has eight entries and position n belongs to D-Ozara n
    // + 1.
    for (const auto& n : vmacro_names)
        out.add(n);
    return out;
}

void Preset::set_vmacro_name(int n, const juce::String& text)
{
    auto lock = lock_values();
    if (n >= 0 && n < 8)
        vmacro_names[(size_t)n] = text;
}

//==================================================================================================
// Category, genre, rating and attributes (kept by name in the store's attributes database)

const AttributesDB* Preset::attributes() const
{
    // Entries are found by preset name, not by slot: presets of the same name in a store share one
    // entry, and a renamed preset looks under its new name.
    return owner != nullptr ? &owner->get_attributes() : nullptr;
}

AttributesDB* Preset::attributes()
{
    return owner != nullptr ? &owner->get_attributes() : nullptr;
}

// The two sources report absence differently: a preset without a database entry answers 0, while a
// missing parameter value answers -1.
int Preset::get_category(bool from_parameters) const
{
    if (!from_parameters)
    {
        const auto* db = attributes();
        const auto* entry = db != nullptr ? db->find(get_name()) : nullptr;
        return entry != nullptr ? entry->category : 0;
    }
    const auto path = owner != nullptr ? owner->get_category_path() : juce::String("/patch/category");
    // Checking first keeps the unset value from reaching the caller when the path holds nothing.
    if (path.isEmpty() || !has_value(path))
        return -1;
    return get_value(path);
}

int Preset::get_genre(bool from_parameters) const
{
    if (!from_parameters)
    {
        const auto* db = attributes();
        const auto* entry = db != nullptr ? db->find(get_name()) : nullptr;
        return entry != nullptr ? entry->genre : 0;
    }
    const auto path = owner != nullptr ? owner->get_genre_path() : juce::String("/patch/genre");
    if (path.isEmpty() || !has_value(path))
        return -1;
    return get_value(path);
}

int Preset::get_rating() const
{
    const auto* db = attributes();
    const auto* entry = db != nullptr ? db->find(get_name()) : nullptr;
    // Unlike category and genre, a missing entry gives -1, which keeps "no entry" apart from a
    // stored rating of 0.
    return entry != nullptr ? entry->rating : -1;
}

juce::String Preset::get_attribute(const juce::String& key, const juce::String& def) const
{
    const auto* db = attributes();
    return db != nullptr ? db->get_attribute(get_name(), key, def) : def;
}

bool Preset::has_attribute(const juce::String& key) const
{
    const auto* db = attributes();
    return db != nullptr && db->has_attribute(get_name(), key);
}

namespace
{
/** The common path of set_category and set_genre. */
void set_tag(Preset& preset, Presets* owner, bool category, int value, bool to_parameters, bool save)
{
    // The tag goes to one place only: either the parameter and the preset's value, or the database
    // entry. This branch returns before the database is touched and needs no store, because fixed
    // paths stand in for the store's own.
    if (to_parameters)
    {
        const auto path = owner != nullptr ? (category ? owner->get_category_path() : owner->get_genre_path())
                                           : juce::String(category ? "/patch/category" : "/patch/genre");
        if (path.isEmpty())
            return;
        // The table or the parameter may be missing; the value is still stored in the preset, and
        // only the steps on the live parameter are skipped.
        auto* table = preset.get_parameters();
        auto* parameter = table != nullptr ? table->find(path) : nullptr;
        if (parameter != nullptr)
            parameter->set_val(value, false, true);
        preset.set_value(path, value, false);
        // The parameter is marked as awaiting an update only after the preset holds the new value.
        if (parameter != nullptr)
            parameter->set_awaiting_update(true, false);
        if (save)
            if (auto* midi = preset.get_midi_processor())
                if (auto* app = midi->get_app())
                    app->auto_save_presets(preset.get_index(), false, true, false);
        return;
    }
    if (owner == nullptr)
        return;
    auto& db = owner->get_attributes();
    // Creates the entry when the name has none, so tagging a preset for the first time needs no
    // separate step.
    auto& entry = db.get_or_create(preset.get_name());
    (category ? entry.category : entry.genre) = value;
    // Without save the change stays in memory until something else writes the database, so a
    // caller tagging many presets can write once at the end.
    if (save)
        db.write();
}
} // namespace

void Preset::set_category(int value, bool to_parameters, bool by_name, bool save)
{
    // Going by name needs a store. Without one the call falls through to set_tag, which can still
    // set the parameter value but does nothing for the database.
    if (by_name && owner != nullptr)
        owner->set_category_by_name(get_name(), value, to_parameters, save);
    else
        set_tag(*this, owner, true, value, to_parameters, save);
}

void Preset::set_genre(int value, bool to_parameters, bool by_name, bool save)
{
    if (by_name && owner != nullptr)
        owner->set_genre_by_name(get_name(), value, to_parameters, save);
    else
        set_tag(*this, owner, false, value, to_parameters, save);
}

void Preset::set_rating(int value, bool by_name, bool save)
{
    // A rating lives only in the store's database and has no parameter path to fall back on, so a
    // preset without a store ignores it.
    if (owner == nullptr)
        return;
    if (by_name)
    {
        // The store handles the whole change, including saving, so the entry is not also written
        // here.
        owner->set_rating_by_name(get_name(), value, save);
        return;
    }
    auto& db = owner->get_attributes();
    db.get_or_create(get_name()).rating = value;
    if (save)
        db.write();
}

} // namespace qvr_midi
