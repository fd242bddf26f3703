// The keyboard page's layout: which controls show, and one flex-box tree over the page.
#include "perform/Keyboard.h"

#include "perform/KeyboardTables.h"
#include "core/Layout.h"
#include "pages/FlexItems.h"

#include <deque>
#include <optional>

namespace qvr_gui
{
namespace
{
/** Builds the boxes of one layout pass; they live until the pass ends. */
class Tree
{
public:
    juce::FlexBox& box(juce::FlexBox::Direction direction)
    {
        boxes.emplace_back();
        boxes.back().flexDirection = direction;
        return boxes.back();
    }
    // A deque keeps its elements in place when it grows at the end. box() hands out references,
    // and flex items made from a box point at it, so a vector that moved its elements would leave
    // them dangling.
    std::deque<juce::FlexBox> boxes;
};

// With minimum and maximum equal, the height stays at `h` whatever growth weight the item carries.
// The item is taken by value, so these helpers nest without touching the caller's copy.
juce::FlexItem height(juce::FlexItem item, float h)
{
    return item.withMinHeight(h).withMaxHeight(h);
}

// The sides run clockwise from the top, so margin(item, 0, 5, 0) leaves 5 pixels to the right.
juce::FlexItem margin(juce::FlexItem item, float top, float right, float bottom, float left = 0.0f)
{
    return item.withMargin(juce::FlexItem::Margin(top, right, bottom, left));
}
} // namespace

// `places` is filled at the end of resized(). A name that got no place in the last pass, or a call
// before the first pass, gives an empty rectangle.
juce::Rectangle<int> Keyboard::get_place(const juce::String& name) const
{
    const auto it = places.find(name);
    return it != places.end() ? it->second : juce::Rectangle<int>();
}

// Works in one pass: reads the model, sets visibility, builds the tree, runs the layout once, then
// derives the remaining bounds from the result. With no area it returns early and keeps the
// previous places and visibility.
void Keyboard::resized()
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;
    const bool D = keys.get_mode() == KeyboardModel::drum_pads;
    // get_pads_visible() is true in drum mode as well, so drum mode is excluded here to make `P`
    // mean the note pads alone.
    const bool P = !D && keys.get_pads_visible();
    const auto& ctl = keys.controls();
    const bool A = ctl.arp, C = ctl.chords;
    const bool M = keys.get_options().show_mod, B = keys.get_options().show_bend, T = keys.get_options().show_at;
    const bool tablet = qvr_audio_app::Layout::tablet.load();
    const bool left = keys.is_left_hand();
    const bool arp_flag = keys.has_arp();
    // Note pads without "Vel Sens" strike with the slider's velocity whether or not "Fixed" is on
    // (see KeyboardModel::pad_pressed()), so the switch is left out there.
    const bool fixed_shown = (!P || D || ctl.vel_sens) && !A;
    const bool many_channels = keys.get_num_channels() >= 2;
    const bool edit_scales = scale_panel->get_editor().is_edit_mode();

    // Visibility.
    for (auto* c : std::initializer_list<juce::Component*>{&octave_grid, &root, &scale})
        c->setVisible(P);
    scale_panel->setVisible(P && keys.shows_custom_scales());
    chord_grid.setVisible(!D && C);
    mod.setVisible(M && !D);
    bend.setVisible(B && !D);
    aftertouch.setVisible(T && !D);
    for (auto* c : std::initializer_list<juce::Component*>{&arp_type, &arp_rate, &arp_shift, &octaves})
        c->setVisible(!D && A);
    gate.setVisible(A && !D);
    tempo.setVisible(A && !D);
    arp_reset.setVisible(A && !D);
    key_width.setVisible(!P && !D);
    piano.setVisible(!P && !D);
    velocity.setVisible(true);
    view_mode.setVisible(!D);
    vel_sens.setVisible(P);
    chords.setVisible(P);
    arp.setVisible(P && arp_flag);
    hold.setVisible(!D);
    conf.setVisible(!D && C);
    latch.setVisible(D || C);
    auto_bend.setVisible(B && !A && !D);
    // Applied at the end of the pass, because "After Touch" may take over this button's place and
    // needs its final bounds first.
    const bool send_off_shown = !D && !A;
    for (auto* b : std::initializer_list<juce::Component*>{&plus, &minus, &plus12, &minus12})
        b->setVisible(!D && A);
    link.setVisible((A || D) && !D);
    quant.setVisible((A || D) && !D);
    // The channel count has to be tested before get_channel(), which throws on an index outside
    // the list.
    boundary.setVisible(A && !D && keys.get_num_channels() > 0 &&
                        KeyboardTables::pattern_has_boundary(keys.get_channel(keys.get_current_channel()).arp_type));
    skip.setVisible(A && !D);
    for (auto& step : steps)
        step->setVisible(A && !D);
    fixed.setVisible(fixed_shown || D);
    // The pads show with the note pads or the drum pads only (the pad area below then decides
    // which of them); the piano keys hide them all.
    if (!P && !D)
        for (auto& pad : pads)
            pad->setVisible(false);
    // The arpeggiator page stacks these sliders as rows in one narrow column, where they lie flat;
    // otherwise they stand side by side.
    for (auto* s : {&velocity, &bend, &aftertouch, &mod})
        s->setSliderStyle(A ? juce::Slider::LinearHorizontal : juce::Slider::LinearVertical);

    // Has to outlive performLayout() and the loop that fills `places`, since both items and slots
    // point into its boxes.
    Tree tree;
    auto item = [](juce::Component& c) { return juce::FlexItem(c); };
    auto& root_box = tree.box(juce::FlexBox::Direction::row);
    auto& body = tree.box(juce::FlexBox::Direction::row);

    // Control column.
    auto& column = tree.box(juce::FlexBox::Direction::column);
    // Keeps an index instead of a pointer to the item, because the box's item array may move its
    // storage as later items are added.
    struct Slot
    {
        juce::String name;
        juce::FlexBox* box;
        int index;
    };
    std::vector<Slot> slots; // places kept for the buttons, by box and item
    // Adds an item and remembers where it sits. If the name belongs to a button or a step, the
    // layout also sets that component's bounds: "Step12" gives the number 12 and so steps[12].
    // Otherwise just the rectangle is recorded for get_place().
    auto add_place = [&](juce::FlexBox& box, const juce::String& name, juce::FlexItem it)
    {
        if (auto* button = get_button(name))
            it.associatedComponent = button;
        else if (name.startsWith("Step"))
            it.associatedComponent = steps[(size_t)name.substring(4).getIntValue()].get();
        box.items.add(it);
        slots.push_back({name, &box, box.items.size() - 1});
    };
    if (D)
    {
        column.items.add(grown(item(velocity), 1));
        add_place(column, "Fixed", height(grown({}, 1), 40));
    }
    else
    {
        // Beside the pads the view mode shares a row with "Vel Sens"; for the piano keys it stands
        // above the key width slider.
        auto& top = tree.box(P ? juce::FlexBox::Direction::row : juce::FlexBox::Direction::column);
        if (P)
        {
            top.items.add(margin(grown(item(view_mode), 1).withMaxHeight(30), 0, 2, 0));
            add_place(top, "Vel Sens", grown({}, 1).withMaxHeight(30));
        }
        else
        {
            top.items.add(margin(grown(item(view_mode), 1).withMaxHeight(30), 0, 0, 10));
            top.items.add(grown(item(key_width), 2));
        }
        column.items.add(grown(juce::FlexItem(top), 1).withMaxHeight(tablet && P ? 30.0f : 100.0f));

        if (!A)
        {
            auto& expression = tree.box(juce::FlexBox::Direction::row);
            // With "Fixed" below it the slider gets 10 of 11 parts of the height. Without it the
            // box holds the slider alone.
            auto& vel = tree.box(fixed_shown ? juce::FlexBox::Direction::column : juce::FlexBox::Direction::row);
            vel.items.add(grown(item(velocity), 10));
            if (fixed_shown)
                add_place(vel, "Fixed", grown({}, 1));
            expression.items.add(grown(juce::FlexItem(vel), 1));
            if (M)
                expression.items.add(grown(item(mod), 1));
            if (B)
            {
                auto& bend_box = tree.box(juce::FlexBox::Direction::column);
                bend_box.items.add(margin(grown(item(bend), 10), 0, 0, 5));
                add_place(bend_box, "Auto", grown({}, 1));
                expression.items.add(grown(juce::FlexItem(bend_box), 1));
            }
            if (T)
                expression.items.add(grown(item(aftertouch), 1));
            column.items.add(grown(juce::FlexItem(expression), 4));
        }
        else
        {
            // This local hides the member `arp`, the button, up to the end of the block.
            auto& arp = tree.box(juce::FlexBox::Direction::column);
            auto& types = tree.box(juce::FlexBox::Direction::row);
            types.items.add(margin(grown(item(arp_type), 1.4f), 0, 5, 0));
            types.items.add(grown(item(arp_rate), 1));
            arp.items.add(margin(height(grown(juce::FlexItem(types), 1), 30), 5, 0, 2));
            // The boundary, link, shift and skip rows have pinned heights, so the sliders and the
            // rhythm steps share what is left, at 1 to 0.3 with the steps capped at 50 pixels.
            add_place(arp, "Include Boundary Notes", margin(height(grown({}, 1), 20), 0, 0, 2));
            auto& links = tree.box(juce::FlexBox::Direction::row);
            add_place(links, "Link", margin(grown({}, 1), 0, 5, 0));
            add_place(links, "Quant", grown({}, 1));
            arp.items.add(margin(height(grown(juce::FlexItem(links), 1), 25), 0, 0, 2));
            auto& shifts = tree.box(juce::FlexBox::Direction::row);
            add_place(shifts, "-", margin(grown({}, 1), 0, 5, 0));
            add_place(shifts, "+", margin(grown({}, 1), 0, 5, 0));
            shifts.items.add(grown(item(arp_shift), 1));
            arp.items.add(margin(height(grown(juce::FlexItem(shifts), 1), 40), 0, 0, 2));
            auto& octave_shifts = tree.box(juce::FlexBox::Direction::row);
            add_place(octave_shifts, "-12", margin(grown({}, 1), 0, 5, 0));
            add_place(octave_shifts, "+12", margin(grown({}, 1), 0, 5, 0));
            octave_shifts.items.add(grown(item(arp_reset), 1));
            arp.items.add(margin(height(grown(juce::FlexItem(octave_shifts), 1), 40), 0, 0, 2));
            auto& sliders = tree.box(juce::FlexBox::Direction::column);
            for (auto* s : {&tempo, &octaves, &gate, &velocity})
                sliders.items.add(grown(item(*s), 1));
            if (M)
                sliders.items.add(grown(item(mod), 1));
            if (B)
                sliders.items.add(grown(item(bend), 1));
            if (T)
                sliders.items.add(grown(item(aftertouch), 1));
            arp.items.add(margin(grown(juce::FlexItem(sliders), 1), 0, 0, 2));
            // Hides the member `steps` in this block. add_place() still reaches the member,
            // because the lambda was written before this name existed.
            auto& steps = tree.box(juce::FlexBox::Direction::column);
            for (int r = 0; r < 2; ++r)
            {
                auto& row = tree.box(juce::FlexBox::Direction::row);
                // Numbers run on across the two rows: r = 1, k = 3 gives "Step11". The last step
                // of a row has no gap after it, so the row ends flush with the others.
                for (int k = 0; k < 8; ++k)
                    add_place(row, "Step" + juce::String(r * 8 + k),
                              margin(grown({}, 1), 0, k < 7 ? 2.0f : 0.0f, 0));
                steps.items.add(margin(grown(juce::FlexItem(row), 1), 0, 0, r == 0 ? 2.0f : 0.0f));
            }
            arp.items.add(margin(grown(juce::FlexItem(steps), 0.3f).withMaxHeight(50), 0, 0, 2));
            add_place(arp, "Skip Rhythm Notes", height(grown({}, 1), 20));
            column.items.add(grown(juce::FlexItem(arp), 7));
        }

        if (!P)
        {
            add_place(column, "Hold", grown({}, 0.5f));
            add_place(column, "Send Off", grown({}, 0.5f));
        }
        else
        {
            auto& lower = tree.box(juce::FlexBox::Direction::column);
            add_place(lower, "Hold", grown({}, 1.5f));
            // "Send Off" is hidden while the arpeggiator is on, so it gets no place here and the
            // items below it take the room.
            if (!A)
                add_place(lower, "Send Off", margin(grown({}, 1.5f), 0, 0, 3));
            lower.items.add(margin(grown(item(octave_grid), 3), 3, 0, 3));
            auto& root_row = tree.box(juce::FlexBox::Direction::row);
            root_row.items.add(margin(grown(item(root), 1.5f), 0, 5, 0));
            add_place(root_row, "Chords", grown({}, 1));
            lower.items.add(margin(grown(juce::FlexItem(root_row), 1), 0, 0, 5));
            auto& scale_row = tree.box(juce::FlexBox::Direction::row);
            if (arp_flag)
            {
                scale_row.items.add(margin(grown(item(scale), 1.5f), 0, 5, 0));
                add_place(scale_row, "Arp", grown({}, 1));
            }
            else
                scale_row.items.add(grown(item(scale), 1));
            lower.items.add(grown(juce::FlexItem(scale_row), 1));
            // While scales are edited the panel's weight grows from 1 to 4 and the whole lower
            // box's from 4 to 6. With the arpeggiator off, the weights in the box then add up to
            // 12 instead of 9, so the panel goes from a ninth to a third of it, margins aside.
            lower.items.add(margin(grown(item(*scale_panel), edit_scales ? 4.0f : 1.0f), 5, 0, 0));
            column.items.add(margin(grown(juce::FlexItem(lower), edit_scales ? 6.0f : 4.0f), 5, 0, 0));
        }
    }
    // Equal limits pin the column at 180 pixels, and the play area takes the rest. In a body 1000
    // wide without a chord column, weights 1 and 4 would give 200 and 800; the limit makes it 180
    // and 820, less the margins.
    auto control_item = grown(juce::FlexItem(column), 1).withMinWidth(180).withMaxWidth(180);
    // The gap belongs on the side facing the play area; for the left hand the column comes last
    // and needs none.
    control_item = left ? control_item : margin(control_item, 0, 5, 0);

    // Chord column.
    std::optional<juce::FlexItem> chord_item;
    if (!D && C)
    {
        auto& chords = tree.box(juce::FlexBox::Direction::column);
        add_place(chords, "Latch", margin(grown({}, 1).withMaxHeight(30), 0, 0, 5));
        chords.items.add(grown(item(chord_grid), 1));
        add_place(chords, "Conf", margin(grown({}, 1).withMaxHeight(30), 5, 0, 0));
        chord_item = margin(grown(juce::FlexItem(chords), 1).withMaxWidth(70), 0, 5, 0);
    }
    else if (D && left)
        chord_item = margin(
            grown(juce::FlexItem(tree.box(juce::FlexBox::Direction::column)), 1).withMaxWidth(70), 0, 5, 0);

    // Play area.
    juce::FlexItem play;
    if (!P && !D)
    {
        const float g = tablet ? 2.0f : 4.0f;
        if (many_channels)
        {
            auto& keys_box = tree.box(juce::FlexBox::Direction::column);
            keys_box.items.add(margin(height(grown(item(channels_grid), 1), 30), 0, 0, 5));
            keys_box.items.add(grown(item(piano), 1));
            play = margin(grown(juce::FlexItem(keys_box), g), 0, 5, 0);
        }
        else
            play = margin(grown(item(piano), g), 0, left ? 10.0f : 5.0f, 0);
        // Cleared before the layout runs. With two or more channels performLayout() gives the grid
        // its bounds again; with fewer it stays empty and cannot cover the piano.
        channels_grid.setBounds({});
    }
    else
    {
        auto& area = tree.box(juce::FlexBox::Direction::column);
        // The pad rows go straight into the area, or into a box of their own below the channel
        // strip when there is one.
        auto* rows_box = &area;
        if (!D && many_channels)
        {
            area.items.add(margin(height(grown(item(channels_grid), 1), 30), 0, 0, 5));
            rows_box = &tree.box(juce::FlexBox::Direction::column);
            area.items.add(grown(juce::FlexItem(*rows_box), 1));
        }
        const int R = D ? keys.get_drum_rows() : 8, K = D ? keys.get_drum_columns() : 8;
        const int columns = D ? K : keys.get_visible_columns();
        int first_row = 0;
        // Leaving out the first rows makes the remaining pads taller, which spreads the 1 to 100
        // position range over more pixels. Of 8 rows, 5 remain in the Iso view and 4 in the
        // others.
        if (P && ctl.vel_sens)
            first_row = keys.get_pad_view() == KeyboardModel::view_iso ? 3 : 4;
        // Runs over the whole pad array so that pads shown by an earlier layout are hidden again.
        // With 8 columns and first_row 4, pad 37 is row 4, column 5 and shows, while pad 31 is row
        // 3 and does not. jmax() keeps a column count of 0 from dividing by zero.
        for (int i = 0; i < KeyboardModel::num_pads; ++i)
        {
            const int r = i / juce::jmax(1, K), c = i % juce::jmax(1, K);
            const bool placed = i < R * K && r >= first_row && c < columns;
            pads[(size_t)i]->setVisible(placed);
        }
        // Has to place the same pads the loop above made visible. The index steps by `K`, not by
        // the visible columns, so a pad keeps its number when columns are hidden. The grid must
        // fit within num_pads.
        for (int r = first_row; r < R; ++r)
        {
            auto& row = tree.box(juce::FlexBox::Direction::row);
            for (int c = 0; c < K && c < columns; ++c)
                row.items.add(grown(item(*pads[(size_t)(r * K + c)]), 1));
            rows_box->items.add(grown(juce::FlexItem(row), 1));
        }
        play = grown(juce::FlexItem(area), 4);
        if (left)
            play = margin(play, 0, 5, 0);
    }

    // The two hands mirror each other: play area, chords, controls for the left, and the reverse
    // for the right.
    if (left)
    {
        body.items.add(play);
        if (chord_item)
            body.items.add(*chord_item);
        body.items.add(control_item);
    }
    else
    {
        body.items.add(control_item);
        if (chord_item)
            body.items.add(*chord_item);
        body.items.add(play);
    }
    if (P || D)
        root_box.items.add(tablet ? grown(juce::FlexItem(body), 4)
                                  : margin(grown(juce::FlexItem(body), 2), 0, 25, 0));
    else
        root_box.items.add(grown(juce::FlexItem(body), 1));

    // Lays out the nested boxes too and sets the bounds of the attached components. Code that
    // reads bounds has to stay below this call.
    root_box.performLayout(getLocalBounds().toFloat());

    // Places kept for the buttons: the bounds their items got (in page coordinates).
    places.clear();
    for (const auto& slot : slots)
        places[slot.name] = slot.box->items.getReference(slot.index).currentBounds.toNearestInt();

    // "After Touch" stands in the place of "Send Off" while a sensitive pad sounds.
    const bool at_shown = send_off_shown && keys.is_after_touch_shown();
    after_touch.setBounds(send_off.getBounds());
    after_touch.setVisible(at_shown);
    send_off.setVisible(send_off_shown && !at_shown);

    // The pads' velocity sliders take the right 30 % of their pad.
    for (int i = 0; i < KeyboardModel::num_pads; ++i)
    {
        // Both figures are cut to whole pixels: a pad 101 wide gets a slider 30 wide starting 70
        // pixels in. A pad narrower than 4 pixels gets a slider of width 0.
        const auto b = pads[(size_t)i]->getBounds();
        const int w = (int)(0.3 * b.getWidth());
        pad_sliders[(size_t)i]->setBounds(b.getX() + (int)(0.7 * b.getWidth()), b.getY(), w < 1 ? 0 : w, b.getHeight());
    }
}

} // namespace qvr_gui
