// Tables built as copies of a process-wide template: the records a build makes depend only on the
// table's kind and a few settings, so the process builds them once per set of inputs and every
// instance's table copies them.
#include "params/Parameters.h"

#include "core/AppState.h"
#include "core/Interfaces.h"

#include <map>
#include <mutex>
#include <typeinfo>

namespace qvr_midi
{

namespace
{
/** The templates of this process by key. Each is built once, never changes afterwards and lives
    as long as the process (tables of later instances copy it from any thread). */
class TemplateTables
{
public:
    static TemplateTables& get()
    {
        static auto* tables = new TemplateTables(); // kept to the end of the process, never torn down
        return *tables;
    }

    /** The template of `key`, built by `build` the first time (under the lock: one build per
        key); null while `build` makes none. */
    template <typename Build> const Parameters* find_or_build(const juce::String& key, Build&& build)
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto& entry = tables[key];
        if (entry == nullptr)
            entry = build();
        return entry.get();
    }

private:
    std::mutex mutex;
    std::map<juce::String, std::unique_ptr<Parameters>> tables;
};

template <typename Map, typename Remap> void remap_values(Map& map, const Remap& remap)
{
    for (auto& entry : map)
        entry.second = remap(entry.second);
}
} // namespace

juce::String Parameters::template_key() const
{
    // The settings every build reads: the naming rules, the feature flags of the optional record
    // sets, and the SysEx form add_to gives each record.
    juce::String key(typeid(*this).name());
    const auto* state = get_app_state();
    const bool vmacro = state != nullptr && state->get_flag("has_vmacro");
    const bool vmod = state != nullptr && state->get_flag("has_vmod");
    int sysex_form = 0;
    if (engine != nullptr)
    {
        auto* app = engine->get_app();
        sysex_form = app != nullptr && app->is_external() ? 1 : (engine->is_sysex_eight_bit() ? 2 : 3);
    }
    key << '|' << get_naming_flags() << '|' << (int)vmacro << (int)vmod << '|' << sysex_form << '|'
        << get_build_inputs();
    return key;
}

bool Parameters::build_from_template()
{
    const auto* source = TemplateTables::get().find_or_build(
        template_key(),
        [this]() -> std::unique_ptr<Parameters>
        {
            auto fresh = make_template_table();
            if (fresh == nullptr)
                return nullptr;
            // Built with this table's engine for its settings; left without one afterwards.
            fresh->set_engine(engine);
            fresh->build_naming_flags = build_naming_flags;
            fresh->build_table();
            fresh->build_naming_flags = -1;
            fresh->set_engine(nullptr);
            return fresh;
        });
    if (source == nullptr)
        return false;
    copy_built_table(*source);
    copy_build_state(*source);
    return true;
}

void Parameters::copy_built_table(const Parameters& source)
{
    const size_t count = source.parameter_view.size();
    parameter_list.reserve(count);
    parameter_view.reserve(count);
    for (const auto* original : source.parameter_view)
    {
        if (original == nullptr)
            continue;
        auto copy = std::make_unique<Parameter>(*original);
        copy->owner = this;
        // A template is never shown or bound: only the forwarders its build attached, which
        // point at the template, are dropped and attached again below.
        copy->value_listeners.clear();
        copy->change_callbacks.clear();
        copy->control_callback = nullptr;
        copy->move_follower = nullptr;
        copy->send_hook = nullptr;
        copy->host_parameter = nullptr;
        copy->custom_target = nullptr;
        parameter_view.push_back(copy.get());
        parameter_list.push_back(std::move(copy));
    }
    note_value_change();
    next_index = source.next_index;

    // A record's copy stands at the record's running index, as the record does in the template.
    const auto remap = [this](const Parameter* original) -> Parameter*
    {
        if (original == nullptr || original->index < 0 || original->index >= (int)parameter_view.size())
            return nullptr;
        return parameter_view[(size_t)original->index];
    };

    // The name maps hold running indices, the same in the copy: they are shared.
    name_maps = source.name_maps;
    key_map = source.key_map;
    remap_values(key_map, remap);
    for (const auto& [format_key, registration] : source.formats)
    {
        auto maps = std::make_shared<FormatRegistration>(*registration);
        remap_values(maps->params_by_position, remap);
        remap_values(maps->params_by_name, remap);
        formats[format_key] = std::move(maps);
    }

    section_map = source.section_map;
    for (auto& [section, members] : section_map)
        for (auto*& p : members)
            p = remap(p);
    section_groups = source.section_groups;
    for (auto& members : section_groups)
        for (auto*& p : members)
            p = remap(p);

    defaults = source.defaults;
    part_prefix = source.part_prefix;
    macro_dest_list = source.macro_dest_list;
    dest_lists = source.dest_lists;
    slot_counts = source.slot_counts;
    macro_count = source.macro_count;
    slots_per_macro = source.slots_per_macro;
    randomise_sections = source.randomise_sections;
    morph_sections = source.morph_sections;

    attach_custom_forwarders();
}

} // namespace qvr_midi
