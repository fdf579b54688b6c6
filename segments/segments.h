// The show's seven scripted segments. Each install function hands GLUT that segment's callbacks;
// the leave step of each segment installs the next one.
#pragma once

void segment1Install();
void segment2Install();
void segment3Install();
void segment4Install();
void segment5Install();
void segment6Install();
void segment7Install();
