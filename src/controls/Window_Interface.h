#pragma once

namespace qvr_app
{
class AudioApp_Interface;
}

namespace qvr_gui
{
class MyLabel;
class UIComponent_Base;

/** A component that knows the application: the main window and every page. Controls and pages
    find the application by walking up their parents to the first one. The main window is both a
    page and the window, so the interface is a virtual base wherever it is inherited. */
class AppLink_Interface
{
public:
    virtual ~AppLink_Interface() = default;
    /** The application, or null while the component has none. */
    virtual qvr_app::AudioApp_Interface* find_app() = 0;
};

/** The main window as the pages see it: the registry of live pages and of the randomise labels.
    Implemented by the main window; message thread only. */
class Window_Interface : public virtual AppLink_Interface
{
public:
    /** Registers a live page built with an application link. */
    virtual void add_page(UIComponent_Base* page) = 0;
    /** Removes a page from the registry (it is going). */
    virtual void remove_page(UIComponent_Base* page) = 0;
    /** Registers a randomise label of a page. */
    virtual void add_rand_label(MyLabel* label) = 0;
};

} // namespace qvr_gui
