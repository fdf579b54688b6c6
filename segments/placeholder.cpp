// Placeholder until the segments land: installing a segment does nothing.
#include "segments.h"

void segment1Install() {}
void segment2Install() {}
void segment3Install() {}
void segment4Install() {}
void segment5Install() {}
void segment6Install() {}
void segment7Install() {}
