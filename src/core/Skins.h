#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace qvr_gui
{
struct Skin_Button_Image;
}

namespace qvr_app
{

/** A skin's painter. The interface itself belongs to the GUI layer (controls/skins), because its
    operations take graphics contexts and components; the core only holds renderers, shared
    between the skin list and the current skin, so a renderer lives as long as either holds it. */
class Skin_Renderer;

/** One entry of the process-wide skin list, and the shape of the current skin. The empty record
    is { -1, 7, no renderer }. */
struct Skin
{
    int index = -1;                          ///< skin number 0 to 6 (the setting "skin")
    int corner_size = 7;                     ///< corner size of button backgrounds
    std::shared_ptr<Skin_Renderer> renderer; ///< the painter; null in the empty record

    /** True when the renderer has an image set with a picture for button `style`. */
    bool has_button_image(int style) const;

    /** The button entry `style` of the renderer's image set; test has_button_image first. */
    const qvr_gui::Skin_Button_Image& get_button_image(int style) const;
};

/** Older names of the same types. */
using SkinEntry = Skin;
using SkinRenderer = Skin_Renderer;

/** Fills the skin list: (list, running as a plug-in, button corner size). */
using SkinBuilder = std::function<void(juce::Array<Skin>& list, bool is_plugin, int corner_size)>;

/** Stores `builder` as the function that fills the skin list (empty clears it). */
void set_skin_builder(SkinBuilder builder);

/** The registered skin builder (empty until one is registered). */
SkinBuilder get_skin_builder();

/** Appends an entry to the process-wide skin list. */
void add_skin(const Skin& entry);

/** A copy of the first entry with `index`, or the empty record. */
Skin find_skin(int index);

/** A copy of the first entry of the skin list, or the empty record when the list is empty. */
Skin get_first_skin();

/** The number of entries in the skin list. */
int get_num_skins();

/** Runs `fill` on the skin list under its lock (the skin builder's call). */
void fill_skin_list(const std::function<void(juce::Array<Skin>&)>& fill);

/** Releases every entry's renderer and empties the list. */
void clear_skin_list();

/** One more application object uses the skin list (the list is shared by every instance). */
void acquire_skin_list();

/** An application object lets go of the skin list; the last one to go empties the list and
    makes the empty record current, so closing one instance leaves the others' skins alone. */
void release_skin_list();

/** The number of application objects that hold the skin list. */
int get_skin_list_users();

/** The current skin becomes a copy of `entry` (its renderer is shared, the previous one's
    share released). */
void set_current_skin(const Skin& entry);

/** A copy of the current skin (the empty record at load). */
Skin get_current_skin();

} // namespace qvr_app
