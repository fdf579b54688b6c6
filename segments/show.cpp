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

// A segment's frame function over its own state, in the shape the table takes.
template <auto frame, auto& state> void frameOf(float t) {
    frame(segmentGl, state, t);
}

// Most rows load the scene first and start the song before the frame timer; the rows that do
// otherwise keep the order the show has always run in, so its pictures take the same texture
// rows and GL names and its song starts at the same moment of the same frame.
const Segment rows[] = {
    {
        .name = "loading",
        .pictures = {{"data/loading3.jpg", "NULL", &loading.loadingPicture},
                     {"data/think_marbloz2.jpg", "NULL", &thinkPicture}},
        // Song 1 is loaded after the timer starts: its load time falls into the first frame.
        .start = SegmentStart::timerThenNextSong,
        // thinkPicture stays: segments 1 and 2 draw it. Segment 1 runs with or without song 1.
        .frees = {&loading.loadingPicture},
        .threshold = 3.0f,
        .frame = frameOf<loadingFrame, loading>,
    },
    {
        .name = "segment 1",
        .song = "data/marb1.xm",
        .scene = scene1.get(),
        .sceneDirectory = "data/scene09.3ds",
        .timeScale = 39.85f,
        .hiddenObjects = {11, 12},
        // Colour from the _mask file, alpha from the plain one: the pair is named the other way.
        .pictures = {{"data/texte_1_mask.jpg", "data/texte_1.jpg", &one.titlePicture}},
        .shared = {{&one.thinkPicture, &thinkPicture}},
        .start = SegmentStart::timerThenSong,
        .threshold = 41.0f,
        .frame = frameOf<segment1Frame, one>,
        .drawsOverPrevious = true,
    },
    {
        .name = "segment 2",
        .song = "data/marb2.xm",
        .scene = scene2.get(),
        .sceneDirectory = "data/scene2.3ds",
        .timeScale = 40.0f,
        .pictures = {{"data/text1.jpg", "data/text1-mask.jpg", &two.text1Picture},
                     {"data/text2.jpg", "data/text2-mask.jpg", &two.text2Picture},
                     {"data/text3.jpg", "data/text3-mask.jpg", &two.text3Picture},
                     {"data/name1.jpg", "data/name1-mask.jpg", &two.name1Picture},
                     {"data/name2.jpg", "data/name2-mask.jpg", &two.name2Picture},
                     {"data/name3.jpg", "data/name3-mask.jpg", &two.name3Picture},
                     {"data/name4.jpg", "data/name4-mask.jpg", &two.name4Picture},
                     {"data/pimpo.jpg", "data/pimpo-mask.jpg", &two.pimpoPicture},
                     {"data/transition2.jpg", "NULL", &two.transitionPicture}},
        .shared = {{&two.thinkPicture, &thinkPicture}},
        .start = SegmentStart::songThenTimer,
        // thinkPicture was loaded by the loading segment; segments 1 and 2 are done with it now.
        .frees = {&thinkPicture, &two.text1Picture, &two.text2Picture, &two.text3Picture,
                  &two.name1Picture, &two.name2Picture, &two.name3Picture, &two.name4Picture,
                  &two.pimpoPicture, &two.transitionPicture},
        .leaveOrder = LeaveOrder::picturesThenScene,
        .threshold = 21.0f,
        .frame = frameOf<segment2Frame, two>,
    },
    {
        .name = "segment 3",
        .song = "data/marb3.xm",
        .scene = scene3.get(),
        .sceneDirectory = "data/tunnel.3ds",
        .timeScale = 40.0f,
        .pictures = {{"data/think_marbloz.jpg", "NULL", &three.thinkZoomPicture},
                     {"data/scream.jpg", "NULL", &three.screamPicture},
                     {"data/greetz_m.jpg", "NULL", &three.greetzPicture},
                     {"data/greetz1_m.jpg", "NULL", &three.greetz1Picture},
                     {"data/greetz2_m.jpg", "NULL", &three.greetz2Picture},
                     {"data/greetz3_m.jpg", "NULL", &three.greetz3Picture},
                     {"data/greetz5_m.jpg", "NULL", &three.greetz5Picture},
                     {"data/greetz6_m.jpg", "NULL", &three.greetz6Picture},
                     {"data/thanks.jpg", "NULL", &three.thanksPicture}},
        .start = SegmentStart::songThenTimer,
        .frees = {&three.screamPicture, &three.thinkZoomPicture, &three.greetzPicture,
                  &three.greetz1Picture, &three.greetz2Picture, &three.greetz3Picture,
                  &three.greetz5Picture, &three.greetz6Picture, &three.thanksPicture},
        .threshold = 35.0f,
        .frame = frameOf<segment3Frame, three>,
    },
    {
        .name = "segment 4",
        .song = "data/marb4.xm",
        .pictures = {{"data/versus/vs_back1.jpg", "NULL", &four.vsBack1Picture},
                     // The glow layer and the text are their own masks: dark texels add nothing.
                     {"data/versus/vs_back2.jpg", "data/versus/vs_back2.jpg", &four.vsBack2Picture},
                     {"data/versus/vs1.jpg", "data/versus/vs1_mask.jpg", &four.vs1Picture},
                     {"data/versus/vs2.jpg", "data/versus/vs2_mask.jpg", &four.vs2Picture},
                     {"data/versus/vs_txt.jpg", "data/versus/vs_txt.jpg", &four.vsTextPicture}},
        .start = SegmentStart::timerThenSong,
        .frees = {&four.vsTextPicture, &four.vs1Picture, &four.vs2Picture, &four.vsBack1Picture,
                  &four.vsBack2Picture},
        .threshold = segment4Threshold,
        .frame = frameOf<segment4Frame, four>,
    },
    {
        .name = "segment 5",
        .song = "data/marb5.xm",
        .scene = scene5.get(),
        .sceneDirectory = "data/scene59.3ds",
        .timeScale = 40.0f,
        .hiddenObjects = {segment5ExplosionObject},
        .pictures = {{"data/zembra.jpg", "NULL", &five.zembraPicture},
                     // Colour from the _mask file, alpha from the plain one, as in segment 1.
                     {"data/texte_1_mask.jpg", "data/texte_1.jpg", &five.titlePicture},
                     {"data/barre.jpg", "data/barre_mask.jpg", &five.barsPicture},
                     {"data/explosion.jpg", "NULL", &five.explosionPicture}},
        .enterOrder = EnterOrder::picturesThenScene,
        .start = SegmentStart::songThenTimer,
        .leaveOrder = LeaveOrder::picturesThenScene,
        .threshold = 35.0f,
        .frame = frameOf<segment5Frame, five>,
        .drawsOverPrevious = true,
    },
    {
        .name = "segment 6",
        .song = "data/marb6.xm",
        .scene = scene6.get(),
        .sceneDirectory = "data/scene53.3ds",
        .timeScale = 30.0f,
        .pictures = {{"data/zembra.jpg", "NULL", &six.zembraPicture}},
        .start = SegmentStart::songThenTimer,
        // The song goes before the picture here; the hand-over then finds no song to free.
        .leaveOrder = LeaveOrder::sceneSongThenPictures,
        .threshold = 13.5f,
        .frame = frameOf<segment6Frame, six>,
    },
    {
        .name = "segment 7",
        .song = "data/marb7.xm",
        .scene = scene7.get(),
        .sceneDirectory = "data/ile.3ds",
        .timeScale = 50.0f,
        .pictures = {{"data/greets_1_mask.jpg", "NULL", &seven.greets1Picture},
                     {"data/greets_2_mask.jpg", "NULL", &seven.greets2Picture},
                     {"data/rond.jpg", "data/rond_m.jpg", &seven.ringPicture}},
        .enterOrder = EnterOrder::picturesThenScene,
        .start = SegmentStart::songThenTimer,
        // Song 7 stays: it plays on through the closing segment until shutdownDemo frees it.
        .threshold = 40.0f,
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
