#pragma once

#include <juce_core/juce_core.h>

#include <map>

namespace qvr_midi
{

/** The attributes a store keeps by preset name (category, genre, rating and free string
    attributes), in one XML file per store ("<folder name>_custom.xml" in the user folder).

    The file is read at most once per database and rewritten whole after changes. A file that
    exists but could not be read is never overwritten: before the next write it is moved aside
    ("<name>.bad") and the move is logged, so the user's attributes are never lost. Writes go to a
    temporary file that replaces the old one only when complete. Message thread only. */
class AttributesDB
{
public:
    /** What the database keeps for one name. */
    struct Entry
    {
        int category = 0;                           ///< category index; 0 is not written
        int genre = 0;                              ///< genre index; 0 is not written
        int rating = -1;                            ///< -1 not rated; 0 to 4 one to five stars
        std::map<juce::String, juce::String> extra; ///< further attributes by key (parameter paths)

        /** Whether the entry holds anything the file keeps. */
        bool carries_something() const
        {
            return category != 0 || genre != 0 || rating != -1 || !extra.empty();
        }
    };

    AttributesDB() = default;
    AttributesDB(const AttributesDB&) = delete;
    AttributesDB& operator=(const AttributesDB&) = delete;

    /** The file; empty until the store sets it. */
    const juce::File& get_path() const noexcept { return path; }
    void set_path(const juce::File& file) { path = file; }

    /** Whether an entry exists for `name`. */
    bool contains(const juce::String& name) const { return entries.find(name) != entries.end(); }
    /** Whether the entry of `name` holds the extra attribute `key`. */
    bool has_attribute(const juce::String& name, const juce::String& key) const;
    /** The extra attribute `key` of `name`, or `default_value`. */
    juce::String get_attribute(const juce::String& name, const juce::String& key,
                               const juce::String& default_value) const;
    /** Stores an extra attribute (creating the entry), then writes the file. */
    void set_attribute(const juce::String& name, const juce::String& key, const juce::String& value);

    /** The entry of `name`, or null. */
    const Entry* find(const juce::String& name) const;
    /** The entry of `name`, created with the defaults when missing. */
    Entry& get_or_create(const juce::String& name) { return entries[name]; }
    /** Every entry by name. */
    const std::map<juce::String, Entry>& get_entries() const noexcept { return entries; }

    /** Reads the file once (a call while no path is set does not count). A missing file leaves
        the map empty; a file that cannot be read or parsed, or has another root, leaves it empty
        too, is logged and is kept. */
    void read();
    /** Whether a read with a path has run. */
    bool is_read() const noexcept { return read_done; }
    /** Whether the last read found a file it could not use. */
    bool read_failed() const noexcept { return failed; }

    /** Rewrites the whole file from the map; answers whether it was written. An existing file
        that was not read successfully is first moved aside. */
    bool write();

    /** The attribute name an extra key is written under: "/" becomes "_"; a key holding "_"
        itself (which that rule could not restore) is written as "x-" and its UTF-8 bytes in hex. */
    static juce::String attribute_name_of(const juce::String& key);
    /** The key of an attribute name (the inverse of attribute_name_of). */
    static juce::String key_of_attribute(const juce::String& attribute);

    /** The document the file holds. */
    std::unique_ptr<juce::XmlElement> to_xml() const;

private:
    juce::File path;
    std::map<juce::String, Entry> entries;
    bool read_done = false;
    bool failed = false;
    juce::File verified; ///< the file whose contents are known to be in the map (or absent)
};

} // namespace qvr_midi
