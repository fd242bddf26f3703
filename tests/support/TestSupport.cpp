/*
 * Gives tests a private data folder, control over the message queue, checks on what is shown, and
 * scripted web replies. The waiting functions share one mechanism: they take messages off the
 * system queue one at a time on the calling thread and look at the clock between them, so a single
 * slow handler can overrun a timeout. Web requests are noted and answered from memory by a client
 * and the stream it creates. The printers at the end turn enum values into readable text for
 * failed checks.
 */
#include "TestSupport.h"

#include "platform/Folders.h"
#include "core/PropertyStore.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace juce
{
// With true it returns at once, and false then means that no message was waiting; the loops below
// rely on that to tell when the queue is empty.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace tq_test
{

TempDataRoot::TempDataRoot()
{
    // Test processes run in parallel: a name of this process alone, so that no other test
    // picks the same folder (and deletes it when it ends).
    const auto name = "tq_test_" + juce::String((juce::int64) getpid()) + "_"
                      + juce::String::toHexString(juce::Random::getSystemRandom().nextInt64()) + "_";
    const auto root = juce::SystemStats::getEnvironmentVariable("TQ_TEST_TEMP", {});
    const auto temp = root.isNotEmpty() ? juce::File(root) : juce::File::getSpecialLocation(juce::File::tempDirectory);
    // The name is used as it stands when free; otherwise JUCE adds a number to it.
    dir = temp.getNonexistentChildFile(name, "", false);
    dir.createDirectory();
    qvr_platform::Folders::set_data_root(dir);
}

TempDataRoot::~TempDataRoot()
{
    // The data root is reset before the folder goes, so that no path is resolved into a folder
    // being deleted.
    qvr_platform::Folders::set_data_root({});
    dir.deleteRecursively();
}

juce::File unique_temp_folder(const juce::String& prefix)
{
    return juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile(prefix + juce::Uuid().toString());
}

void preset_user_properties(const juce::StringPairArray& values, const juce::String& app_name)
{
    qvr_app::PropertyStore store;
    auto options = store.get_options();
    options.applicationName = app_name;
    options.filenameSuffix = ".properties";
    store.set_options(options);
    // Without a settings file the values are dropped silently.
    if (auto* file = store.get_user_settings())
    {
        for (const auto& key : values.getAllKeys())
            file->setValue(key, values[key]);
        // Written out and closed here, so that an instance started next reads these values from
        // the file.
        file->saveIfNeeded();
    }
    store.close_files();
}

// `done` is asked before each message, so a condition that already holds returns true without
// dispatching anything.
bool pump_messages_until(const std::function<bool()>& done, int timeout_ms)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeout_ms;
    while (!done())
    {
        // One last look after the deadline: the message just handled may have made it true.
        if (juce::Time::getMillisecondCounter() > end)
            return done();
        // The short sleep on an empty queue keeps the wait from spinning and gives other threads
        // time to post.
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
    }
    return true;
}

bool wait_until(const std::function<bool()>& done, const juce::String& what, int timeout_ms)
{
    if (pump_messages_until(done, timeout_ms))
        return true;
    // ADD_FAILURE does not end the test, so a caller that cannot go on must check the answer.
    ADD_FAILURE() << what << " did not happen within " << timeout_ms << " ms";
    return false;
}

void pump_messages(int ms)
{
    // The condition never holds, so this runs for the full time even when the queue is empty.
    pump_messages_until([] { return false; }, ms);
}

bool drain_messages(int timeout_ms)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)timeout_ms;
    // The clock is read only after a message was handled: an empty queue gives true whatever the
    // time.
    while (juce::dispatchNextMessageOnSystemQueue(true))
        if (juce::Time::getMillisecondCounter() > end)
            return false;
    return true;
}

bool settle()
{
    if (drain_messages())
        return true;
    ADD_FAILURE() << "posted messages kept coming: the message queue never ran empty";
    return false;
}

// One message is handled per delivery, so `deliver` must bear being called with nothing new to
// bring. If the first delivery posts two messages and nothing follows, rounds one and two handle
// them and round three delivers, finds none and returns true.
bool settle_exchange(const std::function<void()>& deliver, int timeout_ms)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)timeout_ms;
    for (;;)
    {
        deliver();
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            return true;
        if (juce::Time::getMillisecondCounter() > end)
        {
            ADD_FAILURE() << "the exchange with the simulated device never came to rest";
            return false;
        }
    }
}

// Xlib's default handler ends the process; this one returns and lets it go on. The library is
// looked up at run time and its types are written as void pointers, so no Xlib header is needed
// here. Where the library or symbol is not found, nothing changes.
void ignore_x_errors()
{
    using Handler = int (*)(void*, void*);
    using SetHandler = Handler (*)(Handler);
    if (auto* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL))
        if (auto set = reinterpret_cast<SetHandler>(dlsym(x11, "XSetErrorHandler")))
            set([](void*, void*) { return 0; });
}

juce::String to_hex(const std::vector<juce::uint8>& bytes)
{
    return juce::String::toHexString(bytes.data(), (int)bytes.size(), 1).toUpperCase();
}

bool shown_within(juce::Component& top, juce::Component* c)
{
    // isParentOf() is false for `top` itself, so asking about `top` answers false.
    if (c == nullptr || c->getBounds().isEmpty() || !top.isParentOf(c))
        return false;
    auto area = top.getLocalArea(c, c->getLocalBounds());
    const auto whole = area;
    // Starts at `c`, so its own visible flag counts, and stops before `top`, whose flag is not
    // asked. Each step cuts `area` down to what that component lets through, while `whole` keeps
    // the full size.
    for (auto* a = c; a != &top; a = a->getParentComponent())
    {
        if (!a->isVisible())
            return false;
        area = area.getIntersection(top.getLocalArea(a, a->getLocalBounds()));
    }
    area = area.getIntersection(top.getLocalBounds());
    // Doubling avoids a division: of a 100 by 40 component, 50 columns left give 4000 >= 4000,
    // shown; 49 give 3920, not shown. The 64-bit products cannot overflow for real sizes.
    return (juce::int64)area.getWidth() * area.getHeight() * 2 >=
           (juce::int64)whole.getWidth() * whole.getHeight();
}

juce::AlertWindow* modal_alert()
{
    auto* manager = juce::ModalComponentManager::getInstance();
    // JUCE counts modal components from the front, so the frontmost alert is found first.
    for (int i = 0; i < manager->getNumModalComponents(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*>(manager->getModalComponent(i)))
            return alert;
    return nullptr;
}

namespace
{
// Serves one prepared response from memory; `position` is the number of body bytes already read.
class Scripted_Stream : public qvr_platform::HttpStream
{
public:
    explicit Scripted_Stream(qvr_platform::HttpResponse r) : response(std::move(r)) {}
    bool connect() override { return response.status != 0; }
    int get_status() const override { return response.status; }
    // Counted in UTF-8 bytes, as read() hands them out, not in characters.
    juce::int64 get_total_length() override { return (juce::int64)response.body.getNumBytesAsUTF8(); }
    int read(void* buffer, int max_bytes) override
    {
        const auto* bytes = response.body.toRawUTF8();
        const int left = (int)response.body.getNumBytesAsUTF8() - position;
        // Clamps the request to what is left: a 10-byte body read 4 bytes at a time gives 4, 4, 2
        // and then 0, the end.
        const int n = juce::jlimit(0, juce::jmax(0, left), max_bytes);
        std::memcpy(buffer, bytes + position, (size_t)n);
        position += n;
        return n;
    }
    void cancel() override {}

private:
    qvr_platform::HttpResponse response;
    int position = 0;
};
} // namespace

// The address is noted even when no script is set. The script is copied under the lock but called
// outside it, because the mutex is not recursive and a script that calls requested() would
// otherwise deadlock.
std::unique_ptr<qvr_platform::HttpStream> Scripted_Http_Client::create(const qvr_platform::HttpRequest& request)
{
    std::function<qvr_platform::HttpResponse(const qvr_platform::HttpRequest&)> script;
    {
        std::lock_guard<std::mutex> lock(mutex);
        urls.add(request.url.toString(true));
        script = reply;
    }
    return std::make_unique<Scripted_Stream>(script ? script(request) : qvr_platform::HttpResponse{});
}

juce::StringArray Scripted_Http_Client::requested() const
{
    // The lock lasts until the returned copy is made, so a request on another thread cannot change
    // the list meanwhile.
    std::lock_guard<std::mutex> lock(mutex);
    return urls;
}

} // namespace tq_test

namespace qvr_gui
{
// GoogleTest finds this by argument-dependent lookup, so it must stay in the enum's own namespace.
void PrintTo(View view, std::ostream* out)
{
    // Kept for a value that matches no case, which still prints its number, such as "? (99)".
    const char* name = "?";
    switch (view)
    {
    case View::synth:
        name = "synth";
        break;
    case View::perform:
        name = "perform";
        break;
    case View::seq_full_screen:
        name = "seq_full_screen";
        break;
    case View::settings:
        name = "settings";
        break;
    case View::keyboard:
        name = "keyboard";
        break;
    case View::drum_pads:
        name = "drum_pads";
        break;
    case View::mod:
        name = "mod";
        break;
    case View::macro:
        name = "macro";
        break;
    case View::dozara:
        name = "dozara";
        break;
    case View::vmod:
        name = "vmod";
        break;
    case View::user_layout:
        name = "user_layout";
        break;
    case View::pattern_seq:
        name = "pattern_seq";
        break;
    case View::motion:
        name = "motion";
        break;
    case View::tuning:
        name = "tuning";
        break;
    case View::seq:
        name = "seq";
        break;
    case View::motion_and_seq:
        name = "motion_and_seq";
        break;
    case View::midi_monitor:
        name = "midi_monitor";
        break;
    case View::back:
        name = "back";
        break;
    case View::organiser:
        name = "organiser";
        break;
    }
    *out << name << " (" << static_cast<int>(view) << ")";
}

// A new mode needs a case here, or failed checks show it as "?" with its number.
void PrintTo(Side_Mode mode, std::ostream* out)
{
    const char* name = "?";
    switch (mode)
    {
    case Side_Mode::unchosen:
        name = "unchosen";
        break;
    case Side_Mode::hide:
        name = "hide";
        break;
    case Side_Mode::settings:
        name = "settings";
        break;
    case Side_Mode::xy:
        name = "xy";
        break;
    case Side_Mode::perform_controls:
        name = "perform_controls";
        break;
    case Side_Mode::xy_and_perform:
        name = "xy_and_perform";
        break;
    case Side_Mode::randomise:
        name = "randomise";
        break;
    case Side_Mode::morph:
        name = "morph";
        break;
    case Side_Mode::randomise_and_morph:
        name = "randomise_and_morph";
        break;
    case Side_Mode::motion:
        name = "motion";
        break;
    case Side_Mode::seq:
        name = "seq";
        break;
    case Side_Mode::favourites:
        name = "favourites";
        break;
    case Side_Mode::browse:
        name = "browse";
        break;
    case Side_Mode::midi_monitor:
        name = "midi_monitor";
        break;
    }
    *out << name << " (" << static_cast<int>(mode) << ")";
}
} // namespace qvr_gui
