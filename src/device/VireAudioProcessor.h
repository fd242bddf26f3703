#pragma once

#include "shell/AudioProcessor_Base.h"

namespace qvr_tq::Vire
{

/** The edition's processor: it chooses the bus layout, the application state and the
    application object. */
class AudioProcessor : public qvr_audio_app::AudioProcessor_Base
{
public:
    explicit AudioProcessor(EditorFactory editor_factory = nullptr);
    ~AudioProcessor() override = default;
};

} // namespace qvr_tq::Vire
