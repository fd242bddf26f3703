#include "LegibilityCheck.h"

#include "Legibility.h"

#include "controls/MyLabel.h"

#include <cxxabi.h>

#include <iostream>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>

namespace tq_legibility
{

using tq_legible::contrast_ratio;

namespace
{
/** Glyph pixels at 3:1 or more a text must show: two per letter, from 4 for a single letter to
    12 for a word; fewer means its glyphs cannot be told from the background. */
int glyph_pixels_needed(const juce::String& text)
{
    int letters = 0;
    for (auto c : text)
        if (!juce::CharacterFunctions::isWhitespace(c))
            ++letters;
    return juce::jlimit(4, 12, 2 * letters);
}

juce::String class_name(const juce::Component& c)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status), std::free);
    juce::String s =
        status == 0 && name != nullptr ? juce::String(name.get()) : juce::String(typeid(c).name());
    return s.fromLastOccurrenceOf("::", false, false);
}

/** The area of `c` in its top-level window's coordinates. */
juce::Rectangle<int> in_window(juce::Component& c, juce::Rectangle<int> local)
{
    auto* top = c.getTopLevelComponent();
    return top == &c ? local : top->getLocalArea(&c, local);
}

/** What of `c` its ancestors let show (in window coordinates), and the ancestor that cuts it
    first (a viewport's scrolling is no cut: a row scrolled half out is shown half). */
struct Visible_Part
{
    juce::Rectangle<int> area;
    juce::Component* cut_by = nullptr;
};

Visible_Part visible_part(juce::Component& c)
{
    Visible_Part v;
    auto* top = c.getTopLevelComponent();
    v.area = in_window(c, c.getLocalBounds());
    for (auto* a = c.getParentComponent(); a != nullptr; a = a->getParentComponent())
    {
        const auto bounds = a == top ? a->getLocalBounds() : in_window(*a, a->getLocalBounds());
        const auto kept = v.area.getIntersection(bounds);
        const bool scrolling = dynamic_cast<juce::Viewport*>(a) != nullptr ||
                               dynamic_cast<juce::Viewport*>(a->getParentComponent()) != nullptr;
        if (v.cut_by == nullptr && !scrolling && a != top &&
            (kept.getHeight() < v.area.getHeight() - 1 || kept.getWidth() < v.area.getWidth() - 1))
            v.cut_by = a;
        v.area = kept;
        if (a == top)
            break;
    }
    return v;
}

/** The component in front of `c` at `local` (its centre when not given): a later sibling of
    it or of one of its ancestors that covers the point; null when nothing does. */
juce::Component* covering(juce::Component& c, std::optional<juce::Point<int>> local = {})
{
    auto* top = c.getTopLevelComponent();
    const auto centre =
        in_window(c, juce::Rectangle<int>(local.value_or(c.getLocalBounds().getCentre()), {})).getPosition();
    for (auto* a = &c; a != top && a->getParentComponent() != nullptr; a = a->getParentComponent())
    {
        auto* parent = a->getParentComponent();
        for (int i = parent->getIndexOfChildComponent(a) + 1; i < parent->getNumChildComponents(); ++i)
        {
            auto* s = parent->getChildComponent(i);
            if (s->isVisible() && s->getWidth() > 0 && s->getHeight() > 0 &&
                in_window(*s, s->getLocalBounds()).contains(centre))
                return s;
        }
    }
    return nullptr;
}

/** The width `text` needs on one line at the smallest size the look-and-feel draws text in. */
float least_width(const juce::Font& font, const juce::String& text)
{
    return text.containsAnyOf("\r\n") ? 0.0f : font.withHeight(7.0f).getStringWidthFloat(text) * 0.85f;
}

bool transparent_text(juce::Label& label)
{
    return label.findColour(juce::Label::textColourId).getAlpha() == 0;
}

/** Where a text of `font_height` and `text_width` lies in `area` with `justification`. */
juce::Rectangle<int> text_band(juce::Rectangle<int> area, juce::Justification justification,
                               float font_height, float text_width)
{
    const int h = juce::jmin(area.getHeight(), (int)std::ceil(font_height));
    const int w = juce::jmin(area.getWidth(), (int)std::ceil(text_width));
    int y = area.getCentreY() - h / 2;
    if (justification.testFlags(juce::Justification::top))
        y = area.getY();
    else if (justification.testFlags(juce::Justification::bottom))
        y = area.getBottom() - h;
    int x = area.getCentreX() - w / 2;
    if (justification.testFlags(juce::Justification::left))
        x = area.getX();
    else if (justification.testFlags(juce::Justification::right))
        x = area.getRight() - w;
    return {x, y, w, h};
}

juce::String accessible_title(juce::Component& c, juce::AccessibilityRole role)
{
    if (auto* handler = c.getAccessibilityHandler(); handler != nullptr && handler->getRole() == role)
        return handler->getTitle();
    return {};
}

/** The text `c` draws, when it draws one. */
std::optional<Drawn_Text> text_of(juce::Component& c)
{
    Drawn_Text t;
    t.component = &c;
    const auto bounds = c.getLocalBounds();
    if (auto* label = dynamic_cast<juce::Label*>(&c))
    {
        if (label->isBeingEdited())
            return {};
        t.text = label->getText();
        if (dynamic_cast<juce::AlertWindow*>(c.getParentComponent()) != nullptr && transparent_text(*label))
        {
            // The alert draws its title and message itself where this label lies for screen readers.
            t.kind = "message";
            t.area = bounds;
            return t.text.trim().isEmpty() ? std::nullopt : std::optional<Drawn_Text>(t);
        }
        if (transparent_text(*label))
            return {};
        auto* parent = c.getParentComponent();
        t.kind = dynamic_cast<juce::ComboBox*>(parent) != nullptr                   ? "combo box"
                 : parent != nullptr && class_name(*parent) == "SelectionComponent" ? "grid cell"
                                                                                    : "label";
        const auto font = label->getLookAndFeel().getLabelFont(*label);
        t.font_height = font.getHeight();
        if (auto* my = dynamic_cast<qvr_gui::MyLabel*>(label); my != nullptr && my->vertical_text)
        {
            // Turned by a quarter: it runs down the label's left edge.
            t.font_height = 0.0f;
            t.area = juce::Rectangle<int>(0, 0, (int)std::ceil(font.getHeight()) + 6,
                                          (int)std::ceil(font.getStringWidthFloat(t.text)) + 2)
                         .getIntersection(bounds);
            return t.text.trim().isEmpty() ? std::nullopt : std::optional<Drawn_Text>(t);
        }
        const auto inside = label->getBorderSize().subtractedFrom(bounds);
        t.area = text_band(inside, label->getJustificationType(), font.getHeight(),
                           font.getStringWidthFloat(t.text));
        auto* my = dynamic_cast<qvr_gui::MyLabel*>(label);
        // A text on one line (a low label or a grid cell) must fit its width at the smallest size.
        const bool one_line = inside.getHeight() < 14 || (float)inside.getHeight() < 2.0f * font.getHeight();
        t.least_width = one_line ? least_width(font, t.text) : 0.0f;
        t.room = my != nullptr && my->whole_width_when_narrow
                     ? juce::jmax(inside.getWidth(), c.getWidth() - 2)
                     : inside.getWidth();
    }
    else if (auto* toggle = dynamic_cast<juce::ToggleButton*>(&c))
    {
        t.kind = "tick box";
        t.text = toggle->getButtonText();
        const float fs = juce::jmin(0.75f * (float)c.getHeight(), 15.0f);
        const int left = (int)(1.1f * fs) + 5;
        t.font_height = fs;
        t.area = bounds.withTrimmedLeft(juce::jmin(left, c.getWidth())).reduced(0, 1);
    }
    else if (auto* button = dynamic_cast<juce::TextButton*>(&c))
    {
        t.kind = "button";
        t.text = button->getButtonText();
        const auto font = button->getLookAndFeel().getTextButtonFont(*button, c.getHeight());
        t.font_height = font.getHeight();
        // Centred, within the button's rim.
        t.area = text_band(bounds.reduced(juce::jmin(3, c.getWidth() / 4), juce::jmin(2, c.getHeight() / 4)),
                           juce::Justification::centred, font.getHeight(),
                           font.getStringWidthFloat(t.text) + 2.0f);
        t.least_width = least_width(font, t.text);
        t.room = c.getWidth() - 2;
    }
    else if (auto* editor = dynamic_cast<juce::TextEditor*>(&c))
    {
        if (!editor->isVisible() || editor->getParentComponent() == nullptr ||
            dynamic_cast<juce::Label*>(editor->getParentComponent()) != nullptr)
            return {};
        t.kind = "text field";
        t.text = editor->getText();
        t.font_height = editor->getFont().getHeight();
        t.area = bounds.reduced(3);
    }
    else if (auto title = accessible_title(c, juce::AccessibilityRole::menuItem); title.isNotEmpty())
    {
        t.kind = "menu item";
        t.text = title;
        t.area = bounds.reduced(1);
    }
    else if (auto row = accessible_title(c, juce::AccessibilityRole::listItem);
             row.isNotEmpty() && !row.matchesWildcard("Row *", false))
    {
        t.kind = "list row";
        t.text = row;
        // A file row draws its icon at the left and, when wide, its size and date at the right.
        const bool file = c.findParentComponentOfClass<juce::FileListComponent>() != nullptr;
        const int right = file && c.getWidth() > 450 ? juce::roundToInt(c.getWidth() * 0.7f) : c.getWidth();
        t.area = juce::Rectangle<int>(file ? 32 : 0, 0, right - (file ? 32 : 0), c.getHeight());
    }
    else
        return {};
    if (t.text.trim().isEmpty())
        return {};
    // A component too small to hold its text still shows it, or shows nothing where it is: its
    // whole face is checked.
    if (t.area.isEmpty())
        t.area = bounds;
    return t.area.isEmpty() ? std::nullopt : std::optional<Drawn_Text>(t);
}
} // namespace

std::vector<Drawn_Text> drawn_texts(juce::Component& root)
{
    std::vector<Drawn_Text> out;
    std::function<void(juce::Component&)> walk = [&](juce::Component& c)
    {
        if (!c.isVisible())
            return;
        if (auto t = text_of(c))
            out.push_back(*t);
        // A combo box draws its text through its label; a text button has no children that draw.
        for (auto* child : c.getChildren())
            walk(*child);
    };
    walk(root);
    return out;
}

juce::String describe_component(juce::Component& c)
{
    juce::String s = class_name(c);
    if (c.getName().isNotEmpty())
        s << " \"" << c.getName() << "\"";
    // The nearest ancestors with names: the section or panel a user finds it in.
    juce::StringArray within;
    for (auto* a = c.getParentComponent(); a != nullptr && within.size() < 3; a = a->getParentComponent())
        if (a->getName().isNotEmpty() && a->getName() != c.getName())
            within.add(a->getName());
    if (!within.isEmpty())
        s << " in " << within.joinIntoString(" < ");
    return s;
}

juce::String Finding::describe() const
{
    return page + ": " + component + " \"" + text + "\": " + problem +
           (picture.existsAsFile() ? " (picture " + picture.getFullPathName() + ")" : juce::String());
}

juce::Rectangle<int> screen_bounds()
{
    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return display->totalArea;
    return {};
}

Legibility_Check::Legibility_Check(const juce::File& folder) : pictures(folder) {}

void Legibility_Check::note(const juce::String& page, juce::Component* component, const juce::String& text,
                            const juce::String& problem)
{
    Finding f{page,
              component != nullptr ? describe_component(*component) : juce::String("the page"),
              text,
              problem,
              {}};
    // A fault of a component that shows on several pages is named once, on the first.
    const auto key = juce::String::toHexString((juce::pointer_sized_int)component) + " " + problem;
    if (noted.contains(key))
        return;
    noted.add(key);
    if (component != nullptr && component->isShowing())
    {
        // The window as the display shows it, the component outlined in red.
        auto* top = component->getTopLevelComponent();
        auto shot = screen_area(top->getScreenBounds());
        if (shot.isValid())
        {
            shot = shot.convertedToFormat(juce::Image::ARGB);
            juce::Graphics g(shot);
            g.setColour(juce::Colours::red);
            g.drawRect(in_window(*component, component->getLocalBounds()).expanded(2), 2);
            pictures.createDirectory();
            const auto name = juce::String(++picture_number).paddedLeft('0', 3) + "_" +
                              juce::File::createLegalFileName(page + " " + text.substring(0, 24))
                                  .replaceCharacter(' ', '_') +
                              ".png";
            f.picture = pictures.getChildFile(name);
            f.picture.deleteFile();
            juce::FileOutputStream out(f.picture);
            juce::PNGImageFormat().writeImageToStream(shot, out);
        }
    }
    found.push_back(f);
}

int Legibility_Check::check_window(juce::Component& window, const juce::String& page)
{
    covered(page);
    auto* top = window.getTopLevelComponent();
    const auto on_screen = top->getScreenBounds();
    const auto screen = screen_bounds();
    if (!screen.contains(on_screen))
        note(page, top, top->getName(),
             "the window " + on_screen.toString() + " reaches past the screen " + screen.toString());
    // The window draws a moment after it changed (a panel opened, the window grew): the picture
    // is taken once two in a row are the same.
    auto shot = screen_area(on_screen);
    tq_product::wait_for(
        [&]
        {
            tq_product::drain();
            auto again = screen_area(top->getScreenBounds());
            const bool same =
                again.getBounds() == shot.getBounds() && tq_legible::differing_share(again, shot, 0) == 0.0;
            shot = again;
            return same;
        },
        "the window of " + page + " drawing the same picture twice in a row", 3000);
    if (!shot.isValid())
    {
        note(page, top, top->getName(), "the window is not on the screen");
        return 0;
    }
    int count = 0;
    for (const auto& t : drawn_texts(window))
    {
        auto& c = *t.component;
        if (!c.isShowing())
            continue;
        const auto visible = visible_part(c);
        if (visible.area.getWidth() < 2 || visible.area.getHeight() < 2)
            continue; // scrolled out of sight or outside every ancestor: not shown
        if (auto* cover = covering(c, t.area.getCentre()))
        {
            // Under a panel or page laid over it, the text is not shown; under another text drawn
            // where it lies, it cannot be read; a component that draws no text where it lies (an
            // empty label that takes clicks, a caption drawn elsewhere in its bounds) leaves it to
            // the pixels.
            const auto over = text_of(*cover);
            if (over && cover->isShowing() && !cover->isParentOf(&c) &&
                in_window(*cover, over->area).intersects(in_window(c, t.area)))
            {
                ++count;
                note(page, &c, t.text,
                     "lies under " + over->kind + " \"" + over->text + "\" (" + describe_component(*cover) +
                         ")");
                continue;
            }
            if (!over && dynamic_cast<juce::Label*>(cover) == nullptr)
                continue;
        }
        ++count;
        const auto whole = in_window(c, c.getLocalBounds());
        if (!top->getLocalBounds().expanded(1).contains(whole))
        {
            // The outermost ancestor that reaches past the window too: where the layout goes wrong.
            juce::String from;
            for (auto* a = c.getParentComponent(); a != nullptr && a != top; a = a->getParentComponent())
                if (const auto b = in_window(*a, a->getLocalBounds());
                    !top->getLocalBounds().expanded(1).contains(b))
                    from = ", as does " + describe_component(*a) + " at " + b.toString();
            note(page, &c, t.text,
                 "reaches past the window's edge: " + whole.toString() + " in " +
                     top->getLocalBounds().toString() + from);
        }
        const auto band = in_window(c, t.area);
        if (visible.cut_by != nullptr &&
            (!visible.area.expanded(1).contains(band) || visible.area.getHeight() < whole.getHeight() - 2))
            note(page, &c, t.text,
                 "cut by " + describe_component(*visible.cut_by) + ": " +
                     juce::String(visible.area.getWidth()) + " x " + juce::String(visible.area.getHeight()) +
                     " of its " + juce::String(whole.getWidth()) + " x " + juce::String(whole.getHeight()) +
                     " show, its text needs " + band.toString());
        if (t.least_width > (float)t.room + 1.0f)
            note(page, &c, t.text,
                 "its text does not fit: it needs " + juce::String(juce::roundToInt(t.least_width)) +
                     " pixels at the smallest size, the " + t.kind + " gives it " + juce::String(t.room));
        if (t.font_height > 0.0f && t.font_height > 1.2f * (float)c.getHeight() + 1.0f)
            note(page, &c, t.text,
                 "its " + juce::String(t.font_height, 1) + "-pixel text does not fit its height of " +
                     juce::String(c.getHeight()));
        // The glyphs against the background around them.
        // A pixel either side for the glyphs' smoothed edges and the rounding of their place.
        const auto glyphs = band.expanded(1).getIntersection(visible.area).getIntersection(shot.getBounds());
        if (glyphs.isEmpty())
            continue;
        const auto around =
            glyphs.expanded(2).getIntersection(visible.area).getIntersection(shot.getBounds());
        const auto background = tq_legible::ink_in(shot, around).background;
        int ink = 0;
        double strongest = 1.0;
        for (int y = glyphs.getY(); y < glyphs.getBottom(); ++y)
            for (int x = glyphs.getX(); x < glyphs.getRight(); ++x)
            {
                const double ratio = contrast_ratio(shot.getPixelAt(x, y), background);
                strongest = juce::jmax(strongest, ratio);
                if (ratio >= 3.0)
                    ++ink;
            }
        if (std::getenv("TQ_LEGIBILITY_DUMP") != nullptr)
            std::cerr << page << " | " << t.kind << " | " << t.text << " | " << describe_component(c)
                      << " | ink " << ink << " bg " << background.toDisplayString(false) << " band "
                      << band.toString() << " font " << t.font_height << "\n";
        // A disabled control is drawn dimmed, as the look-and-feel draws every disabled control: its
        // text must still show.
        const bool dimmed = !c.isEnabled();
        const double wanted = dimmed ? 1.5 : 3.0;
        if (dimmed)
        {
            ink = 0;
            for (int y = glyphs.getY(); y < glyphs.getBottom(); ++y)
                for (int x = glyphs.getX(); x < glyphs.getRight(); ++x)
                    if (contrast_ratio(shot.getPixelAt(x, y), background) >= wanted)
                        ++ink;
        }
        if (ink < glyph_pixels_needed(t.text))
            note(page, &c, t.text,
                 t.kind + (dimmed ? " (disabled, drawn dimmed)" : "") +
                     " cannot be read: " + juce::String(ink) + " pixels at 3:1 or more on the background " +
                     background.toDisplayString(false) + " (strongest " + juce::String(strongest, 2) +
                     ":1, " + juce::String(glyph_pixels_needed(t.text)) + " needed)");
    }
    checked += count;
    return count;
}

void Legibility_Check::check_popup(juce::Component& popup, juce::Component& owner, const juce::String& page,
                                   int reach)
{
    const auto area = popup.getScreenBounds();
    const auto screen = screen_bounds();
    if (!screen.contains(area))
        note(page, &popup, {}, "opens off the screen: " + area.toString() + " on " + screen.toString());
    const auto next_to = owner.getScreenBounds();
    const int gap_x =
        juce::jmax(0, juce::jmax(next_to.getX() - area.getRight(), area.getX() - next_to.getRight()));
    const int gap_y =
        juce::jmax(0, juce::jmax(next_to.getY() - area.getBottom(), area.getY() - next_to.getBottom()));
    if (juce::jmax(gap_x, gap_y) > reach)
        note(page, &popup, {},
             "opens " + juce::String(juce::jmax(gap_x, gap_y)) + " pixels away from its owner " +
                 describe_component(owner) + " at " + next_to.toString() + ": at " + area.toString());
    // A pop-up on the desktop is a window of its own; one laid over its window is in front there.
    check_window(popup, page);
}

juce::Image Legibility_Check::remember(juce::Rectangle<int> area) const
{
    return screen_area(area);
}

void Legibility_Check::expect_page_restored(juce::Component& window, juce::Rectangle<int> area,
                                            const juce::Image& before, const juce::String& page,
                                            const juce::String& popup)
{
    auto* top = window.getTopLevelComponent();
    const auto in_frame = top->getLocalArea(nullptr, area).getIntersection(top->getLocalBounds());
    if (in_frame.isEmpty())
        return;
    const auto screen_part = top->localAreaToGlobal(in_frame);
    double share = 1.0;
    // The program repaints what the pop-up uncovered on its message loop, and the window manager
    // takes a closed chooser's window away in its own time: on a loaded machine that can take
    // seconds. The wait ends as soon as the page shows again.
    tq_product::eventually(
        [&]
        {
            const auto shown = screen_area(screen_part);
            const auto fresh = top->createComponentSnapshot(in_frame, true, 1.0f);
            share = tq_legible::differing_share(shown.convertedToFormat(juce::Image::RGB),
                                                fresh.convertedToFormat(juce::Image::RGB), 24);
            if (share > 0.02 && before.isValid() && before.getBounds().getWidth() == area.getWidth())
            {
                const auto old = before.getClippedImage(in_frame.translated(
                    -top->getLocalArea(nullptr, area).getX(), -top->getLocalArea(nullptr, area).getY()));
                share = juce::jmin(share,
                                   tq_legible::differing_share(shown.convertedToFormat(juce::Image::RGB),
                                                               old.convertedToFormat(juce::Image::RGB), 24));
            }
            return share <= 0.02;
        },
        5000);
    if (share > 0.02)
        note(page, top, popup,
             "after the pop-up closed, " + juce::String(juce::roundToInt(share * 100.0)) + "% of the area " +
                 area.toString() + " it covered still differs from the page");
}

namespace
{
/** The pixels whose colour changed by 3:1 or more between two pictures of one face. */
int changed_pixels(const juce::Image& one, const juce::Image& other)
{
    if (!one.isValid() || !other.isValid() || one.getBounds() != other.getBounds())
        return 0;
    int n = 0;
    for (int y = 0; y < one.getHeight(); ++y)
        for (int x = 0; x < one.getWidth(); ++x)
            if (contrast_ratio(one.getPixelAt(x, y), other.getPixelAt(x, y)) >= 3.0)
                ++n;
    return n;
}

/** What makes two toggles look alike: their kind, size, state and colours. */
juce::String look_of(juce::Button& b)
{
    juce::String key = class_name(b) + " " + juce::String(b.getWidth()) + "x" + juce::String(b.getHeight()) +
                       (b.getToggleState() ? " on" : " off");
    for (const int id : {(int)juce::TextButton::buttonColourId, (int)juce::TextButton::buttonOnColourId,
                         (int)juce::TextButton::textColourOffId, (int)juce::TextButton::textColourOnId,
                         (int)juce::ToggleButton::tickColourId, (int)juce::ToggleButton::textColourId})
        key << " " << b.findColour(id).toString();
    for (const auto& property : {"style", "own_colour", "in_use"})
        key << " " << b.getProperties()[property].toString();
    return key;
}
} // namespace

void Legibility_Check::check_toggles(juce::Component& root, const juce::String& page,
                                     const std::function<void(juce::Component&)>& press,
                                     const std::function<void()>& answer, juce::StringArray& looks_seen,
                                     const std::function<bool(juce::Button&)>& leaves_page)
{
    juce::Array<juce::Component::SafePointer<juce::Button>> toggles;
    std::function<void(juce::Component&)> walk = [&](juce::Component& c)
    {
        if (!c.isVisible())
            return;
        if (auto* b = dynamic_cast<juce::Button*>(&c);
            b != nullptr && b->isShowing() && b->isEnabled() &&
            (dynamic_cast<juce::ToggleButton*>(b) != nullptr ||
             (b->getClickingTogglesState() && b->getRadioGroupId() == 0)) &&
            !leaves_page(*b))
            toggles.add(b);
        for (auto* child : c.getChildren())
            walk(*child);
    };
    walk(root);
    auto* top = root.getTopLevelComponent();
    auto away = [top]
    {
        // The pointer rests on the window's title bar.
        const auto rest = top->localPointToGlobal(juce::Point<int>(top->getWidth() / 2, 4));
        juce::Desktop::setMousePosition(rest);
        if (auto* peer = top->getPeer())
            peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse,
                                   peer->globalToLocal(rest.toFloat()), {}, 0.0f, 0.0f,
                                   juce::Time::currentTimeMillis());
        tq_product::drain();
    };
    constexpr int needed = 8;
    for (auto& button : toggles)
    {
        if (button == nullptr || !button->isShowing() || !button->isEnabled() ||
            covering(*button) != nullptr || visible_part(*button).area.getHeight() < 4)
            continue;
        const auto look = look_of(*button);
        if (looks_seen.contains(look))
            continue;
        looks_seen.add(look);
        if (std::getenv("TQ_LEGIBILITY_DUMP") != nullptr)
            std::cerr << "toggle " << describe_component(*button) << " " << button->getButtonText() << " | "
                      << look << "\n";
        const auto text = button->getButtonText();
        auto face = [&] { return screen_area(button->getScreenBounds()); };
        const bool was = button->getToggleState();
        // A click turns it; the face follows a moment later (or never: then the faces look alike).
        auto turn = [&](const juce::Image& before)
        {
            const bool state = button->getToggleState();
            press(*button);
            tq_test::pump_messages_until(
                [&] {
                    return button == nullptr || button->getToggleState() != state ||
                           tq_test::modal_alert() != nullptr;
                },
                1000);
            answer();
            if (button == nullptr)
                return juce::Image();
            juce::Image now = face();
            tq_test::pump_messages_until(
                [&]
                {
                    now = face();
                    return changed_pixels(now, before) >= needed;
                },
                500);
            return now;
        };
        away();
        const auto off_away = face();
        const auto on_over = turn(off_away);
        if (button == nullptr || !button->isShowing() || button->getToggleState() == was)
            continue; // the click did something else than turn it (it asked first, or went)
        away();
        const auto on_away = face();
        const auto off_over = turn(on_over);
        if (button == nullptr)
            continue;
        ++toggles_checked;
        if (button->getToggleState() != was)
        {
            note(page, button, text, "a second click did not turn it back");
            continue;
        }
        const int over = changed_pixels(on_over, off_over), at_rest = changed_pixels(on_away, off_away);
        if (std::getenv("TQ_LEGIBILITY_DUMP") != nullptr)
            std::cerr << "  over " << over << " rest " << at_rest << "\n";
        if (over < needed)
            note(page, button, text,
                 "looks alike on and off under the pointer: " + juce::String(over) +
                     " pixels differ by 3:1 or more");
        if (at_rest < needed)
            note(page, button, text,
                 "looks alike on and off: " + juce::String(at_rest) + " pixels differ by 3:1 or more");
    }
}

} // namespace tq_legibility
