/*
 * Builds controllers and their view trees from a parsed scene document and carries out the segues
 * between them. Parsing ends with a trial build of the scenes, so mistakes surface at load time as
 * a StoryboardError. Later a controller is made from its scene's class and properties and told its
 * storyboard and scene name; loadView finds the scene by that name and builds the tree through a
 * Build, which ties outlets, actions and segues to the owner. A triggered segue returns through
 * the controller's storyboard to performSegue, which makes a new destination or looks for an
 * existing one to unwind to.
 */
#include "platform/ui/scenes/Storyboard.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/EnumNames.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/objects/ClassRegistry.h"
#include "platform/ui/views/Control.h"
#include "platform/ui/gestures/GestureRecognizer.h"
#include "platform/ui/views/LayoutConstraint.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/objects/ObjectList.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/scenes/StoryboardParser.h"
#include "platform/ui/scenes/StoryboardSegue.h"
#include "platform/ui/views/TableView.h"
#include "platform/ui/controllers/ViewController.h"

#include <algorithm>
#include <mutex>
#include <functional>

namespace ui {

namespace {

const foundation::EnumNames<unsigned>& controlEventNames() {
    static const foundation::EnumNames<unsigned> names = {
        {touchDown, "touchDown"},
        {touchDownRepeat, "touchDownRepeat"},
        {touchDragInside, "touchDragInside"},
        {touchDragOutside, "touchDragOutside"},
        {touchDragEnter, "touchDragEnter"},
        {touchDragExit, "touchDragExit"},
        {touchUpInside, "touchUpInside"},
        {touchUpOutside, "touchUpOutside"},
        {touchCancel, "touchCancel"},
        {valueChanged, "valueChanged"},
        {primaryActionTriggered, "primaryActionTriggered"},
    };
    return names;
}

// Texts that people read are looked up in the interface language, like the platform's localised
// interface files; the file holds the English text, which is the key.
Value localizedIfText(const StoryboardProperty& p) {
    // Only these keys are looked up. A text under another key, such as a colour name, must reach
    // the property unchanged; a new property with text for people has to be added here to be
    // translated.
    static const std::string_view texts[] = {"text",          "title",         "highlightedTitle",
                                             "selectedTitle", "disabledTitle", "accessibilityLabel",
                                             "placeholder",   "header",        "footer"};
    auto text = std::get_if<std::string>(&p.value);
    if (text && std::find(std::begin(texts), std::end(texts), p.key) != std::end(texts))
        return foundation::localized(*text);
    return p.value;
}

// Names an element for error messages: "Label #title" with an id, "Label" without one.
std::string elementName(const StoryboardObject& o) { return o.id.empty() ? o.className : o.className + " #" + o.id; }

// Storyboards by the name given to Storyboard::named. An entry shares ownership, so its storyboard
// stays alive at least until clearCache.
std::map<std::string, std::shared_ptr<Storyboard>>& cache() {
    static std::map<std::string, std::shared_ptr<Storyboard>> storyboards;
    return storyboards;
}

} // namespace

// The state of building one controller's view tree: where we are (for errors), and the outlet
// collections gathered so far.
struct Storyboard::Build {
    // These references, like the node and property pointers below, point into the caller's objects
    // and the storyboard's document, so a Build must not outlive the loadView call that makes it.
    const Storyboard& storyboard;
    ViewController& owner;
    const StoryboardScene& scene;
    // One entry for each collection name, with the first outlet that used it, whose location
    // serves for errors about the whole collection.
    std::vector<std::pair<const StoryboardOutlet*, std::vector<std::shared_ptr<Object>>>> collections;
    // Objects by their name in the file, and the properties that name one (a constraint's second
    // item), set once the whole tree stands.
    std::map<std::string, std::shared_ptr<Object>> named;
    struct Reference {
        std::shared_ptr<Object> object;
        const StoryboardObject* node;
        const StoryboardProperty* property;
    };
    std::vector<Reference> references;

    static bool isViewReference(const StoryboardProperty& p) {
        return p.key == "secondItem" && std::holds_alternative<std::string>(p.value);
    }

    [[noreturn]] void fail(const StoryboardObject& o, StoryboardLocation at, const std::string& message) const {
        storyboard.fail(at, "scene \"" + scene.name + "\", " + elementName(o), message);
    }

    // Builds a node depth first: the object with its properties, then its children, then its own
    // outlets, actions and segues. A child is complete, with its outlets already bound to the
    // owner, before it is attached to its parent.
    std::shared_ptr<Object> object(const StoryboardObject& node) {
        // The file's properties go in through the class's decoding initialiser, before its own
        // set-up (see Coder).
        Coder coder([&](Object& made) {
            for (const StoryboardProperty& p : node.properties) {
                // The view named here may stand later in the file and not exist yet, so finish
                // sets it.
                if (isViewReference(p))
                    continue;
                try {
                    made.setValue(p.key, localizedIfText(p));
                } catch (const KeyValueError& e) {
                    fail(node, p.at, e.what());
                }
            }
        });
        auto made = ClassRegistry::shared().decode(node.className, coder);
        if (!made)
            fail(node, node.at, "no class named \"" + node.className + "\"");
        if (!node.id.empty())
            named[node.id] = made;
        for (const StoryboardProperty& p : node.properties)
            if (isViewReference(p))
                references.push_back({made, &node, &p});
        for (const StoryboardObject& child : node.children)
            attach(node, made, child, object(child));
        for (const StoryboardOutlet& outlet : node.outlets)
            bindOutlet(node, outlet, made);
        for (const StoryboardAction& action : node.actions)
            bindAction(node, action, made);
        for (const StoryboardSegueDeclaration& segue : node.segues)
            bindSegue(node, segue, made);
        return made;
    }

    // Picks the way of adding by the classes of parent and child, and the order of the tests
    // matters. A section takes cells and nothing else; a table takes sections in its own way but
    // other views as plain subviews. A pair that no branch accepts falls through to the error.
    void attach(const StoryboardObject& parentNode, const std::shared_ptr<Object>& parent,
                const StoryboardObject& childNode, const std::shared_ptr<Object>& child) {
        auto parentView = std::dynamic_pointer_cast<View>(parent);
        if (auto section = std::dynamic_pointer_cast<TableSection>(parent)) {
            if (auto cell = std::dynamic_pointer_cast<TableViewCell>(child))
                return section->addCell(cell);
        } else if (auto table = std::dynamic_pointer_cast<TableView>(parent);
                   table && std::dynamic_pointer_cast<TableSection>(child)) {
            return table->addSection(std::static_pointer_cast<TableSection>(child));
        } else if (auto view = std::dynamic_pointer_cast<View>(child); view && parentView) {
            return parentView->addSubview(view);
        } else if (auto constraint = std::dynamic_pointer_cast<LayoutConstraint>(child); constraint && parentView) {
            // The first item is the view that holds the constraint; the attribute decoded from the
            // file is passed back in so that it is kept.
            constraint->setFirstItem(parentView, constraint->firstAttribute());
            bool saysActive = std::any_of(childNode.properties.begin(), childNode.properties.end(),
                                          [](auto& p) { return p.key == "active"; });
            // Switched on only once it has its first item, and only if the file does not mention
            // "active": with active written as false, the decoded value stands.
            if (!saysActive)
                constraint->setActive(true);
            return;
        } else if (auto recognizer = std::dynamic_pointer_cast<GestureRecognizer>(child); recognizer && parentView) {
            return parentView->addGestureRecognizer(recognizer);
        }
        fail(childNode, childNode.at, "a " + parentNode.className + " cannot hold a " + childNode.className);
    }

    // Sets a plain outlet at once but only gathers the members of a collection. A collection's
    // setter replaces the whole list, so finish calls it once with all of them.
    void bindOutlet(const StoryboardObject& node, const StoryboardOutlet& outlet,
                    const std::shared_ptr<Object>& object) {
        if (!owner.hasProperty(outlet.name))
            fail(node, outlet.at, owner.className() + " has no outlet \"" + outlet.name + "\"");
        if (outlet.collection) {
            auto found = std::find_if(collections.begin(), collections.end(),
                                      [&](auto& c) { return c.first->name == outlet.name; });
            if (found == collections.end())
                collections.push_back({&outlet, {object}});
            else
                found->second.push_back(object);
            return;
        }
        try {
            owner.setValue(outlet.name, object);
        } catch (const KeyValueError& e) {
            fail(node, outlet.at,
                 "outlet \"" + outlet.name + "\" cannot hold a " + node.className + " (" + e.what() + ")");
        }
    }

    // The selector must be one the owner responds to, whichever object sends it. The target is
    // handed over as a weak pointer, so passing it on does not add an owner to the controller.
    void bindAction(const StoryboardObject& node, const StoryboardAction& action,
                    const std::shared_ptr<Object>& object) {
        if (!owner.respondsTo(action.selector))
            fail(node, action.at, owner.className() + " has no action \"" + action.selector + "\"");
        std::weak_ptr<Object> target = owner.shared_from_this();
        if (auto recognizer = std::dynamic_pointer_cast<GestureRecognizer>(object)) {
            if (!action.event.empty())
                fail(node, action.at, "a gesture recognizer's action takes no event");
            return recognizer->addTarget(target, action.selector);
        }
        auto control = std::dynamic_pointer_cast<Control>(object);
        if (!control)
            fail(node, action.at, "only controls and gesture recognizers have actions");
        std::string event = action.event.empty() ? "primaryActionTriggered" : action.event;
        auto events = controlEventNames().value(event);
        if (!events)
            fail(node, action.at, "\"" + event + "\" is no control event");
        control->addTarget(target, action.selector, *events);
    }

    // Makes the object start the segue when it is used. The closure has its own copy of the
    // declaration and a weak pointer to the controller, so it neither depends on the document nor
    // keeps the controller alive; once the controller is gone it does nothing.
    void bindSegue(const StoryboardObject& node, const StoryboardSegueDeclaration& segue,
                   const std::shared_ptr<Object>& object) {
        std::weak_ptr<ViewController> source = std::static_pointer_cast<ViewController>(owner.shared_from_this());
        auto run = [source, segue](const std::shared_ptr<Object>& sender) {
            if (auto controller = source.lock(); controller && controller->storyboard())
                controller->storyboard()->performSegue(*controller, segue, sender, true);
        };
        if (auto control = std::dynamic_pointer_cast<Control>(object))
            return control->addAction([run](Control& c) { run(c.shared_from_this()); }, touchUpInside);
        if (auto cell = std::dynamic_pointer_cast<TableViewCell>(object)) {
            cell->onSelect = [run](TableViewCell& c) { run(c.shared_from_this()); };
            return;
        }
        if (auto recognizer = std::dynamic_pointer_cast<GestureRecognizer>(object))
            return recognizer->addAction([run](GestureRecognizer& r) {
                // Calls in the recognizer's other states are passed over, so the segue starts only
                // on recognition.
                if (r.state() == GestureRecognizer::recognized)
                    run(r.shared_from_this());
            });
        fail(node, segue.at, "only controls, cells and gesture recognizers trigger segues");
    }

    // Has to run after the whole tree is built, since only then are the named objects and the
    // collections complete.
    void finish() {
        for (const Reference& r : references) {
            const std::string& name = std::get<std::string>(r.property->value);
            if (name == "superview")
                continue; // a constraint without a second item relates to the superview
            auto found = named.find(name);
            // An id that belongs to something other than a view, such as a constraint, is refused
            // like an unknown one.
            if (found == named.end() || !std::dynamic_pointer_cast<View>(found->second))
                fail(*r.node, r.property->at, "no view named \"" + name + "\" in this scene");
            try {
                r.object->setValue(r.property->key, found->second);
            } catch (const KeyValueError& e) {
                fail(*r.node, r.property->at, e.what());
            }
        }
        // The objects stand in the order their outlets were bound, children before the parent that
        // holds them. If one has the wrong class, the owner's setter throws and the error is
        // placed at the collection's first outlet.
        for (auto& [outlet, objects] : collections) {
            auto list = std::make_shared<ObjectList>(objects);
            try {
                owner.setValue(outlet->name, std::static_pointer_cast<Object>(list));
            } catch (const KeyValueError& e) {
                storyboard.fail(outlet->at, "scene \"" + scene.name + "\"",
                                "outlet collection \"" + outlet->name + "\": " + e.what());
            }
        }
    }
};

Storyboard::Storyboard(StoryboardDocument document, std::string name)
    : document_(std::move(document)), name_(std::move(name)) {}

// Always throws, and callers rely on not getting control back. The text begins with the place, as
// in "Main.storyboard:12:5: scene "Home", Label #title: ...".
void Storyboard::fail(StoryboardLocation at, const std::string& element, const std::string& message) const {
    throw StoryboardError(document_.fileName + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": "
                          + element + ": " + message);
}

std::shared_ptr<Storyboard> Storyboard::parse(std::string_view text, const std::string& fileName) {
    std::string name = std::filesystem::path(fileName).stem().string();
    // A shared pointer has to own the storyboard before check runs, because check instantiates
    // controllers and instantiate calls shared_from_this.
    std::shared_ptr<Storyboard> storyboard(new Storyboard(StoryboardParser::parse(text, fileName), name));
    storyboard->check();
    return storyboard;
}

std::shared_ptr<Storyboard> Storyboard::load(const std::filesystem::path& file) {
    std::error_code error;
    auto text = foundation::FileManager::defaultManager().contentsOfRegularFile(file, StoryboardParser::maxFileSize,
                                                                                &error);
    // The limit is reported in whole megabytes: shifting by 20 divides by 1048576, so 3145728
    // bytes would read as 3 MB.
    if (!text && error == std::errc::file_too_large)
        throw StoryboardError(file.filename().string() + ":1:1: the file is larger than "
                              + std::to_string(StoryboardParser::maxFileSize >> 20) + " MB");
    if (!text)
        throw StoryboardError(file.filename().string() + ": cannot be read (" + error.message() + ")");
    return parse(*text, file.filename().string());
}

// Hands out one shared storyboard per name until the cache is cleared. It is stored only after
// load has succeeded, so a file that throws leaves no entry and is read again at the next call.
std::shared_ptr<Storyboard> Storyboard::named(const std::string& name) {
    if (auto found = cache().find(name); found != cache().end())
        return found->second;
    auto path = foundation::Bundle::main().path(name, "storyboard");
    if (!path)
        throw StoryboardError(name + ".storyboard: no such storyboard in the bundle");
    auto storyboard = load(*path);
    cache()[name] = storyboard;
    return storyboard;
}

// Storyboards still held through shared pointers elsewhere live on; named then loads a separate
// one.
void Storyboard::clearCache() { cache().clear(); }

// Checks the document at load, so that mistakes do not wait until a scene is opened. Segues are
// checked by their names without being performed; scenes are checked by building them, which runs
// the decoding and the setters of their real classes.
void Storyboard::check() {
    if (!document_.initial.empty() && !document_.scene(document_.initial))
        fail(document_.initialAt, "initial", "no scene named \"" + document_.initial + "\"");
    auto checkSegue = [&](const StoryboardScene& scene, const StoryboardSegueDeclaration& segue) {
        std::string element = "scene \"" + scene.name + "\", segue"
                            + (segue.identifier.empty() ? "" : " \"" + segue.identifier + "\"");
        if (segue.kind == StoryboardSegueDeclaration::Kind::unwind) {
            // Each scene's class is created bare, without the scene's properties, just to ask
            // whether it responds; the search stops at the first that does. An unknown class
            // counts as a no.
            bool someoneTakesIt = std::any_of(document_.scenes.begin(), document_.scenes.end(), [&](auto& s) {
                auto controller = ClassRegistry::shared().create(s.className);
                return controller && controller->respondsTo(segue.unwindAction);
            });
            if (!someoneTakesIt)
                fail(segue.at, element, "no scene's controller has the unwind action \"" + segue.unwindAction + "\"");
            return;
        }
        if (!document_.scene(segue.destination))
            fail(segue.at, element, "no scene named \"" + segue.destination + "\"");
        if (segue.style && !ViewController::presentationStyleNames().value(*segue.style))
            fail(segue.at, element, "\"" + *segue.style + "\" is no presentation style");
    };
    struct Walk {
        static void segues(const StoryboardObject& o, const std::function<void(const StoryboardSegueDeclaration&)>& f) {
            for (auto& s : o.segues)
                f(s);
            for (auto& c : o.children)
                segues(c, f);
        }
    };
    for (const StoryboardScene& scene : document_.scenes) {
        for (auto& segue : scene.segues)
            checkSegue(scene, segue);
        if (scene.view)
            Walk::segues(*scene.view, [&](auto& segue) { checkSegue(scene, segue); });
        // Build the scene once: every class, property, outlet and action is checked here.
        auto controller = instantiateViewController(scene.name);
        // This view is built only to be thrown away. The view of a navigation controller's root is
        // not built here but in that scene's own turn of the loop.
        if (scene.view)
            loadView(*controller);
    }
}

// Null when the document names no initial scene, so the caller has to allow for that.
std::shared_ptr<ViewController> Storyboard::instantiateInitialViewController() {
    if (document_.initial.empty())
        return nullptr;
    return instantiateViewController(document_.initial);
}

std::shared_ptr<ViewController> Storyboard::instantiateViewController(const std::string& identifier) {
    const StoryboardScene* scene = document_.scene(identifier);
    if (!scene)
        throw StoryboardError(document_.fileName + ": no scene named \"" + identifier + "\"");
    std::vector<std::string> chain;
    return instantiate(*scene, chain);
}

// Makes the controller of a scene and, for a navigation controller, that of its root scene by
// recursion; views are left to loadView. The chain holds the names of the scenes whose roots are
// being made. If A has root B and B has root A, the chain grows to A, then A B, and meeting A
// again fails instead of recursing without end.
std::shared_ptr<ViewController> Storyboard::instantiate(const StoryboardScene& scene, std::vector<std::string>& chain) {
    std::string element = "scene \"" + scene.name + "\"";
    if (std::find(chain.begin(), chain.end(), scene.name) != chain.end())
        fail(scene.rootAt, element, "the root of a navigation controller cannot lead back to itself");
    Coder coder([&](Object& made) {
        for (const StoryboardProperty& p : scene.properties) {
            try {
                made.setValue(p.key, p.value);
            } catch (const KeyValueError& e) {
                fail(p.at, element, e.what());
            }
        }
    });
    auto made = ClassRegistry::shared().decode(scene.className, coder);
    if (!made)
        fail(scene.at, element, "no class named \"" + scene.className + "\"");
    auto controller = std::dynamic_pointer_cast<ViewController>(made);
    if (!controller)
        fail(scene.at, element, scene.className + " is not a view controller");
    // loadView and performSegue find the scene through this name, so it must be set before either
    // is used on the controller.
    controller->setStoryboard(shared_from_this(), scene.name);
    if (scene.root) {
        auto navigation = std::dynamic_pointer_cast<NavigationController>(controller);
        if (!navigation)
            fail(scene.rootAt, element, "only a navigation controller has a root");
        const StoryboardScene* root = document_.scene(*scene.root);
        if (!root)
            fail(scene.rootAt, element, "no scene named \"" + *scene.root + "\"");
        chain.push_back(scene.name);
        navigation->setViewControllers({instantiate(*root, chain)});
        chain.pop_back();
    }
    return controller;
}

// Builds the view tree of the owner's scene and returns it without giving it to the owner,
// although outlets are set on the owner along the way. Null if the scene is unknown or declares no
// view. The owner has to be held by a shared pointer, since binding actions and segues calls
// shared_from_this.
std::shared_ptr<View> Storyboard::loadView(ViewController& owner) {
    const StoryboardScene* scene = document_.scene(owner.sceneName());
    if (!scene || !scene->view)
        return nullptr;
    Build build{*this, owner, *scene, {}};
    auto view = std::dynamic_pointer_cast<View>(build.object(*scene->view));
    if (!view)
        build.fail(*scene->view, scene->view->at, "a scene's view must be a view");
    build.finish();
    bool hasFrame = std::any_of(scene->view->properties.begin(), scene->view->properties.end(),
                                [](auto& p) { return p.key == "frame"; });
    if (!hasFrame)
        view->setFrame(Screen::main().bounds());
    view->setNeedsLayout();
    return view;
}

// Performs a segue by identifier, on request from code. The scene's own segues take precedence
// over those in its view tree, and if an identifier occurs twice in the place searched, the last
// one wins. shouldPerformSegue is not asked on this path.
void Storyboard::performSegue(ViewController& source, const std::string& identifier,
                              const std::shared_ptr<Object>& sender) {
    const StoryboardScene* scene = document_.scene(source.sceneName());
    const StoryboardSegueDeclaration* found = nullptr;
    if (scene) {
        for (auto& s : scene->segues)
            if (s.identifier == identifier)
                found = &s;
        struct Walk {
            static void find(const StoryboardObject& o, const std::string& id,
                             const StoryboardSegueDeclaration*& found) {
                for (auto& s : o.segues)
                    if (s.identifier == id)
                        found = &s;
                for (auto& c : o.children)
                    find(c, id, found);
            }
        };
        if (!found && scene->view)
            Walk::find(*scene->view, identifier, found);
    }
    if (!found)
        throw StoryboardError(document_.fileName + ": scene \"" + source.sceneName() + "\" (" + source.className()
                              + ") has no segue with identifier \"" + identifier + "\"");
    performSegue(source, *found, sender, false);
}

// Both ways of starting a segue end here. The source may refuse only a triggered segue that has an
// identifier. Unless it unwinds, each call makes a new destination, so showing a scene twice gives
// two controllers.
void Storyboard::performSegue(ViewController& source, const StoryboardSegueDeclaration& segue,
                              const std::shared_ptr<Object>& sender, bool triggered) {
    if (triggered && !segue.identifier.empty() && !source.shouldPerformSegue(segue.identifier, sender))
        return;
    if (segue.kind == StoryboardSegueDeclaration::Kind::unwind)
        return unwind(source, segue, sender);
    auto destination = instantiateViewController(segue.destination);
    std::optional<ModalPresentationStyle> style;
    if (segue.style)
        style = ViewController::presentationStyleNames().value(*segue.style);
    auto kind = segue.kind == StoryboardSegueDeclaration::Kind::show ? StoryboardSegue::Kind::show
                                                                     : StoryboardSegue::Kind::present;
    auto made = std::make_shared<StoryboardSegue>(segue.identifier,
                                                  std::static_pointer_cast<ViewController>(source.shared_from_this()),
                                                  destination, kind, style, segue.animated);
    // The source sees the segue before it is performed, so it can still hand data to the
    // destination.
    source.prepareForSegue(*made, sender);
    made->perform();
}

void Storyboard::unwind(ViewController& source, const StoryboardSegueDeclaration& segue,
                        const std::shared_ptr<Object>& sender) {
    // Held to the end of the method, so that the source stays alive while it is dismissed or
    // popped below.
    auto self = std::static_pointer_cast<ViewController>(source.shared_from_this());
    // Look down the navigation stacks and back along the presentations for the first controller
    // that takes the action.
    std::shared_ptr<ViewController> destination;
    for (auto current = self; current && !destination;) {
        auto root = current->rootAncestor();
        std::vector<std::shared_ptr<ViewController>> candidates;
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(root)) {
            auto& stack = nav->viewControllers();
            // From the top down, so that the nearest controller is asked first. With the stack A,
            // B, C and C as the source, the order is B, A, then the navigation controller itself.
            for (auto it = stack.rbegin(); it != stack.rend(); ++it)
                if (*it != self)
                    candidates.push_back(*it);
        }
        if (root != self)
            candidates.push_back(root);
        for (auto& c : candidates)
            if (c->canPerformUnwindSegueAction(segue.unwindAction, source, sender)) {
                destination = c;
                break;
            }
        // If nobody here took the action, the next round starts at the controller that presented
        // this group; the loop ends at a root that nobody presented.
        current = root->presentingViewController();
    }
    // check only made sure that some scene's class has the action. If no controller in reach takes
    // it now, nothing happens.
    if (!destination)
        return;
    auto made = std::make_shared<StoryboardSegue>(segue.identifier, self, destination, StoryboardSegue::Kind::unwind,
                                                  std::nullopt, segue.animated);
    // Preparation and the action both run before anything is dismissed or popped, so the
    // destination can still read results from the source.
    source.prepareForSegue(*made, sender);
    destination->perform(segue.unwindAction, made);
    // Take away what covers the destination: presentations above it, then the stack above it.
    auto root = destination->rootAncestor();
    if (root->presentedViewController())
        root->dismiss(segue.animated);
    if (auto nav = destination->navigationController())
        nav->popToViewController(destination, segue.animated);
}

} // namespace ui
