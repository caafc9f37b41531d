#pragma once

// A fixture for the photo roads: a manual clock, fake device services and a
// folder for the photo files of a test.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/EventDispatcher.h"
#include "runtime/ManualClock.h"
#include "support/FakeDevices.h"
#include "support/PhotoFixtures.h"
#include "support/ScratchPath.h"

namespace testing_support {

class IntakeFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = scratchPath(
            "quorvel-intake-" +
            std::string(
                ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string photoFile(const std::string& name, const std::string& bytes) {
        writeFile(dir_ / name, bytes);
        return (dir_ / name).string();
    }

    // Records the named events of `source` in the order they come.
    void record(runtime::EventDispatcher& source, const std::vector<std::string>& types) {
        for (const std::string& type : types) {
            source.addEventListener(type, this,
                                    [this](runtime::Event& e) { events_.push_back(e.type); });
        }
    }

    runtime::ManualClock::Scope clock_;
    FakeDevices devices_;
    std::filesystem::path dir_;
    std::vector<std::string> events_;
};

}  // namespace testing_support
