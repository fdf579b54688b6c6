// The system's looping audio device in the browser: a Web Audio script processor whose callback,
// on the page's one thread, runs the engine's writer and then copies from the ring, in steps
// short enough that the writer finds each block due before the device reaches it.
#include "audio_ring.h"
#include "platform.h"

#include <emscripten.h>

#include <algorithm>

namespace platform {

namespace {

constexpr int stepFrames = 512;

DeviceRing webRing;
void (*webWriter)() = nullptr;
bool webOpen = false;
int16_t webStep[2 * stepFrames];

// The processor asks for 4096 frames (93 ms at 44100 Hz) at a time: a longer buffer than the
// desktop's, so that a frame the page spends loading a segment does not starve it. The context
// the page made while its data came in (Module.audioContext) is adopted when its rate is right:
// making one holds the page's thread for a few hundred milliseconds.
EM_JS(int, webAudioStart, (int rate, int16_t* step, int stepFrames), {
    var context = Module.audioContext;
    Module.audioContext = null;
    if (context && context.sampleRate != rate) {
        context.close();
        context = null;
    }
    if (!context) {
        var Context = globalThis.AudioContext || globalThis.webkitAudioContext;
        if (!Context)
            return 0;
        try {
            context = new Context({sampleRate : rate});
        } catch (e) {
            return 0;
        }
    }
    var node = context.createScriptProcessor(4096, 0, 2);
    node.onaudioprocess = function(event) {
        var left = event.outputBuffer.getChannelData(0);
        var right = event.outputBuffer.getChannelData(1);
        for (var done = 0; done < left.length;) {
            var n = Math.min(left.length - done, stepFrames);
            _webAudioStep(n);
            var pcm = HEAP16.subarray(step >> 1, (step >> 1) + 2 * n);
            for (var i = 0; i < n; ++i) {
                left[done + i] = pcm[2 * i] / 32768;
                right[done + i] = pcm[2 * i + 1] / 32768;
            }
            if (Module.webAudioTap)
                Module.webAudioTap(pcm);
            done += n;
        }
    };
    node.connect(context.destination);
    if (context.state == 'suspended')
        context.resume();
    Module.webAudio = {context : context, node : node};
    return 1;
});

EM_JS(void, webAudioStop, (), {
    var audio = Module.webAudio;
    if (!audio)
        return;
    audio.node.onaudioprocess = null;
    audio.node.disconnect();
    audio.context.close();
    Module.webAudio = null;
});

bool webAudioOpen(int rate, const int16_t* ring, uint32_t ringBytes) {
    if (webOpen || ring == nullptr || ringBytes < 4)
        return false;
    ringStart(webRing, ring, ringBytes);
    if (!webAudioStart(rate, webStep, stepFrames)) {
        ringStart(webRing, nullptr, 0);
        return false;
    }
    webOpen = true;
    return true;
}

uint64_t webAudioBytesPlayed() {
    return webRing.played.load(std::memory_order_acquire);
}

void webAudioClose() {
    if (!webOpen)
        return;
    webAudioStop();
    webOpen = false;
    webWriter = nullptr;
    ringStart(webRing, nullptr, 0);
}

void webAudioAdoptWriter(void (*writer)()) {
    webWriter = writer;
}

// The processor copies one step at a time, and the writer runs before each.
uint32_t webAudioReadAheadFrames() {
    return stepFrames;
}

} // namespace

const AudioDevice webAudioDevice{webAudioOpen, webAudioBytesPlayed, webAudioClose,
                                 webAudioReadAheadFrames, webAudioAdoptWriter};
const AudioDevice& systemAudioDevice = webAudioDevice;

} // namespace platform

// Called by the processor, by its C name (so outside the namespace): what is due is mixed first,
// then frames (at most stepFrames) leave the ring for webStep.
extern "C" EMSCRIPTEN_KEEPALIVE void webAudioStep(int frames) {
    using namespace platform;
    frames = std::clamp(frames, 0, stepFrames);
    if (webWriter)
        webWriter();
    ringRead(webRing, reinterpret_cast<uint8_t*>(webStep), uint32_t(frames) * 4);
}
