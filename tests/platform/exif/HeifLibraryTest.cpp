#include "exif/HeifLibrary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using testing::HasSubstr;
using testing::StartsWith;

// A machine without libheif, or with one that lacks a function the readers
// call, gets an error that says so rather than a crash; the picture loader
// passes it on for the HEIC photo it was asked to open.
TEST(HeifLibraryTest, SaysLibheifCouldNotBeLoadedAndWhy) {
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"libquorvel-nowhere.so.1", "cannot load libquorvel-nowhere.so.1"},
        {"libm.so.6", "libm.so.6 has no heif_context_alloc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error = "no error";
        try {
            exif::HeifLibrary library(c.file);
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
        EXPECT_THAT(error, StartsWith("libheif could not be loaded: "));
        EXPECT_THAT(error, HasSubstr(c.reason));
    }
}
