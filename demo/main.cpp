// demo: the show's table handed to the shell, GLUT's main loop until a way out ends it, then the
// shell's ordered teardown.
#include "marbloz_version.h"
#include "segments.h"
#include "shell.h"

#include <GL/freeglut.h>

int main(int argc, char** argv) {
    if (version::versionRequested(argc, argv, "demo"))
        return 0;
    int status = 0;
    shell::DemoDrivers drivers;
    if (!shell::demoReadCommandLine(argc, argv, drivers.window, status))
        return status;
    if (!shell::demoStart(argc, argv, segments::demoShow, drivers)) {
        shell::demoPrintSoundHint();
        return 1;
    }
    glutMainLoop();
    shell::shutdownDemo();
    return 0;
}
