/*
 * Checks that a posted notification reaches the observers of its name before post() returns, and
 * that removed or destroyed ones stay silent. Each test posts to a center of its own and then
 * reads what the handlers and Listener objects recorded.
 */
#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace foundation;

namespace {

// Records a notification as its name and whole-number height; one without a height held as a
// double leaves no entry.
struct Listener {
    std::vector<std::string> heard;
    void keyboardWillShow(const Notification& notification) {
        if (auto height = notification.value<double>("height"))
            heard.push_back(notification.name + " " + std::to_string(int(*height)));
    }
};

TEST(NotificationCenterTest, HandlersAndTargetsHearTheirNameWithTheUserInfo) {
    NotificationCenter center;
    std::vector<std::string> heard;
    int sender = 0;
    center.addObserver("saved", [&](const Notification& n) {
        // The sender is recognised by its address; its value plays no part.
        heard.push_back("handler " + *n.value<std::string>("tool") + (n.object == &sender ? " from sender" : ""));
        EXPECT_EQ(n.value<int>("tool"), nullptr) << "a value of another type reads as null";
    });
    center.addObserver("other", [&](const Notification&) { heard.push_back("wrong name"); });
    auto listener = std::make_shared<Listener>();
    center.addObserver(listener, &Listener::keyboardWillShow, "keyboard");

    center.post("saved", &sender, {{"tool", std::string("colorize")}});
    center.post("keyboard", nullptr, {{"height", 216.0}});
    EXPECT_EQ(heard, (std::vector<std::string>{"handler colorize from sender"}));
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"keyboard 216"}));
}

TEST(NotificationCenterTest, RemovedObserversAndGoneTargetsAreNotCalled) {
    NotificationCenter center;
    int calls = 0;
    auto token = center.addObserver("ping", [&](const Notification&) { ++calls; });
    auto listener = std::make_shared<Listener>();
    center.addObserver(listener, &Listener::keyboardWillShow, "keyboard");
    auto other = std::make_shared<Listener>();
    center.addObserver(other, &Listener::keyboardWillShow, "keyboard");

    // The three observers are dropped in three ways: by token, by the target's address, and by
    // destroying the target.
    center.removeObserver(token);
    center.removeObserver(listener.get());
    std::weak_ptr<Listener> gone = other;
    other.reset();
    center.post("ping");
    center.post("keyboard", nullptr, {{"height", 1.0}});
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(listener->heard.empty());
    EXPECT_TRUE(gone.expired()) << "the centre holds its targets weakly";
}

TEST(NotificationCenterTest, AnObserverRemovedDuringAPostIsNotCalledAfterwards) {
    NotificationCenter center;
    std::vector<std::string> heard;
    // The first handler holds this by reference and reads it during the post, by which time the
    // second addObserver() call has filled it in.
    NotificationCenter::ObserverToken second = 0;
    center.addObserver("ping", [&](const Notification&) {
        heard.push_back("first");
        center.removeObserver(second);
    });
    second = center.addObserver("ping", [&](const Notification&) { heard.push_back("second"); });
    center.post("ping");
    EXPECT_EQ(heard, (std::vector<std::string>{"first"}));
}

} // namespace
