// The section layout: header sizes, the header strip or column, rows of controls, pages as
// header buttons or menu entries, and the section's painting.
#include "pages/UIComponent_Section.h"

#include "controls/MySlider.h"
#include "controls/skins/Skin_Renderer.h"
#include "core/AppState.h"
#include "core/Interfaces.h"
#include "core/Layout.h"
#include "core/Skins.h"
#include "params/Parameter.h"

namespace qvr_gui
{

namespace
{
// The flag is read on every call and not cached, so the sizes derived from it below follow a
// change at the next layout or paint.
bool tablet_layout()
{
    return qvr_audio_app::Layout::tablet.load();
}

bool skin_is_current()
{
    return qvr_app::get_current_skin().renderer != nullptr;
}

// Widths are factors of the normal button width. A list shorter than the page list is allowed: the
// missing entries count as 1, where indexing past the end of the array would yield 0 and a button
// without width.
float width_of(const juce::Array<float>& widths, int i)
{
    return i < widths.size() ? widths[i] : 1.0f;
}

/** A fixed-width item of flex grow `grow`. */
juce::FlexItem fixed_width(juce::Component& c, float grow, float width, juce::FlexItem::Margin margin)
{
    // Equal minimum and maximum pin the width, so the flex grow cannot stretch or squeeze the item
    // whatever room the row has.
    return juce::FlexItem(c).withFlex(grow).withMinWidth(width).withMaxWidth(width).withMargin(margin);
}

/** The parameter of a control, or null. */
qvr_midi::Parameter* parameter_of(UIControl* control)
{
    return control != nullptr ? control->parameter : nullptr;
}
} // namespace

//==================================================================================================
// Sizes

int UIComponent_Section::get_header_height()
{
    return tablet_layout() ? 25 : 20;
}

int UIComponent_Section::get_header_gap()
{
    return 1;
}

int UIComponent_Section::get_font_height()
{
    // On the desktop this follows the header height: 20 * 0.8 gives a font height of 16. The
    // tablet value is fixed and does not depend on the header height of 25.
    return tablet_layout() ? 20 : (int)(get_header_height() * 0.8);
}

int UIComponent_Section::get_button_width()
{
    // A tablet's vertical header uses the result as the height of a page button, hence the much
    // smaller value there.
    if (tablet_layout())
        return header_vertical ? 18 : 46;
    // With the desktop font height of 16 this gives 40.
    return (int)(get_font_height() * 2.5);
}

bool UIComponent_Section::header_rows_two() const
{
    // Both layout_header and paint ask this, so the space taken from the body and the painted
    // header band agree. Apart from the explicit option, a second row is added only when page
    // buttons exist on a mobile layout and were not requested in the header.
    return two_row_header || (!page_buttons.empty() && qvr_audio_app::is_mobile_layout() && !pages_in_header);
}

//==================================================================================================
// Header

juce::Rectangle<int> UIComponent_Section::layout_header()
{
    const int width = getWidth(), height = getHeight();
    juce::Rectangle<int> body(0, 0, width, height);
    // The empty rectangle is also the signal for layout_rows to stop before it places any control.
    if (width == 0 || height == 0)
        return body;

    if (header_visible)
    {
        // One header row including its gap; a header_gap of -1 selects the default. On the desktop
        // that is 20 + 1 = 21, on a tablet 25 + 1 = 26. The same formula stands in paint, and the
        // two must stay equal or the background would no longer start where the header ends.
        const int f = get_header_height() + (header_gap == -1 ? get_header_gap() : header_gap);
        const int rows = header_rows_two() ? 2 : 1;
        title_label->setFont(juce::Font((float)get_header_height()));
        title_label->setJustificationType(two_row_header ? juce::Justification::topLeft
                                          : title_right  ? juce::Justification::right
                                          : title_left   ? juce::Justification::left
                                                         : juce::Justification::centred);
        // As with the gap, -1 stands for the default width. Page buttons, the combo, the A/B
        // button and the menu button are all scaled from this value.
        const int bw = button_width == -1 ? get_button_width() : button_width;

        if (!header_vertical)
        {
            title_label->vertical_text = false;
            // The cap keeps the body from getting a negative height when the section is lower than
            // its header.
            body.removeFromTop(juce::jmin(height, f * rows));
            title_label->setBounds(margin_x, margin_y, width - 2 * margin_x, f);

            juce::FlexBox right, left, second;
            right.flexDirection = left.flexDirection = second.flexDirection = juce::FlexBox::Direction::row;
            right.justifyContent = juce::FlexBox::JustifyContent::flexEnd;
            left.justifyContent = second.justifyContent = juce::FlexBox::JustifyContent::flexStart;

            // Page buttons and the combo share one box: the second row when there is one, else the
            // left or the right group. In the right group they are added before A/B and the menu
            // button and therefore stand to the left of them.
            auto& pages_box = two_row_header ? second : (pages_left ? left : right);
            for (int i = 0; i < (int)page_buttons.size(); ++i)
                pages_box.items.add(fixed_width(*page_buttons[(size_t)i], 1.0f, bw * width_of(page_widths, i),
                                                juce::FlexItem::Margin(1, 2, 1, 0)));
            if (header_combo->isVisible())
            {
                // The default combo is one and a half buttons wide, so a button width of 40 gives
                // 60. An explicit combo_width is taken in pixels, not as a factor.
                const float cw = combo_width == -1 ? (float)(int)(bw * 1.5) : (float)combo_width;
                pages_box.items.add(fixed_width(*header_combo, 1.0f, cw, juce::FlexItem::Margin(3, 2, 3, 2)));
            }
            if (header_buttons)
            {
                if (has_ab && skin_is_current())
                    ab_button->setBounds({}); // the skin's title lamp shows and switches A/B
                else if (has_ab && ab_in_header)
                    right.items.add(fixed_width(*ab_button, 1.0f, bw * 0.85f, juce::FlexItem::Margin(1, 2, 1, 0)));
                if (header_menu_button && any_menu_entry())
                {
                    // The width is truncated to whole pixels after each factor. For a button width
                    // of 40 without compact buttons, the desktop gets 40 * 1.2 = 48 and a mobile
                    // layout 40.
                    const double c = compact_buttons ? 0.7 : 1.0;
                    const double d = qvr_audio_app::is_mobile_layout() ? 1.0 : 1.2;
                    const float w = (float)(int)((int)(bw * c) * d);
                    right.items.add(fixed_width(*opt_button, 2.0f, w, juce::FlexItem::Margin(1, 2, 1, 0)));
                }
            }

            const juce::Rectangle<int> strip(margin_x + 4, margin_y, width - 2 * (margin_x + 4), f - 2 * margin_y);
            if (!left.items.isEmpty())
                left.performLayout(strip);
            if (!right.items.isEmpty())
                right.performLayout(strip);
            if (two_row_header && !second.items.isEmpty())
                second.performLayout(strip.translated(0, 25));

            // A left-aligned title must start behind the page buttons when these are on the left
            // too. The offset is the right edge of the last button plus 10 pixels, which is known
            // only after the left box has been laid out.
            int t = 0;
            if (!left.items.isEmpty() && title_left && !page_buttons.empty())
                t = page_buttons.back()->getRight() + 10;
            // These two mark the free span between the groups, in section coordinates. They read
            // the components' new positions and so have to follow performLayout. An empty group
            // leaves its side open: the span then ends at the full width or starts at 0.
            right_group_start = right.items.isEmpty() ? width : right.items.getFirst().associatedComponent->getX();
            left_group_end = left.items.isEmpty() ? 0 : left.items.getLast().associatedComponent->getRight();
            title_label->setBounds(margin_x + 2 + t, margin_y, width - 2 * (margin_x + 2) - t, f - 2 * margin_y);
        }
        else
        {
            // A vertical header is a strip of one row height at the left edge, so it costs the
            // body width and no height.
            body.removeFromLeft(juce::jmin(width, f));
            title_label->setBounds(margin_x, margin_y, f - 2 * margin_x, height - 2 * margin_y);
            title_label->vertical_text = true;
            if (header_menu_button && any_menu_entry())
            {
                // The menu button is a square-like cell at the lower end of the strip, at most 18
                // pixels high.
                const int s = juce::jmin(f, 18);
                opt_button->setButtonText(">");
                opt_button->setBounds(margin_x + 1, height - 2 * margin_y - s, f - 2 * margin_x - 2, s);
            }
            if (!qvr_audio_app::is_mobile_layout() || pages_in_header)
            {
                juce::FlexBox column;
                column.flexDirection = juce::FlexBox::Direction::column;
                // The title item here only absorbs the height that the fixed-height page buttons
                // leave over, which pushes them to the lower end of the column. Its real bounds
                // are set after the layout.
                column.items.add(juce::FlexItem(*title_label).withFlex(1.0f));
                for (int i = 0; i < (int)page_buttons.size(); ++i)
                {
                    const float h = get_button_width() * width_of(page_widths, i);
                    column.items.add(
                        juce::FlexItem(*page_buttons[(size_t)i]).withFlex(1.0f).withMinHeight(h).withMaxHeight(h));
                }
                const juce::Rectangle<int> area(inset_x, inset_y, f, height - 2 * inset_y);
                column.performLayout(area);
                // This replaces the bounds the column just gave the title: the label covers the
                // whole strip, page buttons included, so its text is placed relative to the full
                // height.
                title_label->setBounds(area);
            }
        }
    }

    // The body gets a border of 3 pixels on every side. A 300 x 200 section with a single 21 pixel
    // header row yields x 3, y 24, width 294 and height 173.
    return body.reduced(3);
}

void UIComponent_Section::resized()
{
    // Only the header is placed here and the returned body is dropped. Controls are placed by
    // layout_rows, which runs layout_header again itself.
    layout_header();
}

//==================================================================================================
// Rows

juce::Rectangle<int> UIComponent_Section::layout_rows(int orientation, const std::vector<std::vector<float>>& row_widths,
                                                      const std::vector<float>& row_heights,
                                                      const std::vector<int>& indices,
                                                      const std::vector<int>& bottom_margins,
                                                      juce::Rectangle<int> override_bounds,
                                                      Planned_Bounds* planned)
{
    // The header is laid out first because the rows get what it leaves. This also happens when the
    // caller passes its own bounds or only wants planned places, so header components move in
    // every case.
    auto body = layout_header();
    if (body.isEmpty())
        return body;
    // A width of 0 means that no override was given. The override replaces the body completely,
    // but an empty section has already returned above.
    if (override_bounds.getWidth() != 0)
        body = override_bounds;

    juce::FlexBox outer;
    // One box per group, kept alive until the layout ran (the outer items point at them).
    std::vector<std::unique_ptr<juce::FlexBox>> groups;
    const int num_controls = (int)controls.size();
    // Counts the cells that have used up a control position, across all rows. The outer loop ends
    // once it reaches the number of controls; further rows then get no group, and the rows before
    // them share the full height.
    int k = 0;

    for (int i = 0; i < (int)row_widths.size() && k < num_controls; ++i)
    {
        auto group = std::make_unique<juce::FlexBox>();
        group->flexDirection = orientation == 0 ? juce::FlexBox::Direction::row : juce::FlexBox::Direction::column;
        const auto& row = row_widths[(size_t)i];
        for (int j = 0; j < (int)row.size(); ++j)
        {
            const float v = row[(size_t)j];
            // The entry carries two things. Its magnitude is the share of the row, and its sign
            // decides about height: combos and buttons with a non-negative entry are held to their
            // preferred height, while negative ones may grow. An entry of 0 is a spacer that uses
            // up no control.
            const float grow = std::abs(v);
            const bool positive = v >= 0.0f;
            // The bottom margin is chosen by the position within the row, so the same list applies
            // to every row.
            const float bottom = j < (int)bottom_margins.size() ? (float)bottom_margins[(size_t)j] : 0.0f;

            UIControl* control = nullptr;
            if (grow != 0.0f)
            {
                // Without an index list the controls come in their own order. With one, the k-th
                // counted cell picks its entry: widths {1, 0, 2} and indices {4, 2} place control
                // 4, a spacer, then control 2. Running past the list gives -1, which becomes a
                // gap.
                const int idx = indices.empty() ? k : (k < (int)indices.size() ? indices[(size_t)k] : -1);
                if (idx >= 0 && idx < num_controls)
                    control = controls[(size_t)idx].get();
            }
            if (grow == 0.0f || control == nullptr)
            {
                group->items.add(juce::FlexItem()
                                     .withFlex(grow)
                                     .withMargin(juce::FlexItem::Margin(0, (float)control_margin, bottom,
                                                                        (float)control_margin)));
                // A cell whose control is missing still uses up its position, so the controls
                // after it keep their places.
                if (grow != 0.0f)
                    ++k;
                continue;
            }
            ++k;

            auto* component = control->as_component();
            auto* p = parameter_of(control);
            const bool slider_like = dynamic_cast<juce::Slider*>(component) != nullptr ||
                                     dynamic_cast<juce::ComboBox*>(component) != nullptr ||
                                     dynamic_cast<Labelled_Control_Interface*>(component) != nullptr;
            if (slider_like && p != nullptr && (p->control_kind == 0 || p->hidden))
                continue; // takes its index, leaves no gap

            const juce::FlexItem::Margin slider_margin(0, (float)control_margin, bottom, (float)control_margin);
            juce::FlexItem item(*component);
            item = item.withFlex(grow);
            // The order of these tests matters. A labelled combo is to be caught by the combo
            // branch, which computes its height, before the general test for labelled controls
            // further down, which only sets a margin.
            if (auto* slider = dynamic_cast<MySlider*>(component))
            {
                if (slider->parameter != nullptr)
                    item = item.withMargin(slider_margin);
            }
            else if (dynamic_cast<Radio_Interface*>(component) != nullptr)
                item = item.withMargin(slider_margin);
            else if (auto* combo = get_combo(component))
            {
                item = item.withMargin(juce::FlexItem::Margin(0, 3, 0, 3));
                const int font = section_widgets::combo_font_size(*combo);
                // Applies only when the combo sits inside another component. A known font size
                // gets 4 extra pixels, otherwise 19 is used.
                if (combo != component)
                    section_widgets::set_combo_text_height(*combo, font != -1 ? font + 4 : 19);
                if (positive)
                {
                    // A caption above a labelled combo takes its own height above the box.
                    int pref = section_widgets::combo_preferred_height(*combo);
                    if (auto* owner = dynamic_cast<Labelled_Owner_Interface*>(component);
                        owner != nullptr && combo != component && owner->is_label_visible() &&
                        owner->get_label_position() == 0)
                        pref += owner->get_label_size();
                    // Equal minimum and maximum fix the height. A font size of 14 and a preferred
                    // height of 24 give 14 + 4 + 24 = 42; without a known font size the result is
                    // 24 + 25 = 49.
                    const float h = (float)(font != -1 ? font + 4 + pref : pref + 25);
                    item = item.withMinHeight(h).withMaxHeight(h);
                }
            }
            else if (auto* button = dynamic_cast<juce::TextButton*>(component))
            {
                item = item.withMargin(juce::FlexItem::Margin((float)button_margin, 3, (float)button_margin + bottom, 3));
                const int font = section_widgets::get_font_size(*button);
                if (font != -1)
                {
                    // The size may be stored as a negative number, so its magnitude counts; -1
                    // alone means that none is set. Size 16 gives a height of 21, as a lower limit
                    // for every button and also as the upper limit for a non-negative entry.
                    const float b = (float)(std::abs(font) + 5);
                    item = item.withMinHeight(b);
                    if (positive)
                        item = item.withMaxHeight(b);
                }
            }
            else if (dynamic_cast<Labelled_Control_Interface*>(component) != nullptr)
                item = item.withMargin(slider_margin);
            else
                continue; // any other control takes the cell without an item
            group->items.add(item);
        }
        const float h = i < (int)row_heights.size() ? row_heights[(size_t)i] : 1.0f;
        const bool last = i == (int)row_widths.size() - 1;
        // The outer item holds a pointer to the group. Each group is allocated separately, so its
        // address stays valid while the vector of groups grows. Rows are separated by 2 pixels,
        // except after the last; groups that run as columns get no separation here.
        outer.items.add(juce::FlexItem(*group).withFlex(h).withMargin(
            juce::FlexItem::Margin(0, 0, orientation == 0 && !last ? 2.0f : 0.0f, 0)));
        groups.push_back(std::move(group));
    }
    outer.flexDirection = orientation == 0 ? juce::FlexBox::Direction::column : juce::FlexBox::Direction::row;
    if (planned == nullptr)
    {
        outer.performLayout(body);
        return body;
    }
    // The boxes lay out items without components; the places are read from the items afterwards,
    // rounded as the boxes round them when they move components themselves.
    std::vector<std::pair<juce::FlexItem*, juce::Component*>> placed;
    for (auto& group : groups)
        for (auto& item : group->items)
            if (item.associatedComponent != nullptr)
            {
                // The pointers into group->items stay valid because no item is added any more. The
                // component has to be saved before it is cleared, and with it cleared
                // performLayout computes bounds without moving the control.
                placed.emplace_back(&item, item.associatedComponent);
                item.associatedComponent = nullptr;
            }
    outer.performLayout(body);
    for (const auto& [item, component] : placed)
    {
        const auto& b = item->currentBounds;
        // Results are appended, so entries the caller already had in the list are kept.
        planned->emplace_back(component, juce::Rectangle<int>::leftTopRightBottom((int)b.getX(), (int)b.getY(),
                                                                                   (int)b.getRight(), (int)b.getBottom()));
    }
    return body;
}

//==================================================================================================
// Pages

void UIComponent_Section::set_pages(const juce::StringArray& names, bool relayout, const juce::Array<float>& widths,
                                    bool in_header, bool radio, int selected)
{
    page_names = names;
    // Destroys the old buttons, so pointers from an earlier find_page_button are invalid after
    // this call.
    page_buttons.clear();
    page_widths = widths;
    pages_in_header = in_header;
    // The flags belong to this page list: old flags would describe the pages set before.
    page_enabled.clear();

    // With a vertical header the pages become menu entries only. No button is made, and the
    // relayout, radio and selected arguments have no effect.
    if (header_vertical)
    {
        build_menu();
        if (!names.isEmpty())
        {
            header_menu.addSeparator();
            for (int i = 0; i < names.size(); ++i)
            {
                // Page i has the menu id 100 + i. enable_page builds its entries with the same
                // numbers, so the two must be changed together.
                header_menu.addItem(100 + i, names[i], true, false);
                page_enabled.add(true);
            }
        }
        return;
    }

    for (const auto& name : names)
    {
        auto button = section_widgets::make_button(name, name);
        button->setColour(juce::TextButton::buttonColourId, juce::Colour(0xff303030u));
        section_widgets::set_font_size(*button, get_font_height());
        button->addListener(this);
        if (qvr_audio_app::is_mobile_layout())
            section_widgets::set_indents(*button, 1, 1);
        // A page without a name is never added as a child and stays invisible. It remains in the
        // list all the same, so it takes up room as a gap and the indices of the later buttons
        // still match page_names and page_widths.
        if (name.isNotEmpty())
            addAndMakeVisible(*button);
        else
            button->setEnabled(false);
        page_buttons.push_back(std::move(button));
    }
    if (relayout)
        layout_header();
    if (radio)
    {
        for (auto& b : page_buttons)
        {
            b->setClickingTogglesState(true);
            b->setRadioGroupId(1);
            b->getProperties().set("page_button", true);
        }
        if (selected >= 0 && selected < (int)page_buttons.size())
        {
            // The state is set silently and the handler is then called directly, so the page
            // switch runs exactly once, before this method returns, and already finds the button
            // switched on.
            page_buttons[(size_t)selected]->setToggleState(true, juce::dontSendNotification);
            buttonClicked(page_buttons[(size_t)selected].get());
        }
    }
}

juce::TextButton* UIComponent_Section::find_page_button(const juce::String& name)
{
    for (auto& b : page_buttons)
        if (b->getName() == name)
            return b.get();
    return nullptr;
}

bool UIComponent_Section::enable_page(const juce::String& name, bool enabled)
{
    // Pages shown as buttons are handled here, and page_enabled is left alone; the flags are kept
    // only for pages in the menu.
    if (auto* button = find_page_button(name))
    {
        button->setEnabled(enabled);
        return true;
    }
    const int p = page_names.indexOf(name);
    if (p < 0)
        return false;
    // The menu's page entries are added anew for one changed flag, so page_enabled has to remember
    // the state of the others.
    build_menu();
    header_menu.addSeparator();
    // Missing flags are filled in as enabled. Setting page 2 in an empty list first grows it to
    // three entries.
    while (page_enabled.size() <= p)
        page_enabled.add(true);
    page_enabled.set(p, enabled);
    for (int i = 0; i < page_names.size(); ++i)
        header_menu.addItem(100 + i, page_names[i], i < page_enabled.size() && page_enabled[i], false);
    return true;
}

void UIComponent_Section::set_combo_items(const juce::StringArray& items, int columns, int rows, bool relayout,
                                          int width)
{
    combo_width = width;
    if (!items.isEmpty())
        section_widgets::set_combo_popup(*header_combo, this, items, columns, rows);
    // Visibility is settled before the layout because layout_header reserves room only for a
    // visible combo. An empty list hides the combo without touching its popup.
    header_combo->setVisible(!items.isEmpty());
    if (relayout)
        layout_header();
}

void UIComponent_Section::set_header(bool visible, bool horizontal)
{
    // A section without a title never shows a header, whatever the caller asks for. Nothing is
    // laid out here, and set_pages reads the direction to choose between buttons and menu entries,
    // so this call belongs before it.
    header_visible = visible && title.isNotEmpty();
    header_vertical = !horizontal;
    title_label->setVisible(header_visible);
}

void UIComponent_Section::set_compact_buttons(bool on)
{
    compact_buttons = on;
    layout_header();
}

int UIComponent_Section::add_section_controls(int expected)
{
    auto* table = get_table();
    if (table == nullptr)
        return 0;
    const int n = add_controls(*table, path);
    // An expected count of -1 turns the check off. A mismatch only triggers the dump; the number
    // actually added is returned either way.
    if (expected != -1 && n != expected)
        dump_controls();
    return n;
}

//==================================================================================================
// Painting

void UIComponent_Section::paint(juce::Graphics& g)
{
    const int width = getWidth(), height = getHeight();
    const int f = get_header_height() + (header_gap == -1 ? get_header_gap() : header_gap);
    const int d = header_rows_two() ? 2 * f : f;
    const auto skin = qvr_app::get_current_skin();
    // At most one of the two offsets is nonzero. With insets of 0, a 300 x 200 section with a 21
    // pixel horizontal header gets the content area x 0, y 21, width 300, height 179.
    const int hx = header_visible && header_vertical ? d : 0;
    const int hy = header_visible && !header_vertical ? d : 0;
    const juce::Rectangle<int> content(hx + inset_x, hy + inset_y, width - 2 * inset_x - hx,
                                       height - 2 * inset_y - hy);
    // The background below covers the content area with opaque colours: black goes around it only.
    const bool header_fills = header_visible && !header_vertical && d >= height;
    const bool background_painted = !header_fills && !content.isEmpty();
    if (background_painted)
    {
        // The exclusion must end with this block. If the clip stayed in force, the background
        // drawn into the content area further down would not appear.
        juce::Graphics::ScopedSaveState around(g);
        g.excludeClipRegion(content);
        g.fillAll(juce::Colour(0xff000000u));
    }
    else
        g.fillAll(juce::Colour(0xff000000u));

    if (header_visible && !header_vertical)
    {
        const juce::Rectangle<int> header(margin_x + 2, margin_y, width - 2 * (margin_x + 2), d - 2 * margin_y);
        bool painted = false;
        // The layer fades only what the skin paints. It is closed before the result is looked at,
        // so the plain fill below is drawn at full strength.
        if (dimmed)
            g.beginTransparencyLayer(0.6f);
        if (skin.renderer != nullptr)
            painted = skin.renderer->paint_section_header(g, header.toFloat(),
                                                          dimmed ? juce::Colour(0xff808080u) : colour);
        if (dimmed)
            g.endTransparencyLayer();
        if (!painted)
        {
            g.setColour(title_label->findColour(juce::Label::backgroundColourId));
            g.fillRect(header);
        }
    }

    // A section no higher than its header has no content, so it gets neither background nor frame.
    if (header_fills)
        return;

    // The renderer may return false, in which case the plain gradient is drawn just as without a
    // skin.
    const bool skinned =
        skin.renderer != nullptr && skin.renderer->paint_background(g, {0, 0, width, height}, content, true);
    if (!skinned)
    {
        background_cache.fill(g,
                              juce::ColourGradient(juce::Colour(0xff181818u), (float)width, (float)(height / 2),
                                                   juce::Colour(0xff101010u), 0.0f, (float)(height / 2), false),
                              content);
    }

    if (framed && colour_index != -1 && get_app() != nullptr)
    {
        const juce::Colour frame = qvr_audio_app::is_mobile_layout()
                                       ? juce::Colour(0xff404040u)
                                       : darkened_colour_table_entry(colour_index, frame_darken);
        // The frame starts behind a visible header and encloses the whole section when there is
        // none.
        const int dd = header_visible ? d : 0;
        g.setColour(frame);
        if (header_vertical)
            g.drawRect(dd + 2, 0, width - dd - 2, height, 1);
        else
            g.drawRect(0, dd, width, height - dd, 1);
    }
}

} // namespace qvr_gui
