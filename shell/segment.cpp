// Show clock, shared callbacks, the segment framework that walks a show and the closing segment.
#include "gfx.h"
#include "music.h"
#include "platform.h"
#include "scene.h"
#include "shell.h"
#include "shell_internal.h"

#include <GL/freeglut.h>

#include <cmath>
#include <cstdio>

namespace shell {

float demoTime = 0.0f;
float segmentStartTime = 0.0f;
music::Song* currentSong = nullptr;
music::Song* outgoingSong = nullptr;
ShowObserver showObserver;

namespace {

// The show being walked, the segment now installed and its loaded flag (a segment is never
// entered twice, so one flag serves the whole chain).
Show runningShow;
size_t current = 0;
int32_t currentLoaded = 0;
void (*installedIdle)() = nullptr;
// Once set, the callbacks GLUT still makes before its loop returns do nothing: no segment is
// entered or left and no frame drawn after the way out was taken.
bool quitRequested = false;

// The window's size as the last reshape gave it.
int windowWidth = 0;
int windowHeight = 0;

void setIdle(void (*idle)()) {
    installedIdle = idle;
    glutIdleFunc(idle);
}

void swapFrame() {
    demoClearBars();
    if (showObserver.frameDrawn)
        showObserver.frameDrawn();
    if (!showObserver.frameSwapped || showObserver.frameSwapped())
        glutSwapBuffers();
}

void installSegment(size_t index);

void segmentDisplayCallback() {
    if (currentLoaded == 0 || quitRequested)
        return;
    runningShow[current].frame(segmentTime());
    swapFrame();
}

void segmentIdleCallback() {
    if (quitRequested)
        return;
    const Segment& segment = runningShow[current];
    const Segment* next = current + 1 < runningShow.size() ? &runningShow[current + 1] : nullptr;
    if (segmentAdvance(segment, next, currentLoaded)) {
        segmentLeave(segment, next);
        installSegment(current + 1);
    }
    glutPostRedisplay();
}

void segmentVisibilityCallback(int state) {
    setIdle(state == GLUT_VISIBLE ? segmentIdleCallback : nullptr);
}

void installSegment(size_t index) {
    if (index >= runningShow.size()) {
        closingSegmentInstall();
        return;
    }
    current = index;
    currentLoaded = 0;
    if (showObserver.segmentInstalled)
        showObserver.segmentInstalled(runningShow[index].name);
    glutReshapeFunc(onReshape);
    glutSpecialFunc(onSpecialKey);
    glutKeyboardFunc(onKeyboard);
    glutDisplayFunc(segmentDisplayCallback);
    glutVisibilityFunc(segmentVisibilityCallback);
    setIdle(segmentIdleCallback);
}

void loadScene(const Segment& segment) {
    if (segment.scene)
        scene::loadScene(*segment.scene, segment.sceneDirectory, 0.01f, segment.timeScale);
}

void loadPictures(const Segment& segment) {
    for (const SegmentPicture& picture : segment.pictures)
        *picture.name = gfx::loadMaskedTexture(picture.colourFile, picture.maskFile);
}

void destroyScene(const Segment& segment) {
    if (segment.scene)
        scene::destroyScene(*segment.scene);
}

void freePictures(const Segment& segment) {
    if (segment.frees.size() == 0) {
        for (const SegmentPicture& picture : segment.pictures)
            gfx::freeTexture(*picture.name);
        return;
    }
    for (uint32_t* name : segment.frees)
        gfx::freeTexture(*name);
}

} // namespace

float segmentTime() {
    return demoTime - segmentStartTime;
}

float showLength(Show show) {
    float seconds = 0.0f;
    for (const Segment& segment : show)
        seconds += segment.threshold;
    return seconds;
}

PictureArea demoPictureArea(int width, int height) {
    PictureArea area{0, 0, width, height};
    if (width * 3 > height * 4) {
        area.width = static_cast<int>(std::lround(height * 4.0 / 3.0));
        area.x = (width - area.width) / 2;
    } else {
        area.height = static_cast<int>(std::lround(width * 3.0 / 4.0));
        area.y = (height - area.height) / 2;
    }
    return area;
}

void demoClearBars() {
    const PictureArea p = demoPictureArea(windowWidth, windowHeight);
    if (p.width == windowWidth && p.height == windowHeight)
        return;
    // Left and right of the picture, or below and above it.
    const PictureArea bars[2] = {
        p.x > 0 ? PictureArea{0, 0, p.x, windowHeight} : PictureArea{0, 0, windowWidth, p.y},
        p.x > 0 ? PictureArea{p.x + p.width, 0, windowWidth - p.x - p.width, windowHeight}
                : PictureArea{0, p.y + p.height, windowWidth, windowHeight - p.y - p.height}};
    // Only here: a scissor left on would cost Mesa's software renderer its fast clears.
    glEnable(GL_SCISSOR_TEST);
    for (const PictureArea& bar : bars) {
        glScissor(bar.x, bar.y, bar.width, bar.height);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
}

void onReshape(int width, int height) {
    windowWidth = width;
    windowHeight = height;
    const PictureArea p = demoPictureArea(width, height);
    glViewport(p.x, p.y, p.width, p.height);
}

void onSpecialKey(int, int, int) {}

void onKeyboard(unsigned char key, int, int) {
    if (key != 27)
        return;
    if (quitRequested)
        return;
    std::printf("ESC pressed...\n");
    std::fflush(stdout);
    demoQuit();
}

void demoQuit() {
    // GLUT calls it again for the window it destroys once its loop has returned.
    if (quitRequested)
        return;
    quitRequested = true;
    glutLeaveMainLoop();
}

bool demoQuitRequested() {
    return quitRequested;
}

void showDestroyScenes() {
    for (const Segment& segment : runningShow)
        destroyScene(segment);
}

void showInstall(Show show) {
    runningShow = show;
    installSegment(0);
}

bool demoRunIdle() {
    if (installedIdle == nullptr)
        return false;
    installedIdle();
    return true;
}

void segmentEnter(const Segment& segment, const Segment* next) {
    if (segment.enterOrder == EnterOrder::sceneThenPictures) {
        loadScene(segment);
        loadPictures(segment);
    } else {
        loadPictures(segment);
        loadScene(segment);
    }
    for (int32_t object : segment.hiddenObjects)
        scene::sceneSetObjectVisible(*segment.scene, object, false);
    for (const SharedPicture& picture : segment.shared)
        *picture.into = *picture.from;
    // The song before has played on through the loads; it goes as this segment starts.
    music::songFree(outgoingSong);
    outgoingSong = nullptr;
    switch (segment.start) {
    case SegmentStart::timerThenSong:
        frameTimer.start();
        music::songPlay(currentSong);
        break;
    case SegmentStart::songThenTimer:
        music::songPlay(currentSong);
        frameTimer.start();
        break;
    case SegmentStart::timerOnly:
        frameTimer.start();
        break;
    case SegmentStart::timerThenNextSong:
        frameTimer.start();
        if (next)
            loadCurrentSong(next->song);
        break;
    }
}

bool segmentAdvance(const Segment& segment, const Segment* next, int32_t& loaded) {
    if (loaded == 0) {
        segmentEnter(segment, next);
        loaded = 1;
        // The previous segment's content and this load's scratch are free now. Hand those pages
        // back to the system: the allocator keeps them otherwise (its mmap threshold rises as
        // large blocks are freed, so later loads land in a heap that never shrinks), and the
        // show's resident memory would climb by megabytes at each hand-over.
        // It takes a few milliseconds, which fall into the segment's first frame.
        platform::heapTrim();
    }
    frameTimer.update();
    demoTime = demoTime + frameTimer.secondsPerFrame;
    return demoTime - segmentStartTime > segment.threshold;
}

void segmentLeave(const Segment& segment, const Segment* next) {
    switch (segment.leaveOrder) {
    case LeaveOrder::sceneThenPictures:
        destroyScene(segment);
        freePictures(segment);
        break;
    case LeaveOrder::picturesThenScene:
        freePictures(segment);
        destroyScene(segment);
        break;
    case LeaveOrder::sceneSongThenPictures:
        destroyScene(segment);
        handOverSong();
        freePictures(segment);
        break;
    }
    // The closing segment plays no song of its own: the last song plays on until shutdownDemo.
    // The loading segment has loaded its successor's song already.
    if (next == nullptr || segment.start == SegmentStart::timerThenNextSong)
        return;
    handOverSong();
    // Without its song the next segment still runs, silently: the leaving segment's
    // callbacks must not stay installed over its freed assets.
    loadCurrentSong(next->song);
}

void handOverSong() {
    if (currentSong == nullptr)
        return;
    music::songFree(outgoingSong);
    outgoingSong = currentSong;
    currentSong = nullptr;
}

void loadCurrentSong(const char* fileName) {
    currentSong = music::songLoad(fileName, nullptr);
    if (currentSong == nullptr) {
        std::printf("Error loading song\n");
        std::fflush(stdout);
    }
}

namespace {

void closingSpecialKey(int, int, int) {
    glutPostRedisplay();
}

void closingDisplay() {
    if (quitRequested)
        return;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    swapFrame();
}

void closingIdle() {
    demoQuit();
}

void closingVisibility(int state) {
    setIdle(state == GLUT_VISIBLE ? closingIdle : nullptr);
}

} // namespace

void closingSegmentInstall() {
    if (showObserver.segmentInstalled)
        showObserver.segmentInstalled("closing");
    glutReshapeFunc(onReshape);
    glutSpecialFunc(closingSpecialKey);
    glutKeyboardFunc(onKeyboard);
    glutDisplayFunc(closingDisplay);
    glutVisibilityFunc(closingVisibility);
    setIdle(closingIdle);
}

} // namespace shell
