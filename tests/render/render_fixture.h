#pragma once
// Scenes built in code for the renderer tests: an engine on a stepped clock and helpers that place
// cameras, lights and shapes.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"

namespace obtest {

class RenderTest : public ::testing::Test {
protected:
    RenderTest() { engine.useSteppedClock(); }

    void frames(int n, double dt = 1.0 / 60.0) { engine.stepFrames(n, dt); }

    ob::Camera& addCamera(const glm::vec3& position, const glm::vec3& lookAt, const char* name = "Camera") {
        ob::GameObject& go = engine.createObject(name);
        go.transform().setPosition(position);
        go.transform().lookAt(lookAt);
        return go.addComponent<ob::Camera>();
    }

    ob::MeshRenderer& addShape(ob::MeshKind kind, const glm::vec3& position, const glm::vec3& size,
                               const ob::Color& color, const char* name = "Shape") {
        ob::GameObject& go = engine.createObject(name);
        go.transform().setPosition(position);
        auto& r = go.addComponent<ob::MeshRenderer>();
        r.mesh = kind;
        r.size = size;
        r.color = color;
        return r;
    }

    /// A sun shining along `direction`.
    ob::Light& addSun(const glm::vec3& direction) {
        ob::GameObject& go = engine.createObject("Sun");
        go.transform().setRotation(ob::lookRotation(glm::normalize(direction)));
        return go.addComponent<ob::Light>();
    }

    ob::Engine engine;
};

}  // namespace obtest
