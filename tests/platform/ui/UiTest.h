#pragma once
// The fixture of the view toolkit's tests: a manual clock at 0 and an empty main loop (from
// PlatformTest), and no animation left over from an earlier test.
#include "support/PlatformTest.h"

#include "platform/ui/layers/AnimationScheduler.h"

class UiTest : public testsupport::PlatformTest {
protected:
    UiTest() { ui::AnimationScheduler::shared().reset(); }
    ~UiTest() override { ui::AnimationScheduler::shared().reset(); }
};
