// Volume and panning envelopes: 16.16 values walked one tick at a time between the
// instrument's points, with sustain and loop.
#include "song.h"

namespace music {

namespace {

int32_t pointCount(const Envelope& envelope) {
    return envelope.pointCount > envelopeMaxPoints ? envelopeMaxPoints : envelope.pointCount;
}

// 16.16 change per tick from point j to point j + 1.
int32_t envelopeSlope(const Envelope& envelope, int32_t j) {
    const auto& p = envelope.points;
    int32_t dx = p[j + 1].x - p[j].x;
    if (dx == 0) {
        return 0;
    }
    return (p[j + 1].y - p[j].y) * 65536 / dx;
}

} // namespace

void stepEnvelope(EnvelopeState& e, const Envelope& envelope, bool keyOff) {
    int32_t count = pointCount(envelope);
    const auto& points = envelope.points;
    if (e.point < 0 || e.point >= count) {
        e.output = e.value >> 16;
        e.tick += 1;
        return;
    }
    // Points whose x does not grow are taken as reached, so the walk never runs away.
    if (e.tick < points[e.point].x) {
        e.value += e.step;
        e.output = e.value >> 16;
        e.tick += 1;
        return;
    }
    if ((envelope.type & envelopeLoop) && e.point == envelope.loopEnd &&
        envelope.loopStart < count) {
        e.point = envelope.loopStart;
        e.tick = points[e.point].x;
    }
    if (e.point >= count - 1) {
        e.output = points[e.point].y;
        e.done = true;
        return;
    }
    if ((envelope.type & envelopeSustain) && e.point == envelope.sustain && !keyOff) {
        e.output = points[e.point].y;
        return;
    }
    e.step = envelopeSlope(envelope, e.point);
    e.value = points[e.point].y * 65536;
    e.point += 1;
    e.output = e.value >> 16;
    e.tick += 1;
}

void setEnvelopePosition(EnvelopeState& e, const Envelope& envelope, int32_t position) {
    int32_t count = pointCount(envelope);
    const auto& points = envelope.points;
    if (count < 1) {
        return;
    }
    int32_t j = 0;
    while (j < count - 1 && position > points[j + 1].x) {
        ++j;
    }
    if (j >= count - 1) {
        e.output = points[count - 1].y;
        e.done = true;
        return;
    }
    e.done = false;
    e.tick = position;
    e.step = envelopeSlope(envelope, j);
    e.value = points[j].y * 65536 + (position - points[j].x) * e.step;
    e.point = j + 1;
    e.output = e.value >> 16;
}

} // namespace music
