#include "platform/services/ReviewRequest.h"

#include "platform/foundation/Localization.h"
#include "platform/services/BundleInfo.h"
#include "platform/services/PresentingScreen.h"
#include "platform/services/PromptViewController.h"
#include "platform/foundation/StateFile.h"
#include "platform/ui/views/Window.h"
#include "platform/ui/application/WindowScene.h"

#include <algorithm>
#include <limits>

namespace services {

namespace {

using Clock = std::chrono::system_clock;
constexpr auto year = std::chrono::hours(24 * 365);

foundation::StateFile& file() {
    static foundation::StateFile instance("review.json");
    return instance;
}

std::weak_ptr<ui::ViewController> onScreen;

struct Record {
    int requests = 0;
    std::vector<std::int64_t> prompts; // seconds since the epoch
};

// The latest time, in seconds since the epoch, that the clock can hold.
constexpr std::int64_t latestSeconds = std::chrono::duration_cast<std::chrono::seconds>(Clock::duration::max()).count();

// The record in CONTENTS. Whatever another version or a person wrote there is taken only as far
// as it makes sense: the count is kept between 0 and the largest int, and a prompt time before
// the epoch or beyond what the clock can hold is dropped.
Record recordIn(const foundation::Json::Object& contents) {
    Record record;
    if (auto it = contents.find("requestCount"); it != contents.end())
        record.requests = int(
            std::clamp<std::int64_t>(it->second.integerValue().value_or(0), 0, std::numeric_limits<int>::max()));
    if (auto it = contents.find("promptTimes"); it != contents.end() && it->second.arrayValue())
        for (const auto& time : *it->second.arrayValue())
            if (auto seconds = time.integerValue(); seconds && *seconds >= 0 && *seconds <= latestSeconds)
                record.prompts.push_back(*seconds);
    return record;
}

Record readRecord() { return recordIn(file().read()); }

void store(const Record& record, foundation::Json::Object& contents) {
    contents["requestCount"] = record.requests;
    contents["promptTimes"] = foundation::Json::Array(record.prompts.begin(), record.prompts.end());
}

std::int64_t secondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(Clock::now().time_since_epoch()).count();
}

// Five stars that fill up to the one tapped; tapping one turns the prompt's answer into "Submit".
std::shared_ptr<ui::View> starRow(const std::weak_ptr<PromptViewController>& prompt) {
    auto row = ui::View::make();
    auto stars = std::make_shared<std::vector<std::weak_ptr<ui::Button>>>();
    for (int i = 0; i < 5; ++i) {
        auto star = ui::Button::make({}, ui::Button::ButtonType::system);
        star->setTitle("☆");
        star->setAccessibilityLabel(foundation::localized("Star") + " " + std::to_string(i + 1));
        star->titleLabel()->setFont(gfx::Font::systemFont(30));
        star->setTitleColor(PromptViewController::accentColor());
        star->addAction(
            [stars, prompt, i](ui::Control&) {
                for (int j = 0; j < int(stars->size()); ++j)
                    if (auto s = (*stars)[size_t(j)].lock())
                        s->setTitle(j <= i ? "★" : "☆");
                if (auto p = prompt.lock())
                    p->setAnswerTitle(0, foundation::localized("Submit"));
            },
            ui::touchUpInside);
        stars->push_back(star);
        row->addSubview(star);
    }
    row->setLayoutObserver([weakRow = std::weak_ptr<ui::View>(row)](bool didLayout) {
        auto r = weakRow.lock();
        if (!r || didLayout)
            return;
        const double size = 40;
        const double left = (r->bounds().width() - 5 * size) / 2;
        for (size_t i = 0; i < r->subviews().size(); ++i)
            r->subviews()[i]->setFrame({left + size * double(i), 0, size, r->bounds().height()});
    });
    return row;
}

bool showPrompt(const std::shared_ptr<ui::ViewController>& from) {
    std::string title = foundation::localized("Enjoying {app}?");
    if (auto at = title.find("{app}"); at != std::string::npos)
        title.replace(at, 5, applicationDisplayName());
    auto prompt = std::make_shared<PromptViewController>(
        title, foundation::localized("Tap a star to rate it."),
        std::vector<PromptAnswer>{{foundation::localized("Not Now"), PromptAnswer::Kind::plain, {}}});
    prompt->setAccessoryView(starRow(prompt), 44);
    from->present(prompt, true);
    if (!prompt->presentingViewController())
        return false; // the screen refused it (one console line)
    onScreen = prompt;
    return true;
}

} // namespace

void ReviewRequest::requestReview(const std::shared_ptr<ui::WindowScene>& scene) {
    // Counted under the file's lock, so that two copies of the program lose no request. The
    // prompt is shown outside the lock, and its time recorded under it again.
    const std::int64_t now = secondsNow();
    bool mayPrompt = false;
    const bool counted = file().update([&](foundation::Json::Object& contents) {
        Record record = recordIn(contents);
        record.requests = std::min(record.requests, std::numeric_limits<int>::max() - 1) + 1;
        const std::int64_t yearAgo = now - std::chrono::duration_cast<std::chrono::seconds>(year).count();
        std::erase_if(record.prompts, [yearAgo](std::int64_t time) { return time <= yearAgo; });
        mayPrompt = int(record.prompts.size()) < promptsPerYear;
        store(record, contents);
    });
    // A request that could not be counted (its line printed) shows no prompt: an uncounted
    // prompt could break the yearly limit.
    if (!counted)
        return;

    std::shared_ptr<ui::ViewController> from;
    if (scene && mayPrompt && !onScreen.lock()) {
        for (const auto& window : scene->windows())
            if (window->isKeyWindow() || !from)
                from = topmostScreen(window->rootViewController());
    }
    if (from && from->window() && showPrompt(from)) {
        // The prompt is up: a time that cannot be recorded has printed its line.
        (void)file().update([&](foundation::Json::Object& contents) {
            Record record = recordIn(contents);
            record.prompts.push_back(now);
            store(record, contents);
        });
    }
}

int ReviewRequest::requestCount() { return readRecord().requests; }

std::vector<std::chrono::system_clock::time_point> ReviewRequest::promptTimes() {
    std::vector<Clock::time_point> times;
    for (auto seconds : readRecord().prompts)
        times.push_back(Clock::time_point(std::chrono::seconds(seconds)));
    return times;
}

std::shared_ptr<ui::ViewController> ReviewRequest::prompt() { return onScreen.lock(); }

} // namespace services
