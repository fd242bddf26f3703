#pragma once

#include <juce_core/juce_core.h>

namespace qvr_app
{

/** An object that persists itself as one XML element. */
class Storage_Interface
{
public:
    virtual ~Storage_Interface() = default;

    /** Reads the object's state from `element`. */
    virtual void load_xml(const juce::XmlElement& element) = 0;

    /** Writes the object's state into `element`. */
    virtual void save_xml(juce::XmlElement& element) = 0;
};

/** A named storage node. */
class Storage_Base : public Storage_Interface
{
public:
    explicit Storage_Base(juce::String storage_name) : name(std::move(storage_name)) {}

    /** The node's name, such as "App_Base" or "Parameters". */
    const juce::String& get_storage_name() const noexcept { return name; }

private:
    juce::String name;
};

/** An object kept in the application's property store (tuning tables, custom scales). */
class Properties_Storage_Interface
{
public:
    virtual ~Properties_Storage_Interface() = default;

    /** Reads the object from the property store. */
    virtual void load() = 0;

    /** Writes the object into the property store. */
    virtual void save() = 0;
};

} // namespace qvr_app
