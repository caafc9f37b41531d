/*
 * Opens a real system library by name and calls into it, then provokes the two failures, a missing
 * library and a missing symbol, to check that the error texts name both.
 */
#include "loader/SharedLibrary.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

using loader::SharedLibrary;

std::string errorOf(const std::function<void()>& work) {
    try {
        work();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    // This text holds none of the expected messages, so work that throws nothing fails the checks
    // too.
    return "no error";
}

TEST(SharedLibraryTest, CallsAFunctionOfALibraryOpenedByItsSoname) {
    const SharedLibrary maths("libm.so.6");
    // The signature is the caller's word: a symbol carries no type to check it against.
    auto* hypot = maths.function<double(double, double)>("hypot");
    EXPECT_DOUBLE_EQ(hypot(3, 4), 5);
}

TEST(SharedLibraryTest, NamesTheLibraryAndTheMissingPieceInItsErrors) {
    const std::string missing = errorOf([] { SharedLibrary("libquorvel-nowhere.so.7"); });
    EXPECT_NE(missing.find("loader::SharedLibrary::SharedLibrary: cannot load "
                           "libquorvel-nowhere.so.7: "),
              std::string::npos)
        << missing;

    const SharedLibrary maths("libm.so.6");
    const std::string symbol = errorOf([&] { maths.address("quorvel_no_such_function"); });
    EXPECT_NE(symbol.find("loader::SharedLibrary::address: libm.so.6 has no "
                          "quorvel_no_such_function"),
              std::string::npos)
        << symbol;
}

}  // namespace
