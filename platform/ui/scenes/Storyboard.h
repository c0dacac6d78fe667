#pragma once
// A storyboard: a file of scenes, each a controller class with its view tree, outlets, actions
// and segues (the format is StoryboardParser's). Controllers are made by scene name
// (instantiateViewController) or from the initial scene; a controller's view tree is built when
// its view loads: every object made by class name (ClassRegistry), its properties set by name in
// file order, its children added (subviews, size constraints, gesture recognizers, table
// sections and cells), its outlets set on the controller, its actions aimed at the controller,
// its segues wired to the control's tap or the cell's selection.
//
// Loading checks everything at once: the file is read and every scene is built once on the
// spot, so an unknown class, property, outlet, action or scene, or a value a property cannot
// take, is a StoryboardError naming the file, the line and the element, never a null later on.
#include "platform/ui/scenes/StoryboardDocument.h"
#include "platform/ui/scenes/StoryboardError.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace ui {

class Object;
class StoryboardSegue;
class View;
class ViewController;

class Storyboard : public std::enable_shared_from_this<Storyboard> {
public:
    // The bundle's NAME.storyboard (read once, then shared).
    [[nodiscard]] static std::shared_ptr<Storyboard> named(const std::string& name);
    [[nodiscard]] static std::shared_ptr<Storyboard> load(const std::filesystem::path& file);
    // From text; `fileName` names it in errors.
    [[nodiscard]] static std::shared_ptr<Storyboard> parse(std::string_view text, const std::string& fileName);
    // Forgets the storyboards named() has read (tests that change the registry between loads).
    static void clearCache();

    // The file's name without its extension.
    const std::string& name() const { return name_; }
    const StoryboardDocument& document() const { return document_; }

    // Nothing when the file names no initial scene.
    std::shared_ptr<ViewController> instantiateInitialViewController();
    // A StoryboardError when there is no scene of that name.
    std::shared_ptr<ViewController> instantiateViewController(const std::string& identifier);

    // For controllers made here: their view tree, and their segues.
    std::shared_ptr<View> loadView(ViewController& owner);
    void performSegue(ViewController& source, const std::string& identifier, const std::shared_ptr<Object>& sender);
    // Runs a declared segue: asks the source first when a control or a cell triggered it.
    void performSegue(ViewController& source, const StoryboardSegueDeclaration& segue,
                      const std::shared_ptr<Object>& sender, bool triggered);

private:
    Storyboard(StoryboardDocument document, std::string name);
    struct Build;

    std::shared_ptr<ViewController> instantiate(const StoryboardScene& scene, std::vector<std::string>& chain);
    void unwind(ViewController& source, const StoryboardSegueDeclaration& segue, const std::shared_ptr<Object>& sender);
    // Builds every scene once and checks the segues: the load-time check.
    void check();
    [[noreturn]] void fail(StoryboardLocation at, const std::string& element, const std::string& message) const;

    StoryboardDocument document_;
    std::string name_;
};

} // namespace ui
