// Claims on the processor's cores: together they never pass the core count, except that every
// claim gets at least the claiming thread's own core; ending a claim gives its cores back.
#include "platform/foundation/ProcessorCores.h"

#include <gtest/gtest.h>

#include <optional>

using foundation::ProcessorCores;

TEST(ProcessorCores, ClaimsShareTheCoresAndGiveThemBack) {
    const int cores = ProcessorCores::count();
    ASSERT_GE(cores, 1);
    std::optional<ProcessorCores::Claim> first = ProcessorCores::claim(cores + 5);
    EXPECT_EQ(first->cores(), cores); // no more than the machine has
    {
        const auto second = ProcessorCores::claim(4);
        EXPECT_EQ(second.cores(), 1); // everything is held: only the caller's own
        EXPECT_EQ(ProcessorCores::claimed(), cores + 1);
    }
    EXPECT_EQ(ProcessorCores::claimed(), cores);
    first.reset();
    EXPECT_EQ(ProcessorCores::claimed(), 0);

    const auto half = ProcessorCores::claim(cores / 2);
    const auto rest = ProcessorCores::claim(cores);
    EXPECT_EQ(half.cores() + rest.cores(), std::max(cores, 2));
    EXPECT_EQ(ProcessorCores::claim(0).cores(), 1);
}
