#pragma once
// The review request: the application asks, the platform decides. Each request for a window
// scene is counted; a small rating prompt (five stars, "Not Now") appears over the scene's key
// window only when fewer than three prompts were shown in the past 365 days, like the platform
// it stands in for. The count and the times of the prompts are kept across runs (review.json in
// the application's data folder); the rating given stays on this machine and goes nowhere.
// Main thread only.
#include <chrono>
#include <memory>
#include <vector>

namespace ui {
class ViewController;
class WindowScene;
} // namespace ui

namespace services {

class ReviewRequest {
public:
    static constexpr int promptsPerYear = 3;

    static void requestReview(const std::shared_ptr<ui::WindowScene>& scene);

    // Requests made on this installation, and when the prompt was shown in the past year.
    static int requestCount();
    static std::vector<std::chrono::system_clock::time_point> promptTimes();
    // The prompt on screen, if any (tests).
    static std::shared_ptr<ui::ViewController> prompt();
};

} // namespace services
