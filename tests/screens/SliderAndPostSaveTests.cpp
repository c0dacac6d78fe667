// The slider's percentage (truncated toward zero, against the sharpness default for tag 0 and
// the contrast default otherwise) and the post-save counter across saves and runs.
#include "RoadTest.h"

#include "screens/VLConfiguration.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ReviewRequest.h"
#include "screens/VLResultViewController.h"
#include "screens/VLSlider.h"

using namespace roadtest;

namespace {

class SliderAndPostSaveTest : public RoadTest {};

} // namespace

TEST_F(SliderAndPostSaveTest, ThePercentageIsTheDeviationFromTheDefaultTruncatedTowardZero) {
    struct Case {
        int tag;
        float value;
        const char* shown;
    };
    for (const Case& c : {Case{1, 1.25f, "25%"}, Case{1, 0.9f, "-10%"}, Case{1, 0.999f, "0%"}, Case{2, 1.0f, "0%"},
                          Case{2, 1.5f, "50%"}, Case{0, 0.5f, "50%"}, Case{0, 0.0f, "0%"}, Case{7, 1.2f, "20%"}}) {
        SCOPED_TRACE(std::to_string(c.tag) + " " + c.shown);
        auto slider = VLSlider::make({0, 0, 300, 48});
        slider->setMinimumValue(-2);
        slider->setMaximumValue(2);
        slider->setTag(c.tag);
        slider->setValue(c.value);
        EXPECT_EQ(slider->progressLabel()->text(), c.shown);
    }
}

TEST_F(SliderAndPostSaveTest, TheSecondSaveOfAllRunsAsksForTheReviewAndCountingEndsThere) {
    auto& defaults = foundation::UserDefaults::standard();
    auto screen = std::make_shared<VLResultViewController>();
    struct Case {
        std::optional<long> stored;
        bool review;
        long after;
    };
    for (const Case& c : {Case{std::nullopt, false, 1}, Case{1, false, 2}, Case{2, false, 2}, Case{5, false, 1},
                          Case{-3, false, 1}, Case{0, true, 0}, Case{1, true, 1}}) {
        SCOPED_TRACE(std::to_string(c.stored.value_or(-99)) + (c.review ? " review" : ""));
        defaults.removeObject("saveDisplayCount");
        if (c.stored)
            defaults.setInteger("saveDisplayCount", *c.stored);
        defaults.setBool("review", c.review);
        screen->showPostSaveAdOrReview();
        EXPECT_EQ(defaults.integerForKey("saveDisplayCount"), c.after);
    }
    // One save in each of two runs: the second run's save makes the request.
    defaults.setBool("review", false);
    defaults.removeObject("saveDisplayCount");
    screen->showPostSaveAdOrReview();
    foundation::UserDefaults::reloadStandard();
    EXPECT_EQ(foundation::UserDefaults::standard().integerForKey("saveDisplayCount"), 1);
    screen->showPostSaveAdOrReview();
    EXPECT_EQ(foundation::UserDefaults::standard().integerForKey("saveDisplayCount"), 2);

    // Two windows open at once, one save each: the second counts the first one's save and asks.
    launchMenu(); // a connected scene for the request
    defaults.removeObject("saveDisplayCount");
    const int requests = services::ReviewRequest::requestCount();
    foundation::UserDefaults otherWindow(defaults.filePath());
    otherWindow.setInteger("saveDisplayCount", 1);
    screen->showPostSaveAdOrReview();
    EXPECT_EQ(foundation::UserDefaults(defaults.filePath()).integerForKey("saveDisplayCount"), 2);
    EXPECT_EQ(services::ReviewRequest::requestCount(), requests + 1);
}
