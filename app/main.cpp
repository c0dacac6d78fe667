// Process entry: registers the application's classes, lets links and mail reach the desktop's
// programs, and hands the application delegate's class, with the name and title from the
// bundle's Info.json, to the platform, which runs the application in its window; once the window
// has closed, the queues' work is settled (finishQuitting) and the process exits with the
// platform's status.
#include "app/ApplicationClasses.h"
#include "app/ProcessQuit.h"
#include "platform/foundation/Bundle.h"
#include "platform/render/ApplicationMain.h"
#include "platform/services/BundleInfo.h"
#include "platform/services/ProgramLauncher.h"
#include "platform/services/URLOpener.h"

int main(int argc, char** argv) {
    velmira::registerApplicationClasses();
    services::ProgramLauncher::installDesktop();
    services::URLOpener::install();
    const int status = render::applicationMain(
        argc, argv, {"AppDelegate", services::applicationDisplayName(), foundation::Bundle::main().name()});
    return velmira::finishQuitting(status);
}
