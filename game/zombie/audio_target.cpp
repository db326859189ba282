/*
 * Sends out a noise pulse as a child object with a trigger sphere. EnableAudioTarget builds the
 * pulse, plays the clip at the emitter and hands the sphere to shrink, which runs over later
 * frames and finally turns that same object into a destination. With enableAtStart set, the first
 * pulse comes half a second after onStart; later calls add further pulses.
 */
#include "game/zombie/audio_target.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/reflect/registry.h"
#include "game/zombie/zombie_locomotion.h"

namespace {
constexpr int kAwarenessTriggerLayer = 13;
constexpr float kPulseSeconds = 0.3f;
}  // namespace

void AudioTarget::onStart() { startRoutine(startLater()); }

ob::Routine AudioTarget::startLater() {
    co_await ob::seconds(0.5f);
    if (enableAtStart) EnableAudioTarget();
}

void AudioTarget::EnableAudioTarget() {
    ob::GameObject& pulse = ob::Engine::current().createObject("AwarenessTrigger", &transform());
    pulse.transform().setLocalPosition(glm::vec3(0.0f));
    pulse.setTag("AwarenessTrigger");
    pulse.setLayer(kAwarenessTriggerLayer);
    auto& sphere = pulse.addComponent<ob::SphereCollider>();
    sphere.isTrigger = true;
    sphere.radius = AudioRange;
    if (clipToPlay) ob::AudioSource::playClipAtPoint(clipToPlay.get(), transform().position());
    startRoutine(shrink(ob::Ref<ob::SphereCollider>(sphere)));
}

ob::Routine AudioTarget::shrink(ob::Ref<ob::SphereCollider> sphere) {
    float elapsed = 0.0f;
    while (elapsed < kPulseSeconds) {
        // The factor compounds from frame to frame: it is 1 on the first pass and 0.5 at 0.15 s,
        // applied to the radius already reduced. The sphere is looked up again after each wait
        // because it may be destroyed meanwhile.
        if (ob::SphereCollider* s = sphere.get()) s->radius *= 1.0f - elapsed / kPulseSeconds;
        elapsed += ob::gameTime().deltaTime;
        co_await ob::nextFrame();
    }
    if (ob::SphereCollider* s = sphere.get()) {
        ob::GameObject& go = s->gameObject();
        go.setName("Destination");
        go.setTag("Destination");
        go.setLayer(kDestinationLayer);
    }
}

void AudioTarget::registerType() {
    ob::registerComponent<AudioTarget>("AudioTarget")
        .field("enableAtStart", &AudioTarget::enableAtStart)
        .field("clipToPlay", &AudioTarget::clipToPlay)
        .field("AudioRange", &AudioTarget::AudioRange)
        .operation("EnableAudioTarget", &AudioTarget::EnableAudioTarget);
}
