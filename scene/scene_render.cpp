#include "scene_record.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace scene {

namespace {

void drawRuns(const Mesh& mesh, bool unblendOpaque);

void setMaterial(const Mesh& mesh, int32_t material) {
    const float textured[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    const float white[4] = {1.0f, 1.0f, 1.0f, 0.0f};
    const float shininess = 2.5f;
    const float emission[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    uint32_t texture = mesh.materialTextures[material].glName();
    if (texture != 0) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        glMaterialfv(GL_FRONT, GL_AMBIENT, textured);
        glMaterialfv(GL_FRONT, GL_DIFFUSE, textured);
        glMaterialfv(GL_FRONT, GL_SPECULAR, white);
    } else {
        glDisable(GL_TEXTURE_2D);
        Vector3 c = mesh.materialColors[material];
        const float colour[4] = {c.x, c.y, c.z, 1.0f};
        const float specular[4] = {std::min(c.x + 0.5f, 1.0f), std::min(c.y + 0.5f, 1.0f),
                                   std::min(c.z + 0.5f, 1.0f), 0.0f};
        glMaterialfv(GL_FRONT, GL_AMBIENT, colour);
        glMaterialfv(GL_FRONT, GL_DIFFUSE, colour);
        glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    }
    glMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    glMaterialfv(GL_FRONT, GL_EMISSION, emission);
}

GLint maxLights() {
    static GLint lights = 0;
    if (lights == 0)
        glGetIntegerv(GL_MAX_LIGHTS, &lights);
    return lights;
}

// Calls draw(first, length, material) for each run drawMesh draws: runs never reach past the
// corner arrays, and name only materials the mesh has.
template <typename Draw> void forEachDrawnRun(const Mesh& mesh, Draw draw) {
    int64_t first = 0;
    int64_t corners = meshVertexCount(mesh);
    for (int32_t r = 0; r <= meshLastRun(mesh); ++r) {
        int32_t material = mesh.runMaterials[r];
        int64_t length = mesh.runLengths[r];
        if (length < 0 || 3 * (first + length) > corners)
            break;
        if (material >= 0 && material < meshMaterialCount(mesh))
            draw(first, length, material);
        first += length;
    }
}

// Every light an emitter can switch on goes off first, so none is left on by an earlier frame
// or an earlier scene; this frame's lights then come on again.
void setLights(Scene& scene, float t) {
    for (GLint i = 0; i < maxLights(); ++i)
        glDisable(GL_LIGHT0 + static_cast<GLenum>(i));
    for (int32_t i = 0; i < sceneEmitterCount(scene); ++i) {
        // Lights beyond what GL offers are ignored, tracks and all.
        if (!scene.emitters[i].isLight || i >= maxLights())
            continue;
        Vector3 p = evaluateTrack(scene.emitterPositionTracks[i], t);
        Vector3 c = evaluateTrack(scene.emitterColorTracks[i], t);
        GLenum light = GL_LIGHT0 + static_cast<GLenum>(i);
        const float position[4] = {p.x, p.y, p.z, 0.0f};
        const float ambient[4] = {0.2f, 0.2f, 0.2f, 0.0f};
        const float diffuse[4] = {c.x, c.y, c.z, 0.0f};
        glEnable(light);
        glLightfv(light, GL_POSITION, position);
        glLightfv(light, GL_AMBIENT, ambient);
        glLightfv(light, GL_DIFFUSE, diffuse);
    }
}

// The sprites drawn next are textured as the last run drawn in index order left texturing; the
// order by distance must not change that.
void leaveTexturingAsInIndexOrder(const Scene& scene) {
    for (int32_t i = sceneObjectCount(scene) - 1; i >= 0; --i) {
        const Mesh& mesh = scene.objects[i];
        if (!scene.objectVisible[i])
            continue;
        int32_t last = -1;
        forEachDrawnRun(mesh, [&](int64_t, int64_t, int32_t material) { last = material; });
        if (last < 0)
            continue;
        if (mesh.materialTextures[last].glName() != 0)
            glEnable(GL_TEXTURE_2D);
        else
            glDisable(GL_TEXTURE_2D);
        return;
    }
}

// A visible object placed for this frame, and how far from the eye it reaches.
struct PlacedObject {
    int32_t index = 0;
    Vector3 position;
    Matrix4 rotation;
    bool holdsEye = false;
    float reach = 0.0f; // how far from the eye it reaches; for one that holds the eye, its radius
};

// Kept between frames so that placing the objects allocates nothing.
std::vector<PlacedObject> placedObjects;

// The world point w as the view sees it before its own rotation: turned by the roll about Z,
// then taken relative to the eye.
Vector3 fromEye(Vector3 w, Vector3 eye, float roll) {
    const float r = roll * 3.14159265358979f / 180.0f;
    const float c = std::cos(r), s = std::sin(r);
    return Vector3{w.x * c - w.y * s, w.x * s + w.y * c, w.z} - eye;
}

// Opaque objects are depth-tested, so the order they are drawn in changes no pixel (but where
// two surfaces lie at exactly the same depth). Nearest first lets the software renderer skip
// shading the hidden parts of what comes after: objects go by how far from the eye their
// bounding sphere reaches, so the sky and the floor that hold everything come last. Masked
// objects (a translucent floor, shadows on it) blend over what is behind them: they come after
// all of those, in the scene's own order, and write no depth.
void drawObjects(Scene& scene, Vector3 eye, float roll, float t) {
    const bool blending = glIsEnabled(GL_BLEND) == GL_TRUE;
    placedObjects.clear();
    for (int32_t i = 0; i < sceneObjectCount(scene); ++i) {
        if (!scene.objectVisible[i])
            continue;
        PlacedObject placed{i, evaluateTrack(scene.objectPositionTracks[i], t),
                            quatToMatrix(evaluateTrack(scene.objectRotationTracks[i], t))};
        const Mesh& mesh = scene.objects[i];
        const std::array<float, 16>& m = placed.rotation.m;
        const Vector3 c = mesh.boundsCentre;
        const Vector3 centre = placed.position + Vector3{m[0] * c.x + m[4] * c.y + m[8] * c.z,
                                                         m[1] * c.x + m[5] * c.y + m[9] * c.z,
                                                         m[2] * c.x + m[6] * c.y + m[10] * c.z};
        const Vector3 d = fromEye(centre, eye, roll);
        const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // What holds the eye (a sky, a floor, the tunnel round it) comes after everything else,
        // the smaller first.
        placed.holdsEye = distance < mesh.boundsRadius;
        placed.reach = placed.holdsEye ? mesh.boundsRadius : distance + mesh.boundsRadius;
        if (!std::isfinite(placed.reach))
            placed.reach = std::numeric_limits<float>::max();
        placedObjects.push_back(placed);
    }
    std::stable_sort(placedObjects.begin(), placedObjects.end(),
                     [&](const PlacedObject& a, const PlacedObject& b) {
                         const bool maskedA = scene.objects[a.index].masked;
                         const bool maskedB = scene.objects[b.index].masked;
                         if (maskedA || maskedB)
                             return maskedA != maskedB ? maskedB : a.index < b.index;
                         return a.holdsEye != b.holdsEye ? b.holdsEye : a.reach < b.reach;
                     });
    for (const PlacedObject& placed : placedObjects) {
        const Mesh& mesh = scene.objects[placed.index];
        // Masked objects hide nothing drawn after them: overlapping shadows both darken.
        if (mesh.masked)
            glDepthMask(GL_FALSE);
        glPushMatrix();
        glTranslatef(placed.position.x, placed.position.y, placed.position.z);
        glMultMatrixf(placed.rotation.m.data());
        drawRuns(mesh, blending);
        glPopMatrix();
    }
    glDepthMask(GL_TRUE);
    if (blending)
        glEnable(GL_BLEND);
    leaveTexturingAsInIndexOrder(scene);
}

void drawEmitters(Scene& scene, const Matrix4& billboard, float t) {
    for (int32_t i = 0; i < sceneEmitterCount(scene); ++i) {
        glPushMatrix();
        Emitter& emitter = scene.emitters[i];
        emitter.sprite.position = evaluateTrack(scene.emitterPositionTracks[i], t);
        emitter.sprite.color = evaluateTrack(scene.emitterColorTracks[i], t);
        updateEmitter(emitter, billboard, t);
        glPopMatrix();
    }
}

// Lit by the objects' pass, a run's fragments take the material's alpha, 1, times its texture's:
// with an opaque texture or none, alpha blending leaves them as they are. unblendOpaque draws
// such runs with blending off, so the software renderer need not read the frame beneath them;
// blending may be left off.
void drawRuns(const Mesh& mesh, bool unblendOpaque) {
    if (!mesh.texCoords.empty()) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, mesh.texCoords.data());
    } else {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glDisableClientState(GL_COLOR_ARRAY);
    if (!mesh.normals.empty()) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, mesh.normals.data());
    } else {
        glDisableClientState(GL_NORMAL_ARRAY);
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, mesh.positions.data());
    forEachDrawnRun(mesh, [&](int64_t first, int64_t length, int32_t material) {
        setMaterial(mesh, material);
        if (unblendOpaque) {
            const uint32_t texture = mesh.materialTextures[material].glName();
            if (texture == 0 || gfx::textureOpaque(texture))
                glDisable(GL_BLEND);
            else
                glEnable(GL_BLEND);
        }
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first * 3), static_cast<GLsizei>(length * 3));
    });
}

} // namespace

void drawMesh(const Mesh& mesh) {
    drawRuns(mesh, false);
}

void renderScene(Scene& scene, float seconds) {
    // Without a camera there is no view to draw from.
    if (sceneCameraCount(scene) <= 0)
        return;
    float t = seconds * scene.timeScale;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    float fov = evaluateTrack(scene.cameraFovTracks[0], t);
    gluPerspective(fov, 1.3333333333333333, static_cast<double>(0.01f), 100.0);
    glMatrixMode(GL_MODELVIEW);
    Vector3 eye = evaluateTrack(scene.cameraPositionTracks[0], t);
    Vector3 target = evaluateTrack(scene.cameraTargetTracks[0], t);
    float roll = evaluateTrack(scene.cameraRollTracks[0], t);
    Vector3 dir = target - eye;
    glLoadIdentity();
    glEnable(GL_LIGHTING);
    gluLookAt(0.0, 0.0, 0.0, dir.x, dir.y, dir.z, 0.0, -1.0, 0.0);
    Matrix4 billboard;
    if (sceneEmitterCount(scene) > 0) {
        Matrix4 view;
        glGetFloatv(GL_MODELVIEW_MATRIX, view.m.data());
        billboard = invertRotation(view);
    }
    glTranslatef(-eye.x, -eye.y, -eye.z);
    glRotatef(roll, 0.0f, 0.0f, 1.0f);
    setLights(scene, t);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    drawObjects(scene, eye, roll, t);
    glDisable(GL_LIGHTING);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDepthMask(GL_FALSE);
    drawEmitters(scene, billboard, t);
    glDepthMask(GL_TRUE);
}

} // namespace scene
