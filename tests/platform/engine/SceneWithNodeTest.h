#pragma once
// A running scene holding one plain node, on a fresh director, for the action and
// scheduler tests.
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/Director.h"
#include "platform/engine/Scene.h"

namespace enginetest {

class SceneWithNodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::getInstance().reset();
        scene = engine::Scene::create();
        engine::Director::getInstance().runWithScene(scene);
        node = engine::Node::create();
        scene->addChild(node);
    }
    void TearDown() override { engine::Director::getInstance().reset(); }

    std::shared_ptr<engine::Scene> scene;
    std::shared_ptr<engine::Node> node;
};

}  // namespace enginetest
