#include "shell.h"

#include <GL/freeglut.h>

int main(int argc, char** argv) {
    if (!demoStart(argc, argv))
        return 1;
    glutMainLoop();
    return 0;
}
