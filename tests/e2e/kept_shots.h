#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "picture/png_file.h"

namespace rv {

// The screenshots a window test took, saved as PNG files named after the test
// when it fails (and always with RV_KEEP_SHOTS set): a failure then comes with
// what a person would have seen, instead of only a pixel count.
class KeptShots {
public:
    RgbImage8 keep(const std::string& label, RgbImage8 picture) {
        shots.emplace_back(label, picture);
        return picture;
    }

    // From the fixture's TearDown, while the test's result is known.
    void saveIfFailed(const std::filesystem::path& dir) const {
        if (!::testing::Test::HasFailure() && !std::getenv("RV_KEEP_SHOTS")) return;
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::filesystem::create_directories(dir);
        for (const auto& [label, picture] : shots) {
            const std::string path =
                (dir / (std::string(test->test_suite_name()) + "." + test->name() + "-" + label + ".png")).string();
            std::string error;
            if (writePng(path, picture, &error))
                std::cerr << "screenshot: " << path << "\n";
            else
                std::cerr << "could not save a screenshot: " << error << "\n";
        }
    }

private:
    std::vector<std::pair<std::string, RgbImage8>> shots;
};

} // namespace rv
