// Registration of completed records, the lookup maps and the section map.
#include "params/Parameters.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace qvr_midi
{

namespace
{
/** The numeric SysEx key of a record: the decimal digits of kind, part (at least 2 digits),
    offset (at least 3), type, low and high bit, one after the other. */
juce::int64 make_sysex_key(const Parameter& p)
{
    const int lo = p.bit_low == -1 ? 0 : p.bit_low;
    const int hi = p.bit_high == -1 ? lo : p.bit_high;
    const struct
    {
        int value, width;
    } fields[] = {{p.sysex_kind, 1}, {p.sysex_part, 2}, {p.sysex_offset, 3}, {p.type, 1}, {lo, 1}, {hi, 1}};

    // The digits are appended arithmetically; a negative field or a key too long for 64 bits
    // reads the printed text as before (which stops at a sign and saturates).
    juce::int64 key = 0;
    int digits = 0;
    bool plain = true;
    for (const auto& field : fields)
    {
        if (field.value < 0)
        {
            plain = false;
            break;
        }
        int width = 1;
        for (int v = field.value; v >= 10; v /= 10)
            ++width;
        width = std::max(width, field.width);
        digits += width;
        if (digits > 18)
        {
            plain = false;
            break;
        }
        for (int d = 0; d < width; ++d)
            key *= 10;
        key += field.value;
    }
    if (plain)
        return key;

    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%d%02d%03d%d%d%d", p.sysex_kind, p.sysex_part, p.sysex_offset,
                  p.type, lo, hi);
    return std::strtoll(buffer, nullptr, 10);
}

juce::int64 format_key(int kind, int part)
{
    return (juce::int64)kind * 16 - 16 + part;
}

/** The names registration derives from a record's prefix, section and member under one set of
    naming settings. */
struct DerivedNames
{
    juce::String path, words, joined, short_joined, title, xml, builder_path;
};

/** What a record's derived names depend on: its part prefix, section and member, and the naming
    settings. */
struct NameKey
{
    juce::String prefix, section, member;
    int flags = 0;

    bool operator==(const NameKey& other) const noexcept
    {
        return flags == other.flags && member == other.member && section == other.section && prefix == other.prefix;
    }
};

struct NameKeyHash
{
    size_t operator()(const NameKey& key) const noexcept
    {
        const StringHash hash;
        size_t h = hash(key.member);
        for (const size_t part : {hash(key.section), hash(key.prefix), (size_t)key.flags})
            h ^= part + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        return h;
    }
};

/** The derived names of every (prefix, section, member, settings) this process has registered.
    The naming rules are fixed, so every instance's table and every rebuild after the first takes
    its names from here instead of running the rules again. Shared by all tables; any thread. */
class DerivedNameCache
{
public:
    static DerivedNameCache& get()
    {
        static DerivedNameCache cache;
        return cache;
    }

    /** The names of `key`, or null when they were not registered yet. */
    std::shared_ptr<const DerivedNames> find(const NameKey& key)
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto it = names.find(key);
        return it != names.end() ? it->second : nullptr;
    }

    void add(const NameKey& key, std::shared_ptr<const DerivedNames> derived)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (names.size() >= max_entries) // tables of generated names cannot grow it without bound
            names.clear();
        names.emplace(key, std::move(derived));
    }

private:
    static constexpr size_t max_entries = 50000;
    std::mutex mutex;
    std::unordered_map<NameKey, std::shared_ptr<const DerivedNames>, NameKeyHash> names;
};

/** The object `shared` points at, for a change: made when there is none, and first copied while
    another holder shares it (shared maps never change under their readers). */
template <typename T> T& unshared(std::shared_ptr<T>& shared)
{
    if (shared == nullptr)
        shared = std::make_shared<T>();
    else if (shared.use_count() > 1)
        shared = std::make_shared<T>(*shared);
    return *shared;
}

/** The builder's path of a display name: "/" + the display name without its first section
    abbreviation and with "::" read as "/". */
juce::String builder_path_of(const juce::String& display)
{
    static constexpr const char* abbreviations[] = {"envs-",  "lfos-", "oscs-",    "ops-",    "sidechains-",
                                                    "drums-", "fms-",  "mutants-", "filters-"};
    // On the UTF-8 bytes: the texts looked for are plain ASCII.
    std::string builder_path = "/";
    builder_path.append(display.toRawUTF8(), display.getNumBytesAsUTF8());
    for (const std::string_view e : abbreviations)
        if (const auto at = builder_path.find(e); at != std::string::npos)
        {
            builder_path.erase(at, e.size());
            break;
        }
    for (auto at = builder_path.find("::"); at != std::string::npos; at = builder_path.find("::", at + 1))
        builder_path.replace(at, 2, "/");
    return juce::String::fromUTF8(builder_path.data(), (int)builder_path.size());
}
} // namespace

bool Parameters::register_parameter(Parameter& record, bool)
{
    const int index = next_index++;
    record.index = index;
    auto& names = unshared(name_maps);
    if (names.path.empty())
    {
        // A device's table holds about a thousand records: the maps are sized once for them
        // instead of growing step by step.
        constexpr size_t expected_records = 1024;
        parameter_list.reserve(expected_records);
        parameter_view.reserve(expected_records);
        names.path.reserve(expected_records);
        names.alternative.reserve(expected_records);
        names.xml.reserve(expected_records);
    }

    const auto& section = record.path_section_1;
    const auto& name = record.path_section_2;
    const NameKey key{record.part_prefix, section, name, get_naming_flags()};

    auto cached = DerivedNameCache::get().find(key);
    if (cached == nullptr)
    {
        auto fresh = std::make_shared<DerivedNames>();
        auto& derived = *fresh;
        derived.xml = section + "_" + name;
        juce::String display = section + "::" + name;
        if (record.part_prefix.isNotEmpty())
            display = record.part_prefix + "::" + display;
        derived.title = name;
        derived.path = get_short_name(derived.path, display, derived.words, derived.joined,
                                      derived.short_joined, derived.title, derived.xml);
        derived.builder_path = builder_path_of(display);
        cached = fresh;
        DerivedNameCache::get().add(key, cached);
    }
    const auto& derived = *cached;
    const auto& path = derived.path;
    const auto& words = derived.words;

    auto copy = std::make_unique<Parameter>(path, record);
    auto* p = copy.get();

    if (p->base_name.isEmpty())
        p->base_name = derived.title;
    if (p->name_flag_a || p->name_flag_b)
    {
        p->joined_name = "_" + derived.joined;
        p->short_joined_name = "_" + derived.short_joined;
    }
    else
    {
        p->joined_name = derived.joined;
        p->short_joined_name = derived.short_joined;
    }
    if (p->xml_name.isEmpty())
        p->xml_name = derived.xml;
    p->title = p->display_name.isNotEmpty() ? p->display_name : derived.title;
    p->long_display_name = words;
    if (p->long_name.isEmpty())
        p->long_name = words;
    p->owner = this;

    names.path[path] = index;
    names.alternative[words] = index;
    if (!(p->sysex_kind == 1 && p->sysex_part == 1))
        names.xml[p->joined_name] = index;

    // The builder's path with its underscores (after the section abbreviations) also finds the
    // record, unless another record is registered under that text.
    const auto& builder_path = derived.builder_path;
    if (builder_path != path)
        names.path.try_emplace(builder_path, index);

    if (p->bipolar)
        p->value_offset = p->bipolar_offset;
    if (p->bipolar_offset != -1)
    {
        p->use_value_offset = true;
        if (p->bipolar)
            p->value_offset = p->bipolar_offset;
        p->bipolar_offset = -1;
    }

    parameter_list.push_back(std::move(copy));
    parameter_view.push_back(p);
    note_value_change();

    if (p->sysex_part == 10)
        p->part_ten = true;

    file_in_format_maps(*p);
    return true;
}

void Parameters::file_in_format_maps(Parameter& p)
{
    if (engine == nullptr || p.sysex_part == -1)
        return;

    auto& maps = unshared(formats[format_key(p.sysex_kind, p.sysex_part)]);

    // Only records with a byte in the image get a key; an absent offset would make a malformed key.
    if (!p.not_in_patch && p.sysex_kind != -1 && p.sysex_offset >= 0)
    {
        const auto k = make_sysex_key(p);
        if (maps.param_keys.try_emplace(k, p.index).second)
        {
            p.key = k;
            key_map[k] = &p;
        }
    }
    if (p.sysex_offset >= 0)
        maps.params_by_position[p.sysex_offset] = &p;
    maps.params_by_name[p.path] = &p;
}

Parameter* Parameters::find_parameter(const juce::String& name, bool alternative, bool xml) const
{
    if (name_maps == nullptr)
        return nullptr;
    const auto& map = xml ? name_maps->xml : (alternative ? name_maps->alternative : name_maps->path);
    const auto it = map.find(name);
    if (it == map.end() || it->second < 0 || it->second >= (int)parameter_view.size())
        return nullptr;
    return parameter_view[(size_t)it->second];
}

Parameter* Parameters::find_by_key(juce::int64 sysex_key) const
{
    const auto it = key_map.find(sysex_key);
    return it != key_map.end() ? it->second : nullptr;
}

const Parameters::FormatRegistration* Parameters::get_format_registration(int kind, int part) const
{
    const auto it = formats.find(format_key(kind, part));
    return it != formats.end() ? it->second.get() : nullptr;
}

Parameter* Parameters::find_parameter_for_control(juce::Component* component) const
{
    if (component == nullptr)
        return nullptr;
    auto* parent = component->getParentComponent();
    for (auto* p : parameter_view)
    {
        auto* bound = p->get_control();
        if (bound != nullptr && (bound == component || bound == parent))
            return p;
    }
    return nullptr;
}

void Parameters::build_section_map()
{
    section_map.clear();
    section_groups.clear();
    std::unordered_map<juce::String, size_t, StringHash> group_of;
    // Records of one section mostly follow each other: the previous record's section is tried
    // before the maps.
    juce::String last_section;
    size_t last_bytes = 0;
    std::vector<Parameter*>* last_members = nullptr;
    size_t last_group = 0;
    for (auto* p : parameter_view)
    {
        if (p == nullptr)
            continue;
        // The section is the path up to its last "/" (the whole path without one), compared as
        // bytes with the previous record's before a text is made of it.
        const auto& path = p->get_name();
        const char* const text = path.toRawUTF8();
        const char* const slash = std::strrchr(text, '/');
        const size_t bytes = slash != nullptr ? (size_t)(slash - text) : std::strlen(text);
        if (last_members != nullptr && bytes == last_bytes && std::memcmp(text, last_section.toRawUTF8(), bytes) == 0)
        {
            last_members->push_back(p);
            section_groups[last_group].push_back(p);
            continue;
        }
        const auto section = juce::String(juce::CharPointer_UTF8(text), juce::CharPointer_UTF8(text + bytes));
        last_members = &section_map[section];
        last_members->push_back(p);
        auto it = group_of.find(section);
        if (it == group_of.end())
        {
            last_group = section_groups.size();
            group_of[section] = last_group;
            section_groups.push_back({p});
        }
        else
        {
            last_group = it->second;
            section_groups[it->second].push_back(p);
        }
        last_section = section;
        last_bytes = bytes;
    }
}

} // namespace qvr_midi
