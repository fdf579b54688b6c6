// The show's six scenes, each made for its segment's script and length.
#pragma once

#include "scene_kit.h"

namespace scenegen {

SceneSpec buildScene09();
SceneSpec buildScene2();
SceneSpec buildTunnel();
SceneSpec buildScene59();
SceneSpec buildScene53();
SceneSpec buildIle();

} // namespace scenegen
