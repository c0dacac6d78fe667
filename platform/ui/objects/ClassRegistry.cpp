/*
 * Makes objects from class names. The single registry fills itself with the platform's classes
 * when it is constructed, and further classes are added through add(). decode() looks up the
 * factory, lets it build the instance, then runs initWithCoder() to apply the coder's properties.
 */
#include "platform/ui/objects/ClassRegistry.h"

#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Control.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/LayoutConstraint.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/gestures/PanGestureRecognizer.h"
#include "platform/ui/gestures/PinchGestureRecognizer.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/Slider.h"
#include "platform/ui/controllers/TableViewController.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/views/Window.h"
#include "platform/ui/layers/ShapeLayer.h"
#include "platform/ui/views/Toolbar.h"

namespace ui {

ClassRegistry& ClassRegistry::shared() {
    static ClassRegistry registry;
    return registry;
}

// Each add<T>() settles at compile time whether T is built from the Coder or by its default
// constructor, so a class that gains a Coder constructor needs no change here.
ClassRegistry::ClassRegistry() {
    add<Layer>("Layer");
    add<ShapeLayer>("ShapeLayer");
    add<View>("View");
    add<Label>("Label");
    add<ImageView>("ImageView");
    add<Control>("Control");
    add<Button>("Button");
    add<Toolbar>("Toolbar");
    add<ActivityIndicatorView>("ActivityIndicatorView");
    add<LayoutConstraint>("LayoutConstraint");
    // Screens: controllers, scrolling, tables, sliders and gestures.
    add<ViewController>("ViewController");
    add<NavigationController>("NavigationController");
    add<TableViewController>("TableViewController");
    add<AlertController>("AlertController");
    add<Window>("Window");
    add<ScrollView>("ScrollView");
    add<Slider>("Slider");
    add<TableView>("TableView");
    add<TableSection>("TableSection");
    add<TableViewCell>("TableViewCell");
    add<TapGestureRecognizer>("TapGestureRecognizer");
    add<PanGestureRecognizer>("PanGestureRecognizer");
    add<PinchGestureRecognizer>("PinchGestureRecognizer");
}

// Assigning through the index replaces an earlier factory of the same name instead of keeping
// both.
void ClassRegistry::add(const std::string& className, Factory factory) { factories_[className] = std::move(factory); }

// Wraps the factory in one that ignores the coder, so the map holds a single kind; the properties
// still arrive through initWithCoder().
void ClassRegistry::add(const std::string& className, PlainFactory factory) {
    add(className, Factory([factory = std::move(factory)](const Coder&) { return factory(); }));
}

bool ClassRegistry::contains(std::string_view className) const {
    return factories_.find(className) != factories_.end();
}

// A coder hands out its properties once, so decoding a second object with the same coder leaves
// that object without them.
std::shared_ptr<Object> ClassRegistry::decode(std::string_view className, const Coder& coder) const {
    auto found = factories_.find(className);
    if (found == factories_.end())
        return nullptr;
    auto made = found->second(coder);
    // This runs only after the factory has returned, because set-up code may need
    // shared_from_this(), which works only once a shared_ptr owns the object. A factory that
    // returns null is passed on as null.
    if (made)
        made->initWithCoder(coder);
    return made;
}

} // namespace ui
