// Placeholder until the segments land: any segment ends the show at once.
#include "segments.h"
#include "shell.h"

void segment1Install() {
    closingSegmentInstall();
}
void segment2Install() {
    closingSegmentInstall();
}
void segment3Install() {
    closingSegmentInstall();
}
void segment4Install() {
    closingSegmentInstall();
}
void segment5Install() {
    closingSegmentInstall();
}
void segment6Install() {
    closingSegmentInstall();
}
void segment7Install() {
    closingSegmentInstall();
}
