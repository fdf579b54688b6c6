/*
 * Settles the command line, starts the demo, then runs GLUT's loop until it returns.
 */
#include "shell.h"

#include <GL/freeglut.h>

int main(int argc, char** argv) {
    int status = 0;
    if (!demoReadCommandLine(argc, argv, status))
        return status;
    if (!demoStart(argc, argv)) {
        demoPrintSoundHint();
        return 1;
    }
    glutMainLoop();
    return 0;
}
