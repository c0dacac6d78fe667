/*
 * The delegate's class description and two application callbacks: launch setup, which reports
 * success in every case, and the choice of configuration for a connecting scene.
 */
#include "app/AppDelegate.h"

#include "platform/foundation/Localization.h"
#include "platform/services/AppServices.h"
#include "platform/ui/application/SceneSession.h"

namespace velmira {

const ui::ClassInfo& AppDelegate::staticClassInfo() {
    static const ui::ClassInfo info("AppDelegate", &Responder::staticClassInfo());
    return info;
}

bool AppDelegate::didFinishLaunching(ui::Application&, const ui::LaunchOptions&) {
    services::AppServices::configure();
    foundation::Localization::setCurrentLanguage(foundation::Localization::defaultLanguage());
    return true;
}

ui::SceneConfiguration AppDelegate::configurationForConnecting(ui::Application&, ui::SceneSession& session,
                                                               const ui::SceneConnectionOptions&) {
    // The role comes from the connecting session, so the one named configuration serves whatever
    // role that session has.
    return {.name = "Default Configuration", .role = session.role()};
}

} // namespace velmira
