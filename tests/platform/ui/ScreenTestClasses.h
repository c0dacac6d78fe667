/*
 * Supplies recording controllers and the fixture that loads the test storyboard for them. Recorder
 * turns lifecycle calls, segues and the unwind action into lines of the journal, while
 * SettingsProbe keeps the selected rows in a member of its own. Both describe their outlets
 * through a ClassInfo built on first use. The journal and its layout switch are static and outlive
 * a test, so ControllerTest resets them before it loads the storyboard.
 */
#pragma once
// Controllers for the screens tests: each writes what happens to it into one shared journal
// ("detail.viewDidLoad", "menu.prepareForSegue ShowDetail"), and the test storyboard's classes
// are registered by name.
#include "support/ScreenTest.h"

#include "platform/ui/objects/ClassRegistry.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/LayoutConstraint.h"
#include "platform/ui/scenes/Outlets.h"
#include "platform/ui/scenes/Storyboard.h"
#include "platform/ui/scenes/StoryboardSegue.h"
#include "platform/ui/controllers/TableViewController.h"

#include <filesystem>
#include <string>
#include <vector>

namespace screens_test {

inline std::vector<std::string>& journal() {
    // A static inside an inline function is one object for the whole program, so test sources that
    // include this header share the same journal.
    static std::vector<std::string> entries;
    return entries;
}
// Layout passes are many; tests that care switch them on.
inline bool& journalLayout() {
    static bool on = false;
    return on;
}

class Recorder : public ui::ViewController {
public:
    static const ui::ClassInfo& staticClassInfo() {
        // The lambda runs once, on the first call. It links to the base class's info and adds this
        // class's outlets and actions, and later calls return the same object.
        static const ui::ClassInfo info = [] {
            ui::ClassInfo c("Recorder", &ui::ViewController::staticClassInfo());
            ui::registerOutlet(c, "titleLabel", &Recorder::titleLabel);
            ui::registerOutlet(c, "swatchesHeight", &Recorder::swatchesHeight);
            ui::registerOutletCollection(c, "swatches", &Recorder::swatches);
            c.action<Recorder>("tapped:", [](Recorder& r) {
                 ++r.taps;
             }).action<Recorder>("unwindToMenu:", [](Recorder& r, const std::shared_ptr<ui::Object>& sender) {
                // The cast is unchecked, so this action must be sent by a segue with a live
                // source. The line names both ends: the receiver's title comes first, from note(),
                // and the source's title last.
                r.note("unwindToMenu from " + std::static_pointer_cast<ui::StoryboardSegue>(sender)->source()->title());
            });
            return c;
        }();
        return info;
    }
    const ui::ClassInfo& classInfo() const override { return staticClassInfo(); }

    // The title is read at the moment of the call, so a controller whose title changes appears
    // under two names.
    void note(const std::string& what) { journal().push_back(title() + "." + what); }
    void viewDidLoad() override { note("viewDidLoad"); }
    void viewWillAppear(bool) override { note("viewWillAppear"); }
    void viewDidAppear(bool) override { note("viewDidAppear"); }
    void viewWillDisappear(bool) override { note("viewWillDisappear"); }
    void viewDidDisappear(bool) override { note("viewDidDisappear"); }
    void viewDidLayoutSubviews() override {
        if (journalLayout())
            note("viewDidLayoutSubviews");
    }
    void prepareForSegue(ui::StoryboardSegue& segue, const std::shared_ptr<ui::Object>&) override {
        // A segue without an identifier is logged under its destination's title, so
        // "menu.prepareForSegue detail" can stand for an unnamed segue to "detail".
        note("prepareForSegue " + (segue.identifier().empty() ? segue.destination()->title() : segue.identifier()));
        // Holding the destination shared keeps it alive for the test to inspect after the segue
        // itself is gone.
        prepared = segue.destination();
    }

    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::LayoutConstraint> swatchesHeight;
    std::vector<std::shared_ptr<ui::View>> swatches;
    std::shared_ptr<ui::ViewController> prepared;
    int taps = 0;
};

class SettingsProbe : public ui::TableViewController {
public:
    static const ui::ClassInfo& staticClassInfo() {
        static const ui::ClassInfo info = [] {
            ui::ClassInfo c("SettingsProbe", &ui::TableViewController::staticClassInfo());
            ui::registerOutletCollection(c, "rows", &SettingsProbe::rows);
            return c;
        }();
        return info;
    }
    const ui::ClassInfo& classInfo() const override { return staticClassInfo(); }

    // Only the row is kept, so equal rows of different sections look the same here.
    void tableViewDidSelectRow(ui::TableView&, ui::IndexPath indexPath) override { selected.push_back(indexPath.row); }

    std::vector<std::shared_ptr<ui::TableViewCell>> rows;
    std::vector<int> selected;
};

inline void registerClasses() {
    ui::ClassRegistry::shared().add<Recorder>("Recorder");
    ui::ClassRegistry::shared().add<SettingsProbe>("SettingsProbe");
}

inline std::filesystem::path fixture(const std::string& name) {
    return std::filesystem::path(VELMIRA_SOURCE_DIR) / "tests/platform/ui/fixtures" / name;
}

class ControllerTest : public testsupport::ScreenTest {
protected:
    ControllerTest() {
        // Registration comes before the load, so the names are already known when the storyboard
        // is read. It runs again for each test, with the same names and classes.
        registerClasses();
        journal().clear();
        journalLayout() = false;
        storyboard = ui::Storyboard::load(fixture("Screens.storyboard"));
    }
    ~ControllerTest() override { journal().clear(); }

    std::shared_ptr<ui::Storyboard> storyboard;
};

} // namespace screens_test
