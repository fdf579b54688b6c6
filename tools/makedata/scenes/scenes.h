// The show's six scenes, each made for its segment's script and length from the segment's cue
// sheet: its directory, time scale and length, the moments its motion meets and the objects its
// frames switch. A test passes a changed copy of a sheet.
#pragma once

#include "scene_kit.h"
#include "segments.h"

namespace scenegen {

ScenePlan buildScene09(const segments::Segment1Cues& cues = segments::segment1Cues);
ScenePlan buildScene2(const segments::Segment2Cues& cues = segments::segment2Cues);
ScenePlan buildTunnel(const segments::Segment3Cues& cues = segments::segment3Cues);
ScenePlan buildScene59(const segments::Segment5Cues& cues = segments::segment5Cues);
ScenePlan buildScene53(const segments::Segment6Cues& cues = segments::segment6Cues);
ScenePlan buildIle(const segments::Segment7Cues& cues = segments::segment7Cues);

} // namespace scenegen
