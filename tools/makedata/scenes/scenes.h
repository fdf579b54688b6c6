// The show's six scenes, each made for its segment's script and length.
#pragma once

#include "scene_kit.h"

namespace scenegen {

ScenePlan buildScene09();
ScenePlan buildScene2();
ScenePlan buildTunnel();
ScenePlan buildScene59();
ScenePlan buildScene53();
ScenePlan buildIle();

} // namespace scenegen
