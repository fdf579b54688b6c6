// The show as one table. The framework (shell.h) walks it: each row's enter step loads its scene
// and pictures and starts its song and frame timer, its leave step frees them and loads the next
// row's song. Where a row's order differs from the others, the comment says why; a row lists
// what its leave step frees only where that is not its pictures in their order.
#include "scene.h"
#include "segment_internal.h"

#include <GL/gl.h>

namespace segments {

namespace {

using shell::EnterOrder;
using shell::LeaveOrder;
using shell::Segment;
using shell::SegmentStart;

// Loaded by the loading segment, drawn by segments 1 and 2, freed by segment 2.
uint32_t thinkPicture = 0;

LoadingState loading;
scene::SceneHandle scene1 = scene::sceneCreate(), scene2 = scene::sceneCreate(),
                   scene3 = scene::sceneCreate(), scene5 = scene::sceneCreate(),
                   scene6 = scene::sceneCreate(), scene7 = scene::sceneCreate();
Segment1State one{scene1.get()};
Segment2State two{scene2.get()};
Segment3State three{scene3.get()};
Segment4State four;
Segment5State five{scene5.get()};
Segment6State six{scene6.get()};
Segment7State seven{scene7.get()};

// A picture of a sheet, loaded into name.
constexpr shell::SegmentPicture load(CuePicture picture, uint32_t* name) {
    return {picture.colour, picture.mask, name};
}

// A segment's frame function over its own state, in the shape the table takes.
template <auto frame, auto& state> void frameOf(float t) {
    frame(segmentGl, state, t);
}

// Most rows load the scene first and start the song before the frame timer; the rows that do
// otherwise keep the order the show has always run in, so its pictures take the same texture
// rows and GL names and its song starts at the same moment of the same frame.
const Segment rows[] = {
    {
        .name = loadingCues.stage.name,
        .pictures = {load(loadingCues.pictures.loading, &loading.loadingPicture),
                     load(loadingCues.pictures.think, &thinkPicture)},
        // Song 1 is loaded after the timer starts: its load time falls into the first frame.
        .start = SegmentStart::timerThenNextSong,
        // thinkPicture stays: segments 1 and 2 draw it. Segment 1 runs with or without song 1.
        .frees = {&loading.loadingPicture},
        .threshold = loadingCues.stage.threshold,
        .frame = frameOf<loadingFrame, loading>,
    },
    {
        .name = segment1Cues.stage.name,
        .song = segment1Cues.stage.song,
        .scene = scene1.get(),
        .sceneDirectory = segment1Cues.stage.sceneDirectory,
        .timeScale = segment1Cues.stage.timeScale,
        .hiddenObjects = {segment1Cues.objects.twins[0].index, segment1Cues.objects.twins[1].index},
        .pictures = {load(segment1Cues.pictures.title, &one.titlePicture)},
        .shared = {{&one.thinkPicture, &thinkPicture}},
        .start = SegmentStart::timerThenSong,
        .threshold = segment1Cues.stage.threshold,
        .frame = frameOf<segment1Frame, one>,
        .drawsOverPrevious = true,
    },
    {
        .name = segment2Cues.stage.name,
        .song = segment2Cues.stage.song,
        .scene = scene2.get(),
        .sceneDirectory = segment2Cues.stage.sceneDirectory,
        .timeScale = segment2Cues.stage.timeScale,
        .pictures = {load(segment2Cues.pictures.text1, &two.text1Picture),
                     load(segment2Cues.pictures.text2, &two.text2Picture),
                     load(segment2Cues.pictures.text3, &two.text3Picture),
                     load(segment2Cues.pictures.name1, &two.name1Picture),
                     load(segment2Cues.pictures.name2, &two.name2Picture),
                     load(segment2Cues.pictures.name3, &two.name3Picture),
                     load(segment2Cues.pictures.name4, &two.name4Picture),
                     load(segment2Cues.pictures.pimpo, &two.pimpoPicture),
                     load(segment2Cues.pictures.transition, &two.transitionPicture)},
        .shared = {{&two.thinkPicture, &thinkPicture}},
        .start = SegmentStart::songThenTimer,
        // thinkPicture was loaded by the loading segment; segments 1 and 2 are done with it now.
        .frees = {&thinkPicture, &two.text1Picture, &two.text2Picture, &two.text3Picture,
                  &two.name1Picture, &two.name2Picture, &two.name3Picture, &two.name4Picture,
                  &two.pimpoPicture, &two.transitionPicture},
        .leaveOrder = LeaveOrder::picturesThenScene,
        .threshold = segment2Cues.stage.threshold,
        .frame = frameOf<segment2Frame, two>,
    },
    {
        .name = segment3Cues.stage.name,
        .song = segment3Cues.stage.song,
        .scene = scene3.get(),
        .sceneDirectory = segment3Cues.stage.sceneDirectory,
        .timeScale = segment3Cues.stage.timeScale,
        .pictures = {load(segment3Cues.pictures.thinkZoom, &three.thinkZoomPicture),
                     load(segment3Cues.pictures.scream, &three.screamPicture),
                     load(segment3Cues.pictures.greetz, &three.greetzPicture),
                     load(segment3Cues.pictures.greetz1, &three.greetz1Picture),
                     load(segment3Cues.pictures.greetz2, &three.greetz2Picture),
                     load(segment3Cues.pictures.greetz3, &three.greetz3Picture),
                     load(segment3Cues.pictures.greetz5, &three.greetz5Picture),
                     load(segment3Cues.pictures.greetz6, &three.greetz6Picture),
                     load(segment3Cues.pictures.thanks, &three.thanksPicture)},
        .start = SegmentStart::songThenTimer,
        .frees = {&three.screamPicture, &three.thinkZoomPicture, &three.greetzPicture,
                  &three.greetz1Picture, &three.greetz2Picture, &three.greetz3Picture,
                  &three.greetz5Picture, &three.greetz6Picture, &three.thanksPicture},
        .threshold = segment3Cues.stage.threshold,
        .frame = frameOf<segment3Frame, three>,
    },
    {
        .name = segment4Cues.stage.name,
        .song = segment4Cues.stage.song,
        .pictures = {load(segment4Cues.pictures.vsBack1, &four.vsBack1Picture),
                     load(segment4Cues.pictures.vsBack2, &four.vsBack2Picture),
                     load(segment4Cues.pictures.vs1, &four.vs1Picture),
                     load(segment4Cues.pictures.vs2, &four.vs2Picture),
                     load(segment4Cues.pictures.vsText, &four.vsTextPicture)},
        .start = SegmentStart::timerThenSong,
        .frees = {&four.vsTextPicture, &four.vs1Picture, &four.vs2Picture, &four.vsBack1Picture,
                  &four.vsBack2Picture},
        .threshold = segment4Cues.stage.threshold,
        .frame = frameOf<segment4Frame, four>,
    },
    {
        .name = segment5Cues.stage.name,
        .song = segment5Cues.stage.song,
        .scene = scene5.get(),
        .sceneDirectory = segment5Cues.stage.sceneDirectory,
        .timeScale = segment5Cues.stage.timeScale,
        .hiddenObjects = {segment5Cues.objects.burst.index},
        .pictures = {load(segment5Cues.pictures.zembra, &five.zembraPicture),
                     load(segment5Cues.pictures.title, &five.titlePicture),
                     load(segment5Cues.pictures.bars, &five.barsPicture),
                     load(segment5Cues.pictures.explosion, &five.explosionPicture)},
        .enterOrder = EnterOrder::picturesThenScene,
        .start = SegmentStart::songThenTimer,
        .leaveOrder = LeaveOrder::picturesThenScene,
        .threshold = segment5Cues.stage.threshold,
        .frame = frameOf<segment5Frame, five>,
        .drawsOverPrevious = true,
    },
    {
        .name = segment6Cues.stage.name,
        .song = segment6Cues.stage.song,
        .scene = scene6.get(),
        .sceneDirectory = segment6Cues.stage.sceneDirectory,
        .timeScale = segment6Cues.stage.timeScale,
        .pictures = {load(segment6Cues.pictures.zembra, &six.zembraPicture)},
        .start = SegmentStart::songThenTimer,
        // The song goes before the picture here; the hand-over then finds no song to free.
        .leaveOrder = LeaveOrder::sceneSongThenPictures,
        .threshold = segment6Cues.stage.threshold,
        .frame = frameOf<segment6Frame, six>,
    },
    {
        .name = segment7Cues.stage.name,
        .song = segment7Cues.stage.song,
        .scene = scene7.get(),
        .sceneDirectory = segment7Cues.stage.sceneDirectory,
        .timeScale = segment7Cues.stage.timeScale,
        .pictures = {load(segment7Cues.pictures.greets1, &seven.greets1Picture),
                     load(segment7Cues.pictures.greets2, &seven.greets2Picture),
                     load(segment7Cues.pictures.ring, &seven.ringPicture)},
        .enterOrder = EnterOrder::picturesThenScene,
        .start = SegmentStart::songThenTimer,
        // Song 7 stays: it plays on through the closing segment until shutdownDemo frees it.
        .threshold = segment7Cues.stage.threshold,
        .frame = frameOf<segment7Frame, seven>,
    },
};

} // namespace

const shell::Show demoShow{rows};

void loadingFrame(const SegmentGl& gl, LoadingState& state, float) {
    gl.clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The whole picture on a band the full width of the screen and half its height, centred.
    gl.quad(-1.0f, -0.5f, 2.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, state.loadingPicture);
}

} // namespace segments
