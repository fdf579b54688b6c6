// Volume and panning envelopes: 16.16 values walked one tick at a time between the
// instrument's points, with sustain and loop.
#include "song.h"

namespace {

// One envelope's state in a channel and its definition in the instrument.
struct EnvelopeView {
    int32_t& tick;
    int32_t& point;
    int32_t& value;
    int32_t& output;
    int32_t& step;
    bool& done;
    const std::array<EnvelopePoint, envelopeMaxPoints>& points;
    int32_t count;
    int32_t sustain;
    int32_t loopStart;
    int32_t loopEnd;
    uint8_t type;
    uint8_t flag;
};

EnvelopeView envelopeView(TrackChannel* channel, const Instrument* instrument, EnvelopeKind kind) {
    if (kind == volumeEnvelopeKind) {
        return {channel->volumeEnvelopeTick,
                channel->volumeEnvelopePoint,
                channel->volumeEnvelopeValue,
                channel->volumeEnvelopeOutput,
                channel->volumeEnvelopeStep,
                channel->volumeEnvelopeDone,
                instrument->volumeEnvelope,
                instrument->volumePointCount,
                instrument->volumeSustain,
                instrument->volumeLoopStart,
                instrument->volumeLoopEnd,
                instrument->volumeType,
                trackVolume};
    }
    return {channel->panningEnvelopeTick,
            channel->panningEnvelopePoint,
            channel->panningEnvelopeValue,
            channel->panningEnvelopeOutput,
            channel->panningEnvelopeStep,
            channel->panningEnvelopeDone,
            instrument->panningEnvelope,
            instrument->panningPointCount,
            instrument->panningSustain,
            instrument->panningLoopStart,
            instrument->panningLoopEnd,
            instrument->panningType,
            trackPanning};
}

int32_t segmentStep(const EnvelopeView& e, int32_t j) {
    int32_t dx = e.points[j + 1].x - e.points[j].x;
    if (dx == 0) {
        return 0;
    }
    return (e.points[j + 1].y - e.points[j].y) * 65536 / dx;
}

} // namespace

void stepEnvelope(TrackChannel* channel, const Instrument* instrument, EnvelopeKind kind) {
    EnvelopeView e = envelopeView(channel, instrument, kind);
    channel->flags |= e.flag;
    int32_t count = e.count > envelopeMaxPoints ? envelopeMaxPoints : e.count;
    if (e.point < 0 || e.point >= count) {
        e.output = e.value >> 16;
        e.tick += 1;
        return;
    }
    // Points whose x does not grow are taken as reached, so the walk never runs away.
    if (e.tick < e.points[e.point].x) {
        e.value += e.step;
        e.output = e.value >> 16;
        e.tick += 1;
        return;
    }
    if ((e.type & envelopeLoop) && e.point == e.loopEnd && e.loopStart < count) {
        e.point = e.loopStart;
        e.tick = e.points[e.point].x;
    }
    if (e.point >= count - 1) {
        e.output = e.points[e.point].y;
        e.done = true;
        return;
    }
    if ((e.type & envelopeSustain) && e.point == e.sustain && !channel->keyOff) {
        e.output = e.points[e.point].y;
        return;
    }
    e.step = segmentStep(e, e.point);
    e.value = e.points[e.point].y * 65536;
    e.point += 1;
    e.output = e.value >> 16;
    e.tick += 1;
}

void setEnvelopePosition(TrackChannel* channel, const Instrument* instrument, int32_t position) {
    EnvelopeView e = envelopeView(channel, instrument, volumeEnvelopeKind);
    int32_t count = e.count > envelopeMaxPoints ? envelopeMaxPoints : e.count;
    if (count < 1) {
        return;
    }
    int32_t j = 0;
    while (j < count - 1 && position > e.points[j + 1].x) {
        ++j;
    }
    if (j >= count - 1) {
        e.output = e.points[count - 1].y;
        e.done = true;
        return;
    }
    e.done = false;
    e.tick = position;
    e.step = segmentStep(e, j);
    e.value = e.points[j].y * 65536 + (position - e.points[j].x) * e.step;
    e.point = j + 1;
    e.output = e.value >> 16;
}
