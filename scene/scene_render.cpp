#include "scene_record.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>

namespace {

void setMaterial(const Mesh& mesh, int32_t material) {
    const float textured[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    const float white[4] = {1.0f, 1.0f, 1.0f, 0.0f};
    const float shininess = 2.5f;
    const float emission[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    uint32_t texture = mesh.materialTextures[material];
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

void drawObjects(Scene& scene, float t) {
    for (int32_t i = 0; i < sceneObjectCount(scene); ++i) {
        if (!scene.objectVisible[i])
            continue;
        glPushMatrix();
        Vector3 p = evaluateTrack(scene.objectPositionTracks[i], t);
        Quaternion q = evaluateTrack(scene.objectRotationTracks[i], t);
        glTranslatef(p.x, p.y, p.z);
        glMultMatrixf(quatToMatrix(q).m.data());
        drawMesh(scene.objects[i]);
        glPopMatrix();
    }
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

} // namespace

void drawMesh(const Mesh& mesh) {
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
    int64_t first = 0;
    int64_t corners = meshVertexCount(mesh);
    for (int32_t r = 0; r <= meshLastRun(mesh); ++r) {
        int32_t material = mesh.runMaterials[r];
        int64_t length = mesh.runLengths[r];
        // Runs never reach past the corner arrays, and name only materials the mesh has.
        if (length < 0 || 3 * (first + length) > corners)
            break;
        if (material >= 0 && material < meshMaterialCount(mesh)) {
            setMaterial(mesh, material);
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first * 3),
                         static_cast<GLsizei>(length * 3));
        }
        first += length;
    }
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
    drawObjects(scene, t);
    glDisable(GL_LIGHTING);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDepthMask(GL_FALSE);
    drawEmitters(scene, billboard, t);
    glDepthMask(GL_TRUE);
}
