#pragma once

#include "presets/Preset.h"

#include <memory>
#include <vector>

namespace qvr_midi
{

/** A preset store that owns its presets and its working slots. */
class Presets : public qvr_app::Presets_Interface
{
public:
    /** `count` is the store's size (its number of entries). */
    Presets(juce::String folder_name, juce::String item_name, juce::String list_name, int count, int kind = 1,
            int banks = 1, int user_banks = 0);
    ~Presets() override;

    Presets(const Presets&) = delete;
    Presets& operator=(const Presets&) = delete;

    int get_num_presets() const override { return (int) presets.size(); }

    /** The store's size (entries it is built for). */
    int get_size() const noexcept { return size; }

    /** The preset at `index`, or null when out of range (negative included). */
    Preset* get_preset(int index) const;

    /** Appends a preset; the store takes ownership. */
    void add(Preset* preset);

    /** Deletes every preset. */
    void clear();

    /** The working preset of a slot (0 is the edit buffer), or null. */
    Preset* get_work_preset(int slot) const;

    /** Installs a working preset in a slot, deleting the previous one. */
    void set_work_preset(Preset* preset, int slot);

    /** The preset at the current position, else working preset 0, else a blank preset of the
        store's own. */
    Preset& get_current(bool select);
    /** The current position (-1: none). */
    int get_current_index() const noexcept { return current_index; }
    void set_current_index(int index) noexcept { current_index = index; }

    /** The folder the store's files are written to (empty: none). */
    const juce::File& get_cache_folder() const noexcept { return cache_folder; }
    void set_cache_folder(const juce::File& folder) { cache_folder = folder; }
    /** Writes every preset's file into the cache folder (nothing in this stand-in). */
    bool write_store_files() { return false; }
    /** Reads the store from its XML element (nothing in this stand-in). */
    void load_xml(const juce::XmlElement&) {}

    const juce::String& get_folder_name() const noexcept { return folder_name; }
    const juce::String& get_item_name() const noexcept { return item_name; }
    const juce::String& get_list_name() const noexcept { return list_name; }
    int get_kind() const noexcept { return kind; }
    int get_num_banks() const noexcept { return banks; }

private:
    juce::String folder_name, item_name, list_name;
    int size, kind, banks, user_banks;
    std::vector<std::unique_ptr<Preset>> presets;
    std::unique_ptr<Preset> work[2];
    std::unique_ptr<Preset> blank;
    int current_index = 0;
    juce::File cache_folder;
};

} // namespace qvr_midi
