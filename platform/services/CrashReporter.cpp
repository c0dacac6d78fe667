/*
 * Forwards the crash collection setting to one shared CollectionSwitch, created on first use.
 */
#include "platform/services/CrashReporter.h"

#include "platform/services/AppServices.h"
#include "platform/services/CollectionSwitch.h"

namespace services {

namespace {
CollectionSwitch& collection() {
    // The default is a function, so the application's options are looked up when the switch is
    // read, not when it is built.
    static CollectionSwitch instance("crash-reporter.json",
                                     [] { return AppServices::options().crashCollectionEnabledByDefault; });
    return instance;
}
} // namespace

void CrashReporter::setCrashlyticsCollectionEnabled(bool enabled) { collection().setEnabled(enabled); }
bool CrashReporter::isCrashlyticsCollectionEnabled() { return collection().isEnabled(); }
void CrashReporter::reload() { collection().reload(); }

} // namespace services
