/*
 * Loads a VST3 bundle's shared library, creates its component and controller through the factory,
 * connects the two and copies the controller's parameter list. The constructor does this in one
 * pass and stops at the first failure with a text in load_error; pointers it has not reached stay
 * null. The destructor relies on those nulls to undo just what was set up, ending with the library
 * itself. The parameter list is a copy, while text_of asks the live controller on each call.
 */
#include "Vst3Controller.h"

#include <juce_audio_processors/juce_audio_processors.h>

// Limits the JUCE header to the SDK's declarations; without it the SDK's source files would be
// compiled into this unit too.
#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>
#undef JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY

#include <dlfcn.h>

namespace tq_test
{
namespace
{
std::string utf8_of(const Steinberg::Vst::String128 text)
{
    return juce::String(
               juce::CharPointer_UTF16(reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(text)))
        .toStdString();
}

/** The library of a bundle on Linux: Contents/<architecture>-linux/<name>.so. */
std::string library_of(const std::string& bundle_path)
{
    const juce::File bundle(bundle_path);
    // The library carries the bundle's name without its extension: /tmp/Foo.vst3 gives
    // /tmp/Foo.vst3/Contents/x86_64-linux/Foo.so.
    return bundle.getChildFile("Contents/x86_64-linux")
        .getChildFile(bundle.getFileNameWithoutExtension() + ".so")
        .getFullPathName()
        .toStdString();
}
} // namespace

// Each pointer that is not null holds one reference, which the destructor gives back.
struct Vst3Controller::Objects
{
    Steinberg::IPluginFactory* factory = nullptr;
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::Vst::IConnectionPoint* component_point = nullptr;
    Steinberg::Vst::IConnectionPoint* controller_point = nullptr;
};

Vst3Controller::Vst3Controller(const std::string& bundle_path) : objects(new Objects)
{
    using namespace Steinberg;
    // RTLD_NOW makes an unresolved symbol fail here, with a message, instead of at a later call.
    library = dlopen(library_of(bundle_path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        load_error = dlerror();
        return;
    }
    using Entry = bool (*)(void*);
    using GetFactory = IPluginFactory* (*)();
    auto* entry = reinterpret_cast<Entry>(dlsym(library, "ModuleEntry"));
    auto* get_factory = reinterpret_cast<GetFactory>(dlsym(library, "GetPluginFactory"));
    // The module entry runs only once both symbols are found, and it must succeed before the
    // factory is asked for.
    if (entry == nullptr || get_factory == nullptr || !entry(library))
    {
        load_error = "no VST3 entry points";
        return;
    }
    auto& o = *objects;
    o.factory = get_factory();
    if (o.factory == nullptr)
    {
        load_error = "no factory";
        return;
    }
    TUID component_class{}, controller_class{};
    bool found_component = false, found_controller = false;
    for (int32 i = 0; i < o.factory->countClasses(); ++i)
    {
        PClassInfo info;
        if (o.factory->getClassInfo(i, &info) != kResultOk)
            continue;
        // The comma expression copies the class ID and then yields true. If a category occurs
        // twice, the last class wins.
        if (std::strcmp(info.category, kVstAudioEffectClass) == 0)
            found_component = (std::memcpy(component_class, info.cid, sizeof(TUID)), true);
        else if (std::strcmp(info.category, kVstComponentControllerClass) == 0)
            found_controller = (std::memcpy(controller_class, info.cid, sizeof(TUID)), true);
    }
    if (!found_component || !found_controller)
    {
        load_error = "the factory has no component or no controller";
        return;
    }
    if (o.factory->createInstance(component_class, Vst::IComponent::iid, (void**)&o.component) != kResultOk ||
        o.factory->createInstance(controller_class, Vst::IEditController::iid, (void**)&o.controller) !=
            kResultOk)
    {
        load_error = "the factory made no component or no controller";
        return;
    }
    o.component->initialize(nullptr);
    o.controller->initialize(nullptr);
    // Connected directly, as a host that keeps both in its process does.
    o.component->queryInterface(Vst::IConnectionPoint::iid, (void**)&o.component_point);
    // A successful queryInterface adds a reference of its own, so the points are released
    // separately from the objects they came from.
    o.controller->queryInterface(Vst::IConnectionPoint::iid, (void**)&o.controller_point);
    if (o.component_point == nullptr || o.controller_point == nullptr)
    {
        load_error = "the component and the controller cannot be connected";
        return;
    }
    o.component_point->connect(o.controller_point);
    o.controller_point->connect(o.component_point);

    for (int32 i = 0; i < o.controller->getParameterCount(); ++i)
    {
        Vst::ParameterInfo info{};
        if (o.controller->getParameterInfo(i, info) != kResultOk)
            continue;
        // Parameters that give no information are skipped, so a position in params can differ from
        // the controller's index; the id is what identifies a parameter.
        params.push_back({(unsigned)info.id, utf8_of(info.title), (int)info.stepCount, (int)info.flags});
    }
}

Vst3Controller::~Vst3Controller()
{
    auto& o = *objects;
    // Both points are set exactly when the constructor went on to connect them.
    if (o.component_point != nullptr && o.controller_point != nullptr)
    {
        o.component_point->disconnect(o.controller_point);
        o.controller_point->disconnect(o.component_point);
    }
    for (Steinberg::FUnknown* point :
         {(Steinberg::FUnknown*)o.component_point, (Steinberg::FUnknown*)o.controller_point})
        if (point != nullptr)
            point->release();
    if (o.controller != nullptr)
    {
        o.controller->terminate();
        o.controller->release();
    }
    if (o.component != nullptr)
    {
        o.component->terminate();
        o.component->release();
    }
    if (o.factory != nullptr)
        o.factory->release();
    delete objects;
    // Unloaded last, because the code behind the release calls above lives in the library.
    if (library != nullptr)
    {
        if (auto* exit = reinterpret_cast<bool (*)()>(dlsym(library, "ModuleExit")))
            exit();
        dlclose(library);
    }
}

std::string Vst3Controller::text_of(unsigned id, double normalised) const
{
    Steinberg::Vst::String128 text{};
    // The controller is null when loading failed early; that case gives an empty text too.
    if (objects->controller == nullptr ||
        objects->controller->getParamStringByValue(id, normalised, text) != Steinberg::kResultOk)
        return {};
    return utf8_of(text);
}

} // namespace tq_test
