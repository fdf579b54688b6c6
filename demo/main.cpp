// demo: the show's table handed to the shell, then GLUT's main loop.
#include "segments.h"
#include "shell.h"

#include <GL/freeglut.h>

int main(int argc, char** argv) {
    int status = 0;
    if (!demoReadCommandLine(argc, argv, status))
        return status;
    if (!demoStart(argc, argv, demoShow)) {
        demoPrintSoundHint();
        return 1;
    }
    glutMainLoop();
    return 0;
}
